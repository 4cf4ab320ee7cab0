// The geometry of the four control panel layouts: where the coin switch, the
// coin slot, the buttons and the lamps sit in the 40-pixel strip. Rectangles
// are left, top, right, bottom with the right and bottom edges excluded;
// every lamp spans the strip's whole width (x 0..39).
//
// The panel pictures in Panels/ are drawn to these same rectangles (by
// tools/bmpgen), and CControlPanel hit-tests and lights them.
#pragma once

#include <array>
#include <string_view>

namespace machine {

struct PanelRect {
    int left, top, right, bottom;

    constexpr bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct PanelLamp {
    int top, height;
};

inline constexpr int kPanelWidth = 40;
inline constexpr int kPanelPictureHeight = 512;
inline constexpr int kPanelBackgroundColumn = 0;
inline constexpr int kPanelDarkColumn = 40;
inline constexpr int kPanelLitColumn = 80;
inline constexpr int kMaxPanelButtons = 2;
inline constexpr int kMaxPanelLamps = 6;

enum class PanelLayout { OneStartButton, TwoStartButtons, CoinDoorOnly, Lander };

struct PanelLayoutGeometry {
    PanelRect coinSwitch;
    PanelRect coinSlot;
    int buttonCount;
    std::array<PanelRect, kMaxPanelButtons> buttons;
    int lampCount;
    std::array<PanelLamp, kMaxPanelLamps> lamps;
};

inline constexpr PanelRect kCoinSwitchArea{1, 8, 14, 57};
inline constexpr PanelRect kCoinSlotArea{16, 9, 40, 30};

constexpr PanelLayoutGeometry GeometryOf(PanelLayout layout) {
    switch (layout) {
        case PanelLayout::OneStartButton:
            return {kCoinSwitchArea, kCoinSlotArea, 1, {{{4, 78, 35, 108}}}, 1, {{{79, 32}}}};
        case PanelLayout::TwoStartButtons:
            return {kCoinSwitchArea, kCoinSlotArea, 2, {{{4, 78, 35, 108}, {4, 154, 35, 184}}},
                    2, {{{79, 32}, {155, 32}}}};
        case PanelLayout::CoinDoorOnly:
            return {kCoinSwitchArea, kCoinSlotArea, 0, {}, 0, {}};
        case PanelLayout::Lander:
            return {kCoinSwitchArea, kCoinSlotArea, 2, {{{3, 80, 35, 110}, {4, 136, 35, 166}}},
                    6, {{{79, 32}, {135, 32}, {200, 34}, {234, 34}, {268, 34}, {302, 34}}}};
    }
    return {};
}

// The layout of each machine's panel, by the machine's display name: one
// start button for Battlezone, the coin door only for Red Baron, the lander's
// buttons and mission lamps for Lunar Lander, two start buttons otherwise
// (Asteroids, Asteroids Deluxe, Tempest).
constexpr PanelLayout PanelLayoutOf(std::string_view machineName) {
    if (machineName == "Lunar Lander") return PanelLayout::Lander;
    if (machineName == "Battlezone") return PanelLayout::OneStartButton;
    if (machineName == "Red Baron") return PanelLayout::CoinDoorOnly;
    return PanelLayout::TwoStartButtons;
}

}  // namespace machine
