// The control panel pictures: a strip of cabinet front with the coin door at
// the top and the start buttons (or the lander's buttons and mission lamps)
// below, drawn to the rectangles of machine/control_panel_layout.h.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bmpgen/font.h"
#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

using machine::GeometryOf;
using machine::kPanelPictureHeight;
using machine::kPanelWidth;
using machine::PanelLayout;
using machine::PanelLayoutGeometry;
using machine::PanelRect;

// Paints a machine's panel as three columns in one picture: bare background, controls with dark
// lamps and controls with lit lamps. PanelPicture finds the colours and labels by the machine's
// name, then runs PanelColumn twice with only the lit flag changed, so the two columns differ just
// where lamps and their light fall. PanelColumn works from back to front, background, coin door,
// buttons, mission lamps, name and emblem, as later drawing covers earlier. Button and lamp
// positions come from the shared panel geometry. PlaceholderPanel builds the same three columns
// without any style.
struct PanelStyle {
    Rgb base;        // the cabinet's front
    Rgb buttonDark;  // the start buttons' plastic, unlit
    // Serves both as the lit plastic and as the colour of the light that spills around the button.
    Rgb buttonLit;
    // Also used, dimmed, for the engraved name and the emblem.
    Rgb label;
    // One label per button, in the order of the geometry's buttons. It may be shorter than the
    // button count or empty, as for Red Baron.
    std::vector<std::string> buttonLabels;
};

// Matches the display name exactly, and any name not listed gets the last style. EmblemOf works
// the same way, so renaming or adding an entry in Machines() means changing both.
PanelStyle StyleOf(const MachinePictureInfo& m) {
    const std::string name = m.name;
    if (name == "Lunar Lander") return {{22, 24, 30}, {70, 60, 30}, {255, 230, 140}, {150, 150, 160}, {"START", "SELECT"}};
    if (name == "Asteroids") return {{20, 20, 22}, {80, 18, 16}, {255, 120, 90}, {150, 150, 150}, {"1 PLAYER", "2 PLAYERS"}};
    if (name == "Asteroids Deluxe") return {{16, 20, 30}, {70, 20, 24}, {255, 110, 110}, {120, 150, 200}, {"1 PLAYER", "2 PLAYERS"}};
    if (name == "Battlezone") return {{18, 22, 18}, {80, 20, 16}, {255, 110, 80}, {110, 170, 110}, {"START"}};
    if (name == "Red Baron") return {{26, 20, 18}, {80, 20, 16}, {255, 110, 80}, {190, 120, 100}, {}};
    return {{22, 16, 30}, {80, 60, 10}, {255, 235, 120}, {190, 170, 90}, {"1 PLAYER", "2 PLAYERS"}};  // Tempest
}

// Deterministic per-pixel grain so the metal does not look flat.
double Grain(int x, int y) {
    // A hash of the position instead of a random generator, so each run gives the same picture.
    // The casts come before the multiplication because unsigned arithmetic may wrap, while signed
    // overflow would be undefined. One byte of the hash becomes a value from -0.5 to 0.5.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h >> 16) & 0xFF) / 255.0 - 0.5;
}

// The grain is taken from x within the column, not from the canvas position, so all three columns
// get the same background. The two grain terms together keep the shade between 0.925 and 1.075.
void PaintBackground(CCanvas& c, int left, Rgb base) {
    for (int y = 0; y < kPanelPictureHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            // Brushed vertically: the grain mostly follows the column.
            const double shade = 1.0 + 0.10 * Grain(x, 0) + 0.05 * Grain(x, y);
            // The outermost pixel columns are darkened to three quarters, which gives the strip
            // visible sides.
            const double edge = (x == 0 || x == kPanelWidth - 1) ? 0.75 : 1.0;
            c.Set(left + x, y, Scale(base, shade * edge));
        }
}

void Screw(CCanvas& c, double x, double y) {
    c.Disc(x, y, 1.6, {90, 90, 95});
    c.Line(x - 1.2, y - 1.2, x + 1.2, y + 1.2, 0.7, {40, 40, 44});
}

void CoinDoor(CCanvas& c, int left, const PanelStyle& style) {
    // Mixed from the cabinet's own colour so that the door suits each machine.
    const Rgb plate = Mix(style.base, {120, 120, 125}, 0.45);
    c.VerticalGradient(left + 0, 3, left + 40, 62, Scale(plate, 1.15), Scale(plate, 0.8));
    c.Bevel(left + 0, 3, left + 40, 62, Scale(plate, 1.6), Scale(plate, 0.45));
    Screw(c, left + 3.5, 5.5);
    Screw(c, left + 36.5, 59.5);

    // Coin switch: the coin return button, a tall push plate.
    const PanelRect sw = machine::kCoinSwitchArea;
    c.VerticalGradient(left + sw.left, sw.top, left + sw.right, sw.bottom, {150, 30, 26}, {90, 16, 14});
    c.Bevel(left + sw.left, sw.top, left + sw.right, sw.bottom, {220, 90, 80}, {50, 8, 8});
    // Grooves every four rows, ending early enough to leave room for the lettering at the foot of
    // the plate. The added 0.5 puts a line one pixel wide on the middle of its row.
    for (int y = sw.top + 4; y < sw.bottom - 12; y += 4) c.Line(left + sw.left + 3, y + 0.5, left + sw.right - 3, y + 0.5, 1.0, {70, 12, 12});
    PixelTextCentred(c, "RET", left + (sw.left + sw.right) / 2, sw.bottom - 9, {235, 200, 190});

    // Coin slot: a chrome plate with the lit coin entry in the middle.
    const PanelRect slot = machine::kCoinSlotArea;
    c.VerticalGradient(left + slot.left, slot.top, left + slot.right, slot.bottom, {170, 170, 176}, {100, 100, 108});
    c.Bevel(left + slot.left, slot.top, left + slot.right, slot.bottom, {225, 225, 230}, {50, 50, 56});
    const int mid = left + (slot.left + slot.right) / 2;
    c.FillRect(mid - 2, slot.top + 3, mid + 2, slot.bottom - 3, {10, 10, 10});
    // The glowing entry is inset by one pixel on each side, leaving a black rim of the slot around
    // it.
    c.FillRect(mid - 1, slot.top + 4, mid + 1, slot.bottom - 4, {190, 70, 40});
    // The std::string is needed: adding a char to a plain literal would move the pointer instead
    // of appending the sign.
    PixelTextCentred(c, std::string("25") + kCentSign, left + (slot.left + slot.right) / 2, 35, style.label);
    PixelTextCentred(c, "COIN", left + (slot.left + slot.right) / 2, 43, Scale(style.label, 0.8));
}

// A start button with its lamp inside. A lit lamp also lights the panel
// around the button, but only within the lamp's rows, which are all that the
// control panel takes from the lit column.
void StartButton(CCanvas& c, int left, const PanelRect& r, const machine::PanelLamp& lamp, const PanelStyle& style,
                 bool lit) {
    // Halves are kept here, so a button with an odd width or height still gets its true centre.
    // The shorter side sets the radius, which keeps the circle inside the rectangle.
    const double cx = left + (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0;
    if (lit) {
        // Light spilling from the lamp onto the panel around the button.
        for (int y = lamp.top; y < lamp.top + lamp.height; ++y)
            for (int x = 0; x < kPanelWidth; ++x) {
                // The light starts at a quarter strength at the bezel's rim and fades with
                // distance, to about 0.09 after 2.5 pixels. As x runs over this column only, none
                // of it reaches the neighbouring column.
                const double d = std::hypot(left + x + 0.5 - cx, y + 0.5 - cy);
                if (d > radius) c.AddLight(left + x, y, style.buttonLit, 0.25 * std::exp(-(d - radius) / 2.5));
            }
    }
    // Discs are stacked from large to small, each leaving a ring of the one below: a radius of 13
    // gives chrome, then dark from 10 inwards, then plastic from 9. The rectangle must be more
    // than 8 pixels across for the plastic to have any radius.
    c.Disc(cx, cy, radius, {150, 150, 158});         // chrome bezel
    c.Ring(cx, cy, radius - 0.8, 1.2, {220, 220, 228});
    c.Disc(cx, cy, radius - 3.0, {30, 30, 34});
    const Rgb plastic = lit ? style.buttonLit : style.buttonDark;
    c.Disc(cx, cy, radius - 4.0, plastic);
    // The dome: brighter towards its top left, a highlight spot.
    for (int y = static_cast<int>(cy - radius); y <= cy + radius; ++y)
        for (int x = static_cast<int>(cx - radius); x <= cx + radius; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Leaves the chrome and the dark gap as they were; only the plastic is shaded.
            if (d > radius - 4.0) continue;
            const double towardsLight = ((cx - x) + (cy - y)) / (2.0 * radius);
            // With a radius of 13, the lit plastic's top left rim gets about 1 + 0.17 - 0.17 = 1.0
            // and its bottom right rim about 1 - 0.17 - 0.17 = 0.66.
            c.Set(x, y, Scale(plastic, (lit ? 1.0 : 0.9) + 0.35 * towardsLight - (lit ? 0.25 : 0.1) * (d / radius)));
        }
    // Comes after the shading, which sets whole pixels and would wipe the spot out.
    c.Disc(cx - radius * 0.35, cy - radius * 0.35, 2.2, lit ? Rgb{255, 255, 235} : Mix(plastic, {255, 255, 255}, 0.35), lit ? 0.9 : 0.6);
}

void MissionLamp(CCanvas& c, int left, int top, int height, const std::string& name, bool lit) {
    const int x0 = left + 3, x1 = left + 37, y0 = top + 3, y1 = top + height - 3;
    c.FillRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, {120, 120, 128});
    c.Bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, {50, 50, 56}, {200, 200, 208});  // sunken window
    const Rgb glassTop = lit ? Rgb{255, 236, 160} : Rgb{48, 42, 26};
    const Rgb glassBottom = lit ? Rgb{240, 180, 70} : Rgb{34, 30, 20};
    c.VerticalGradient(x0, y0, x1, y1, glassTop, glassBottom);
    // Dark ink on lit glass and paler ink on dark glass keep the name readable in both columns.
    const Rgb ink = lit ? Rgb{60, 30, 0} : Rgb{110, 100, 70};
    // Centres a block 11 rows high, two lines of 5 with one row between. A lamp 40 high has 34
    // rows of glass, so the text starts 11 rows into it. A height below 17 would leave too little
    // glass for both lines.
    const int textTop = y0 + (y1 - y0 - 11) / 2;
    PixelTextCentred(c, name, left + 20, textTop, ink);
    PixelTextCentred(c, "MISSION", left + 20, textTop + 6, ink);
}

// A small vector drawing of the game's hero under its name, in the colour
// of the panel's lettering: lines given as x0, y0, x1, y1 in a 32 x 32 box.
struct EmblemLine {
    double x0, y0, x1, y1;
};

// The final list is the default for any name not matched above it.
std::vector<EmblemLine> EmblemOf(const std::string& name) {
    if (name == "Lunar Lander")
        return {{10, 8, 22, 8},   {10, 8, 8, 18},   {22, 8, 24, 18}, {8, 18, 24, 18}, {11, 18, 6, 28},
                {21, 18, 26, 28}, {3, 28, 9, 28},   {23, 28, 29, 28}, {13, 18, 16, 23}, {19, 18, 16, 23}};
    if (name == "Asteroids")
        return {{6, 10, 14, 4},  {14, 4, 24, 6},  {24, 6, 28, 14}, {28, 14, 24, 20}, {24, 20, 27, 26},
                {27, 26, 17, 29}, {17, 29, 8, 26}, {8, 26, 4, 18},  {4, 18, 6, 10}};
    if (name == "Asteroids Deluxe")
        return {{16, 3, 27, 9},  {27, 9, 27, 23}, {27, 23, 16, 29}, {16, 29, 5, 23}, {5, 23, 5, 9},
                {5, 9, 16, 3},   {16, 10, 21, 21}, {21, 21, 16, 18}, {16, 18, 11, 21}, {11, 21, 16, 10}};
    if (name == "Battlezone")
        return {{2, 24, 30, 24}, {30, 24, 27, 29}, {27, 29, 5, 29}, {5, 29, 2, 24}, {6, 24, 9, 17},
                {9, 17, 23, 17}, {23, 17, 26, 24}, {11, 17, 13, 12}, {13, 12, 19, 12}, {19, 12, 21, 17},
                {19, 14, 31, 13}};
    if (name == "Red Baron")
        return {{2, 12, 30, 12}, {4, 21, 28, 21}, {8, 12, 8, 21},  {24, 12, 24, 21}, {16, 8, 16, 26},
                {13, 16, 19, 16}, {12, 26, 20, 26}, {16, 4, 16, 8}};
    return {{16, 2, 27, 7},   {27, 7, 30, 18}, {30, 18, 24, 28}, {24, 28, 8, 28}, {8, 28, 2, 18},
            {2, 18, 5, 7},    {5, 7, 16, 2},   {13, 13, 19, 13}, {19, 13, 21, 18}, {21, 18, 16, 21},
            {16, 21, 11, 18}, {11, 18, 13, 13}, {16, 2, 16, 13},  {2, 18, 11, 18}, {30, 18, 21, 18},
            {8, 28, 16, 21},  {24, 28, 16, 21}};  // Tempest: a tube seen end on
}

void Emblem(CCanvas& c, int left, int top, const std::string& name, Rgb colour) {
    // The offset of 4 centres the box of 32 in the column of 40.
    for (const EmblemLine& l : EmblemOf(name))
        c.Line(left + 4 + l.x0, top + l.y0, left + 4 + l.x1, top + l.y1, 1.0, colour);
}

// The machine's name in lines that fit the strip: one word a line, a word
// too long for the strip split in two ("BATTLE", "ZONE").
std::vector<std::string> EngravingLines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream words(name);
    std::string word;
    while (words >> word) {
        // The limit of 38 leaves a pixel free on each side. Ten letters take 39 pixels, so
        // "Battlezone" is split, while the nine of "Asteroids" take 35 and stay whole.
        if (PixelTextWidth(word) > kPanelWidth - 2) {
            // Puts the cut just past the middle: ten letters give 5 + 1 = 6, so six and four. The
            // two pieces are not measured again.
            const size_t half = (word.size() + 1) / 2 + 1;
            lines.push_back(word.substr(0, half));
            lines.push_back(word.substr(half));
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

void PanelColumn(CCanvas& c, int left, const MachinePictureInfo& m, const PanelStyle& style, bool lit) {
    PaintBackground(c, left, style.base);
    CoinDoor(c, left, style);
    const PanelLayout layout = machine::PanelLayoutOf(m.name);
    const PanelLayoutGeometry g = GeometryOf(layout);
    for (int b = 0; b < g.buttonCount; ++b) {
        const PanelRect& r = g.buttons[b];
        StartButton(c, left, r, g.lamps[b], style, lit);
        // Guards against a machine with fewer labels than buttons; such a button is drawn without
        // lettering.
        if (b < static_cast<int>(style.buttonLabels.size())) {
            // Two rows below the lamp's own rows, so the spilled light does not touch the label
            // and it looks the same in both columns.
            const int labelTop = g.lamps[b].top + g.lamps[b].height + 2;
            PixelTextCentred(c, style.buttonLabels[b], left + 20, labelTop, style.label);
        }
    }
    if (layout == PanelLayout::Lander) {
        static const char* const kMissions[] = {"TRAINING", "CADET", "PRIME", "COMMAND"};
        // The mission lamps are entries 2 to 5 of the table whose first entries belong to the
        // buttons, so the four names must stay in the table's order.
        for (int i = 0; i < 4; ++i) MissionLamp(c, left, g.lamps[2 + i].top, g.lamps[2 + i].height, kMissions[i], lit);
    }
    // The machine's name, engraved below the controls.
    const int nameTop = layout == PanelLayout::Lander ? 352 : (g.buttonCount == 2 ? 210 : (g.buttonCount == 1 ? 134 : 80));
    int row = 0;
    for (const std::string& line : EngravingLines(m.name)) {
        // Seven rows a line: five for the letters and two between lines.
        PixelTextCentred(c, line, left + 20, nameTop + row * 7, Scale(style.label, 0.6));
        ++row;
    }
    // `row` now holds the number of lines, so the emblem follows the name's length: from row 210,
    // two lines put it at 210 + 14 + 6 = 230.
    Emblem(c, left, nameTop + row * 7 + 6, m.name, Scale(style.label, 0.45));
}

}  // namespace

// Both control columns use the same style and geometry, so lamp rows taken from the lit one fit
// into the dark one.
CCanvas PanelPicture(const MachinePictureInfo& m) {
    const PanelStyle style = StyleOf(m);
    CCanvas c(3 * kPanelWidth, kPanelPictureHeight);
    PaintBackground(c, machine::kPanelBackgroundColumn, style.base);
    PanelColumn(c, machine::kPanelDarkColumn, m, style, false);
    PanelColumn(c, machine::kPanelLitColumn, m, style, true);
    return c;
}

CCanvas PlaceholderPanel() {
    CCanvas c(3 * kPanelWidth, kPanelPictureHeight);
    for (int column = 0; column < 3; ++column) {
        const int left = column * kPanelWidth;
        // Column 2 is the lit one, and the whole of it is brightened, not just the lamps.
        const double light = column == 2 ? 1.8 : 1.0;
        for (int y = 0; y < kPanelPictureHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x) {
                // Diagonal bands four pixels wide: x + y from 0 to 3 is lighter, 4 to 7 darker,
                // and so on.
                const bool stripe = ((x + y) / 4) % 2 == 0;
                c.Set(left + x, y, Scale(stripe ? Rgb{34, 34, 38} : Rgb{26, 26, 30}, light));
            }
        // The first column stays bare, like the background column of a real panel.
        if (column == 0) continue;
        // These two frames have fixed positions, unlike the button rings below, which follow the
        // layout's geometry.
        c.FrameRect(left + 1, 8, left + 14, 57, Scale({90, 90, 96}, light));
        c.FrameRect(left + 16, 9, left + 40, 30, Scale({90, 90, 96}, light));
        // Outlines where most machines have their start buttons.
        const PanelLayoutGeometry two = GeometryOf(PanelLayout::TwoStartButtons);
        for (int b = 0; b < two.buttonCount; ++b) {
            const PanelRect& r = two.buttons[b];
            // The ring can sit on a half pixel, but the text takes whole ones. Starting it 2 rows
            // above the middle centres the 5 rows of the digit.
            c.Ring(left + (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, 13.0, 1.0, Scale({90, 90, 96}, light));
            PixelTextCentred(c, std::to_string(b + 1), left + (r.left + r.right) / 2, (r.top + r.bottom) / 2 - 2,
                             Scale({110, 110, 118}, light));
        }
        PixelTextCentred(c, "NO", left + 20, 240, Scale({110, 110, 118}, light));
        PixelTextCentred(c, "PANEL", left + 20, 247, Scale({110, 110, 118}, light));
    }
    return c;
}

}  // namespace bmpgen
