// The small pictures: menu item images in their normal, grayed and checked
// forms, the machines dialog's information buttons and the program's icons
// (the other dialogs' pictures are in dialog_pictures.cpp).
//
// Menu and button images are drawn on the standard button-face gray
// (192, 192, 192), with the standard grays (128 shadow, 223 light,
// 255 highlight) for depth, so that a loader mapping those grays to the
// desktop's own colours blends them in. A grayed image is the normal one
// reduced to the disabled look: its shape in shadow gray with a white
// highlight one pixel below and to the right.
#include <cmath>
#include <functional>

#include "tools/bmpgen/font.h"
#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

using Drawing = std::function<void(CCanvas&)>;

CCanvas Draw(int size, const Drawing& draw) {
    CCanvas c(size, size, kFace);
    draw(c);
    return c;
}

// The pixels of a drawing that make its shape in the disabled look: those
// clearly darker than the button face. Light details (the white of an "i")
// drop out, as they do in the system's own disabled drawing.
bool IsShape(Rgb p) { return p.r * 30 + p.g * 59 + p.b * 11 < 160 * 100; }

// The disabled look of a drawing: the shape in shadow gray, with its white
// highlight offset by one pixel.
CCanvas Grayed(const CCanvas& normal) {
    CCanvas c(normal.Width(), normal.Height(), kFace);
    for (int y = 0; y < normal.Height(); ++y)
        for (int x = 0; x < normal.Width(); ++x)
            if (IsShape(normal.Get(x, y))) c.Set(x + 1, y + 1, kHighlight);
    for (int y = 0; y < normal.Height(); ++y)
        for (int x = 0; x < normal.Width(); ++x)
            if (IsShape(normal.Get(x, y))) c.Set(x, y, kShadow);
    return c;
}

// Menu images (16 x 16).
void RunImage(CCanvas& c) {
    for (int y = 3; y <= 12; ++y) {
        const int half = y <= 7 ? y - 3 : 12 - y;
        c.FillRect(5, y, 6 + half + (half > 0 ? half / 2 : 0), y + 1, {0, 150, 0});
    }
    c.Line(5, 3, 5, 13, 1.0, {0, 90, 0});
}
void StopImage(CCanvas& c) {
    c.FillRect(4, 4, 12, 12, {200, 0, 0});
    c.FrameRect(4, 4, 12, 12, {110, 0, 0});
}
void PauseImage(CCanvas& c) {
    c.FillRect(4, 3, 7, 13, {0, 0, 170});
    c.FillRect(9, 3, 12, 13, {0, 0, 170});
}
void ResetImage(CCanvas& c) {
    for (double a = 0.6; a < 5.6; a += 0.05) c.Set(static_cast<int>(8 + 4.5 * std::cos(a)), static_cast<int>(8 - 4.5 * std::sin(a)), {0, 100, 160});
    for (double a = 0.6; a < 5.6; a += 0.05) c.Set(static_cast<int>(8 + 3.5 * std::cos(a)), static_cast<int>(8 - 3.5 * std::sin(a)), {0, 100, 160});
    c.FillRect(10, 2, 14, 3, {0, 100, 160});
    c.FillRect(13, 2, 14, 6, {0, 100, 160});
}
void RecordImage(CCanvas& c) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::hypot(x - 7.5, y - 7.5) <= 4.6) c.Set(x, y, {200, 0, 0});
}
void MachinesImage(CCanvas& c) {
    // An arcade cabinet with a glowing screen.
    c.FillRect(4, 1, 12, 15, {40, 40, 60});
    c.FillRect(5, 3, 11, 8, kBlack);
    c.Set(7, 5, {0, 255, 0});
    c.Set(8, 4, {0, 255, 0});
    c.Set(9, 6, {0, 255, 0});
    c.FillRect(5, 9, 11, 11, {150, 110, 40});
    c.Set(6, 9, {220, 0, 0});
    c.Set(9, 9, {220, 0, 0});
    c.FillRect(3, 14, 13, 15, {20, 20, 30});
}
void DisplayImage(CCanvas& c) {
    c.FillRect(2, 2, 14, 11, {60, 60, 60});
    c.FillRect(3, 3, 13, 10, kBlack);
    c.Set(5, 8, {0, 200, 255}); c.Set(6, 7, {0, 200, 255}); c.Set(7, 6, {0, 200, 255}); c.Set(8, 5, {0, 200, 255});
    c.Set(9, 6, {0, 200, 255}); c.Set(10, 7, {0, 200, 255});
    c.FillRect(7, 11, 9, 13, {60, 60, 60});
    c.FillRect(4, 13, 12, 14, {60, 60, 60});
}
void EmulatorImage(CCanvas& c) {
    // A processor chip with its pins.
    c.FillRect(4, 4, 12, 12, {30, 30, 30});
    for (int i = 5; i < 12; i += 2) {
        c.Set(i, 2, kShadow); c.Set(i, 3, kShadow);
        c.Set(i, 12, kShadow); c.Set(i, 13, kShadow);
        c.Set(2, i, kShadow); c.Set(3, i, kShadow);
        c.Set(12, i, kShadow); c.Set(13, i, kShadow);
    }
    c.Set(5, 5, {200, 200, 200});
}
void SoundImage(CCanvas& c) {
    c.FillRect(2, 6, 5, 10, {40, 40, 40});
    for (int x = 5; x < 9; ++x) c.FillRect(x, 6 - (x - 4), x + 1, 10 + (x - 4), {40, 40, 40});
    for (double a = -0.8; a <= 0.8; a += 0.05) {
        c.Set(static_cast<int>(9 + 3 * std::cos(a)), static_cast<int>(8 + 3 * std::sin(a)), {0, 0, 160});
        c.Set(static_cast<int>(9 + 5.5 * std::cos(a)), static_cast<int>(8 + 5.5 * std::sin(a)), {0, 0, 160});
    }
}
void VadodaImage(CCanvas& c) {
    // A spiral: the picture spinning.
    for (double a = 0.0; a < 4.0 * 3.14159; a += 0.03) {
        const double r = 0.5 + a * 0.55;
        c.Set(static_cast<int>(8 + r * std::cos(a)), static_cast<int>(8 + r * std::sin(a)), {160, 0, 160});
    }
}
void MachineImage(CCanvas& c) {
    // A joystick.
    c.FillRect(3, 11, 13, 14, {40, 40, 40});
    c.FillRect(7, 5, 9, 11, {90, 90, 90});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::hypot(x - 7.5, y - 4.0) <= 2.6) c.Set(x, y, {210, 0, 0});
    c.Set(11, 10, {0, 160, 0});
}
void PaletteImage(CCanvas& c) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::hypot((x - 7.5) / 6.5, (y - 8.0) / 5.5) <= 1.0 && std::hypot(x - 10.5, y - 10.5) > 1.6)
                c.Set(x, y, {170, 120, 60});
    c.Set(4, 6, {255, 0, 0}); c.Set(5, 6, {255, 0, 0});
    c.Set(7, 4, {0, 200, 0}); c.Set(8, 4, {0, 200, 0});
    c.Set(10, 5, {0, 0, 255}); c.Set(11, 6, {0, 0, 255});
    c.Set(4, 9, {255, 255, 0}); c.Set(5, 10, {255, 255, 0});
}
void CheckImage(CCanvas& c) {
    const int ys[] = {8, 9, 10, 11, 10, 9, 8, 7, 6};
    for (int i = 0; i < 9; ++i) {
        c.Set(3 + i, ys[i], kBlack);
        c.Set(3 + i, ys[i] - 1, kBlack);
        c.Set(3 + i, ys[i] - 2, kBlack);
    }
}

// The machines dialog's information buttons.
void ChipImage(CCanvas& c) {  // ROM information: a ROM chip
    c.FillRect(5, 3, 15, 17, {30, 30, 30});
    for (int y = 4; y < 17; y += 2) {
        c.FillRect(3, y, 5, y + 1, kShadow);
        c.FillRect(15, y, 17, y + 1, kShadow);
    }
    c.FillRect(7, 6, 13, 8, {220, 200, 120});
    PixelText(c, "ROM", 5, 10, {230, 230, 230});
}
void InfoImage(CCanvas& c) {  // game information: an "i" in a blue disc
    c.Disc(10, 10, 8.5, {0, 70, 180});
    c.FillRect(9, 5, 11, 7, kHighlight);
    c.FillRect(9, 8, 11, 15, kHighlight);
    c.FillRect(8, 14, 12, 15, kHighlight);
}
void SwitchesImage(CCanvas& c) {  // switch settings: a DIP switch block
    c.FillRect(2, 5, 18, 15, {200, 30, 30});
    for (int i = 0; i < 4; ++i) {
        const int x = 4 + i * 4;
        c.FillRect(x, 7, x + 2, 13, kHighlight);
        const int knob = (i % 2 == 0) ? 7 : 10;
        c.FillRect(x, knob, x + 2, knob + 3, {40, 40, 40});
    }
}
// The program's icon: "L" in glowing vector lines over a dark screen.
CCanvas ProgramIcon(int size) {
    CCanvas c(size, size, {8, 8, 20});
    const double s = size / 32.0;
    c.FrameRect(0, 0, size, size, {60, 60, 90});
    c.GlowLine(9 * s, 6 * s, 9 * s, 25 * s, 2.0 * s, {255, 150, 40}, 0.6);
    c.GlowLine(9 * s, 25 * s, 23 * s, 25 * s, 2.0 * s, {255, 150, 40}, 0.6);
    c.GlowLine(16 * s, 7 * s, 26 * s, 15 * s, 1.2 * s, {120, 200, 255}, 0.5);
    c.GlowLine(26 * s, 15 * s, 17 * s, 19 * s, 1.2 * s, {120, 200, 255}, 0.5);
    c.GlowLine(17 * s, 19 * s, 16 * s, 7 * s, 1.2 * s, {120, 200, 255}, 0.5);
    return c;
}

}  // namespace

std::vector<ResourcePicture> SmallPictures() {
    std::vector<ResourcePicture> all;
    auto normalAndGrayed = [&](int normalId, int grayedId, const Drawing& draw, int size = 16) {
        CCanvas normal = Draw(size, draw);
        all.push_back({grayedId, Grayed(normal)});
        all.push_back({normalId, normal});
    };
    // Menu item images.
    normalAndGrayed(184, 188, RunImage);
    normalAndGrayed(185, 189, StopImage);
    normalAndGrayed(186, 190, PauseImage);
    normalAndGrayed(187, 191, ResetImage);
    all.push_back({192, Draw(16, RecordImage)});
    normalAndGrayed(193, 194, MachinesImage);
    normalAndGrayed(291, 298, DisplayImage);
    normalAndGrayed(292, 296, EmulatorImage);
    normalAndGrayed(293, 299, SoundImage);
    normalAndGrayed(294, 300, VadodaImage);
    normalAndGrayed(295, 297, MachineImage);
    normalAndGrayed(322, 323, PaletteImage);
    all.push_back({302, Draw(16, [](CCanvas&) {})});
    all.push_back({303, Draw(16, CheckImage)});
    // The machines dialog's information buttons, enabled and disabled.
    normalAndGrayed(250, 251, ChipImage, 20);
    normalAndGrayed(254, 255, InfoImage, 20);
    normalAndGrayed(256, 257, SwitchesImage, 20);
    // Icons, as bitmaps: the program's (128) and the text dialog's (282).
    all.push_back({128, ProgramIcon(32)});
    all.push_back({282, ProgramIcon(32)});
    return all;
}

}  // namespace bmpgen
