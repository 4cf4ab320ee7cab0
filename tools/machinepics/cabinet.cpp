/*
 * Paints one cabinet in layers, each over the last: body, marquee, screen, control panel, coin
 * door. ScreenAreaFor comes first in use, because the caller must scale the machine's frame to the
 * size it returns before passing both to DrawCabinet. The accent colour is worked out once from
 * that frame and shared by the marquee and the start button. CabinetCovers alone defines the
 * outline, and the body is filled through it, so picture and mask agree. Coordinates are relative
 * to the picture, and the drawing helpers add `left` to reach the canvas column.
 */
#include "tools/machinepics/cabinet.h"

#include <algorithm>
#include <cmath>

namespace machinepics {
namespace {

using bmpgen::CCanvas;
using bmpgen::Rgb;

// The outline, as in the header's table.
constexpr int kBodyLeft = 4, kBodyRight = 96;
constexpr int kPanelLeft = 1, kPanelRight = 99;
constexpr int kMarqueeBottom = 16;
constexpr int kPanelTop = 88, kPanelBottom = 100;
constexpr int kTopCornerRadius = 4;
// The box the screen is fitted into.
constexpr int kScreenBoxLeft = 9, kScreenBoxTop = 19, kScreenBoxWidth = 82, kScreenBoxHeight = 66;
constexpr double kTubeCornerRadius = 4.0;

constexpr Rgb kCabinet{34, 34, 40};
constexpr Rgb kCabinetLight{72, 72, 82};
constexpr Rgb kCabinetDark{14, 14, 18};
constexpr Rgb kBezel{12, 12, 15};
constexpr Rgb kGlass{7, 9, 13};

// Clamps the point into the rectangle shrunk by the radius and measures the distance to the
// result, which rounds the corners and leaves the sides straight. With radius 4 at corner 0, 0 the
// point 0.5, 0.5 is 4.95 from 4, 4 and falls outside, while 1.5, 1.5 is 3.54 away and inside.
// Width and height must be at least twice the radius, or std::clamp gets crossed bounds.
bool InsideRoundedRect(double x, double y, double left, double top, double right, double bottom, double radius) {
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}

// The marquee's light: the mean colour of the screen's lit pixels, brought
// up to full strength; a dim gray when nothing is lit.
Rgb AccentColour(const std::vector<uint32_t>& screen) {
    double r = 0, g = 0, b = 0;
    for (uint32_t p : screen) {
        const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
        // Skips pixels whose strongest channel is below 64, so a dark background does not tint the
        // result.
        if (std::max({pr, pg, pb}) < 64) continue;
        r += pr;
        g += pg;
        b += pb;
    }
    const double top = std::max({r, g, b});
    if (top <= 0) return {120, 120, 120};
    // Dividing by the largest sum makes the pixel count cancel out, so no mean is needed first.
    // Sums of 1000, 4000 and 2000 give 64, 255 and 128.
    return {static_cast<uint8_t>(std::lround(255 * r / top)), static_cast<uint8_t>(std::lround(255 * g / top)),
            static_cast<uint8_t>(std::lround(255 * b / top))};
}

void DrawBody(CCanvas& c, int left) {
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            if (CabinetCovers(x, y)) c.Set(left + x, y, kCabinet);
    // Light from the upper left: the left edge bright, the right one dark.
    for (int y = kTopCornerRadius; y < kPictureHeight; ++y) {
        // The panel juts out past the body's edges on these rows, so edge lines here would run
        // through it. DrawControlPanel gives it a bevel of its own.
        if (y >= kPanelTop && y < kPanelBottom) continue;
        c.Set(left + kBodyLeft, y, kCabinetLight);
        c.Set(left + kBodyRight - 1, y, kCabinetDark);
    }
}

void DrawMarquee(CCanvas& c, int left, Rgb accent) {
    const int x0 = kBodyLeft + 4, x1 = kBodyRight - 4, y0 = 3, y1 = kMarqueeBottom - 2;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Brightest along the middle, like a tube lamp behind the glass.
            const double across = std::fabs((y + 0.5 - (y0 + y1) / 2.0) / ((y1 - y0) / 2.0));
            const double along = std::fabs((x + 0.5 - (x0 + x1) / 2.0) / ((x1 - x0) / 2.0));
            // Both distances stay below 1, so the factor stays above 0.85 - 0.45 - 0.25 = 0.15 and
            // even the corners keep some light.
            c.Set(left + x, y, bmpgen::Scale(accent, 0.85 - 0.45 * across * across - 0.25 * along * along));
        }
    c.Bevel(left + x0 - 1, y0 - 1, left + x1 + 1, y1 + 1, kCabinetDark, kCabinetLight);
}

void DrawScreen(CCanvas& c, int left, const ScreenArea& area, const std::vector<uint32_t>& screen) {
    const int bezelLeft = kBodyLeft + 2, bezelRight = kBodyRight - 2;
    c.FillRect(left + bezelLeft, kMarqueeBottom, left + bezelRight, kPanelTop - 1, kBezel);
    c.Bevel(left + bezelLeft, kMarqueeBottom, left + bezelRight, kPanelTop - 1, kCabinetDark, kCabinetLight);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            // Pixel centres are tested, hence the 0.5. The corners skipped here keep the bezel
            // colour painted above.
            if (!InsideRoundedRect(x + 0.5, y + 0.5, 0, 0, area.width, area.height, kTubeCornerRadius)) continue;
            const uint32_t p = screen[static_cast<size_t>(y) * area.width + x];
            const int px = left + area.left + x, py = area.top + y;
            // Glass goes down first so that the light is added to its colour and not to the
            // bezel's; a black screen pixel then shows as dark glass.
            c.Set(px, py, kGlass);
            c.AddLight(px, py, {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)},
                       1.0);
        }
}

void DrawControlPanel(CCanvas& c, int left, Rgb accent) {
    c.VerticalGradient(left + kPanelLeft, kPanelTop, left + kPanelRight, kPanelBottom, {96, 96, 108}, {44, 44, 52});
    c.Bevel(left + kPanelLeft, kPanelTop, left + kPanelRight, kPanelBottom, {130, 130, 140}, kCabinetDark);
    // A lit start button in the marquee's colour and two fire buttons.
    c.Disc(left + 24.0, 94.0, 2.5, bmpgen::Scale(accent, 0.9));
    c.Disc(left + 66.0, 94.0, 3.0, {200, 40, 40});
    c.Disc(left + 76.0, 94.0, 3.0, {200, 40, 40});
    // Highlights 0.7 up and to the left of each button's centre, matching the body's light. They
    // must follow the discs they sit on.
    c.Disc(left + 65.3, 93.3, 0.9, {255, 150, 150});
    c.Disc(left + 75.3, 93.3, 0.9, {255, 150, 150});
}

void DrawCoinDoor(CCanvas& c, int left) {
    const int x0 = 36, x1 = 64, y0 = 104, y1 = 117;
    c.FillRect(left + x0, y0, left + x1, y1, {70, 70, 78});
    c.Bevel(left + x0, y0, left + x1, y1, {120, 120, 130}, kCabinetDark);
    // Two lit coin slots.
    for (int slot : {x0 + 6, x1 - 9}) {
        // The slots start at 42 and 55 and are 3 wide, which leaves 6 columns between each slot
        // and its side of the door.
        c.FillRect(left + slot, y0 + 3, left + slot + 3, y0 + 8, {230, 60, 30});
        c.Set(left + slot + 1, y0 + 5, {255, 200, 120});
    }
}

}  // namespace

ScreenArea ScreenAreaFor(double aspect) {
    ScreenArea area;
    // Each side is the smaller of the box's side and what the other side allows. Aspect 0.75 gives
    // 50 x 66 at 25, 19; aspect 2 gives 82 x 41 at 9, 31. The aspect must be above zero, as the
    // height divides by it.
    area.width = std::min(kScreenBoxWidth, static_cast<int>(std::lround(kScreenBoxHeight * aspect)));
    area.height = std::min(kScreenBoxHeight, static_cast<int>(std::lround(kScreenBoxWidth / aspect)));
    area.left = kScreenBoxLeft + (kScreenBoxWidth - area.width) / 2;
    area.top = kScreenBoxTop + (kScreenBoxHeight - area.height) / 2;
    return area;
}

bool CabinetCovers(int x, int y) {
    if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) return false;
    // Must come before the body's test, since the panel is wider: column 2 is covered in row 90
    // but not in row 80.
    if (y >= kPanelTop && y < kPanelBottom) return x >= kPanelLeft && x < kPanelRight;
    if (x < kBodyLeft || x >= kBodyRight) return false;
    // The rectangle reaches one radius below the picture, which pushes its lower rounding out of
    // sight and keeps the cabinet's foot square.
    return InsideRoundedRect(x + 0.5, y + 0.5, kBodyLeft, 0, kBodyRight, kPictureHeight + kTopCornerRadius,
                             kTopCornerRadius);
}

void DrawCabinet(CCanvas& canvas, int left, const ScreenArea& area, const std::vector<uint32_t>& screen) {
    const Rgb accent = AccentColour(screen);
    DrawBody(canvas, left);
    DrawMarquee(canvas, left, accent);
    DrawScreen(canvas, left, area, screen);
    DrawControlPanel(canvas, left, accent);
    DrawCoinDoor(canvas, left);
}

}  // namespace machinepics
