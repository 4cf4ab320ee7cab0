// CControlPanel: the live picture of the cabinet's coin door and start
// buttons in the 40-pixel strip at the left of the main window.
//
// Manual
// - Construction loads the picture (normally "Panels/<machine name>.bmp",
//   see PicturePath; relative to the program directory). A picture that
//   cannot be loaded is silently replaced by the built-in placeholder, bitmap
//   resource 301, and every area still works. Every flag and lamp starts
//   clear and the strip's height at 0.
// - The picture has three 40-pixel columns, 512 rows tall: x 0..39 plain
//   background (tiled below row 511), x 40..79 the panel with every lamp
//   dark, x 80..119 the panel with every lamp lit (only the lamp rectangles
//   are taken from it). The areas of the four layouts are in
//   machine/control_panel_layout.h.
// - SetHeight(pixels): the strip becomes 40 x pixels.
// - Draw(surface): the dark panel at the top, the background column tiled
//   downwards in 512-row steps while a step starts inside the strip, then
//   every lamp in its current state.
// - SetLamp(n, surface, lit): a change of state is stored and that lamp
//   redrawn at once; setting the state it already has draws nothing. Lamp
//   numbers outside the layout are ignored. With no surface (no panel
//   window, as when running headless) the state is still kept, and the next
//   Draw shows it.
// - HitTest(x, y, leftDown): one poll with the mouse (strip coordinates,
//   which equal the main window's client coordinates). Updates the held
//   flags, plays the panel sounds when `panelSounds` is set (coin slot:
//   slot 17 once without restart, once per press; a button: slot 20 when the
//   press starts, slot 21 when the mouse button is released over it or the
//   pointer leaves it, both with restart) and answers whether the pointer is
//   over any area of the layout (the hand cursor). The coin switch makes no
//   sound.
//
// Threads: only the emulation thread constructs, draws, polls and destroys a
// panel; the drivers read the held flags from their port handlers on that
// same thread.
#pragma once

#include <array>
#include <string>

#include "display/bitmap_image.h"
#include "machine/control_panel_layout.h"
#include "platform/surface.h"
#include "sound/sample_player.h"

namespace machine {

inline constexpr int kPlaceholderPanelBitmap = 301;

class CControlPanel : public display::CBitmapImage {
public:
    // "Panels/" + name + ".bmp".
    static std::string PicturePath(const std::string& machineName);

    CControlPanel(const std::string& picturePath, PanelLayout layout,
                  sound::CSamplePlayer& player = sound::g_samplePlayer);

    void SetHeight(int pixels);
    void Draw(platform::CWindowSurface& target);
    void SetLamp(int lamp, platform::CWindowSurface& target, bool lit) { SetLamp(lamp, &target, lit); }
    void SetLamp(int lamp, platform::CWindowSurface* target, bool lit);
    bool HitTest(int x, int y, bool leftDown);

    PanelLayout Layout() const { return m_layout; }
    const PanelRect& StripRect() const { return m_panelRect; }
    bool CoinHeld() const { return m_coinHeld != 0; }
    bool CoinDropped() const { return m_coinDropped != 0; }
    bool Button1Held() const { return m_buttonHeld[0] != 0; }
    bool Button2Held() const { return m_buttonHeld[1] != 0; }
    bool LampLit(int lamp) const;
    int LampCount() const { return m_geometry.lampCount; }
    // True when the picture came from the file, false for the placeholder.
    bool PictureFromFile() const { return m_fromFile; }

private:
    void DrawLamp(int lamp, platform::CWindowSurface& target);
    void PlayPanelSound(int slot, bool restart);

    PanelLayout m_layout;
    PanelLayoutGeometry m_geometry;
    sound::CSamplePlayer& m_player;
    bool m_fromFile = false;

    PanelRect m_panelRect{0, 0, kPanelWidth, 0};
    int m_coinHeld = 0;
    int m_coinDropped = 0;
    std::array<int, kMaxPanelButtons> m_buttonHeld{};
    std::array<int, kMaxPanelLamps> m_lamps{};
};

}  // namespace machine
