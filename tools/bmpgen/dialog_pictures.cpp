// The dialogs' pictures: the browse folder, the screw heads in the group
// corners, the display dialog's arrows and the colour palette dialog's
// action buttons.
//
// Each picture is drawn at its own size for a device pixel ratio of 1 and
// drawn again, not enlarged, at twice that size for a ratio of 2: every
// function takes the scale `s` and places its shapes in the coordinates of
// the small picture times `s`, so edges, slopes and curves get the finer
// pixels while outlines stay one pixel wide. Like the menu images they are
// drawn on the button-face gray with the standard grays, so that the
// program's mapped-bitmap loader blends them into the desktop's colours.
#include <algorithm>
#include <cmath>

#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kBlack{0, 0, 0};
constexpr double kPi = 3.14159265358979;

struct Point {
    double x, y;
};

double Cross(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Every pixel whose centre lies inside the triangle, without blending: the
// hard edges of a button glyph.
void FillTriangle(CCanvas& c, Point a, Point b, Point d, Rgb colour) {
    const int left = static_cast<int>(std::floor(std::min({a.x, b.x, d.x})));
    const int right = static_cast<int>(std::ceil(std::max({a.x, b.x, d.x})));
    const int top = static_cast<int>(std::floor(std::min({a.y, b.y, d.y})));
    const int bottom = static_cast<int>(std::ceil(std::max({a.y, b.y, d.y})));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const Point p{x + 0.5, y + 0.5};
            const double e0 = Cross(a, b, p), e1 = Cross(b, d, p), e2 = Cross(d, a, p);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) c.Set(x, y, colour);
        }
}

// Every pixel whose centre lies between the two radii around (cx, cy) and
// within the arc from `from` to `to` (radians, counter-clockwise from the
// right as the eye sees it; `to` may exceed 2 pi).
void FillArc(CCanvas& c, double cx, double cy, double inner, double outer, double from, double to, Rgb colour) {
    for (int y = static_cast<int>(cy - outer) - 1; y <= static_cast<int>(cy + outer) + 1; ++y)
        for (int x = static_cast<int>(cx - outer) - 1; x <= static_cast<int>(cx + outer) + 1; ++x) {
            const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
            const double r = std::hypot(dx, dy);
            if (r < inner || r > outer) continue;
            double angle = std::atan2(dy, dx);
            while (angle < from) angle += 2 * kPi;
            if (angle <= to) c.Set(x, y, colour);
        }
}

// 241: a closed folder (browse).
void FolderImage(CCanvas& c, int s) {
    c.FillRect(1 * s, 4 * s, 7 * s, 6 * s, {200, 160, 40});
    c.FillRect(1 * s, 5 * s, 15 * s, 13 * s, {230, 190, 60});
    c.FrameRect(1 * s, 5 * s, 15 * s, 13 * s, {120, 90, 0});
    if (s > 1) {
        c.FrameRect(1 * s, 4 * s, 7 * s, 5 * s + 1, {120, 90, 0});
        c.FillRect(1 * s + 1, 5 * s + 1, 15 * s - 1, 5 * s + 2, {250, 220, 120});
    }
}

// 344: the folder opened (load).
void OpenFolderImage(CCanvas& c, int s) {
    FolderImage(c, s);
    for (int y = 8 * s; y < 13 * s; ++y) c.FillRect(3 * s + (12 * s - y) / 2, y, 15 * s, y + 1, {250, 220, 110});
    if (s > 1) c.Line(3 * s + 2, 8 * s + 0.5, 15 * s, 8 * s + 0.5, 1.0, {120, 90, 0});
}

// 345: a floppy disk (save).
void DiskImage(CCanvas& c, int s) {
    c.FillRect(2 * s, 2 * s, 14 * s, 14 * s, {30, 30, 110});
    c.FillRect(4 * s, 2 * s, 12 * s, 7 * s, {230, 230, 230});
    c.FillRect(9 * s, 3 * s, 11 * s, 6 * s, {30, 30, 110});
    c.FillRect(4 * s, 9 * s, 12 * s, 14 * s, {160, 160, 170});
    if (s > 1) {
        c.FrameRect(2 * s, 2 * s, 14 * s, 14 * s, {10, 10, 60});
        for (int line = 0; line < 3; ++line) {
            const int y = 9 * s + 3 + line * 3;
            c.FillRect(4 * s + 2, y, 12 * s - 2, y + 1, {110, 110, 125});
        }
    }
}

// 243: a screw head, 8 pixels wide at scale 1.
void ScrewImage(CCanvas& c, int s) {
    c.Disc(4.0 * s, 4.0 * s, 3.6 * s, {150, 150, 155});
    c.Ring(4.0 * s, 4.0 * s, 3.3 * s, 0.8 * s - (s - 1) * 0.3, {90, 90, 96});
    c.Line(2.0 * s, 2.0 * s, 6.0 * s, 6.0 * s, 1.0 + (s - 1) * 0.6, {60, 60, 66});
}

// 327 to 330: a solid triangle pointing along (dx, dy), widening by one
// pixel on each side per row, so its slope is 45 degrees at every scale.
void ArrowImage(CCanvas& c, int s, int dx, int dy) {
    const int rows = 5 * s;
    for (int i = 0; i < rows; ++i) {
        // The point comes first in the direction the arrow points.
        const int along = (dx + dy) > 0 ? 10 * s + (s - 1) - i : 5 * s + i;
        for (int across = 8 * s - i; across <= 8 * s + (s - 1) + i; ++across) {
            if (dx != 0) c.Set(along, across, kBlack); else c.Set(across, along, kBlack);
        }
    }
}

// 336: a circular arrow over the palette (reset all colours).
void ResetColoursImage(CCanvas& c, int s) {
    const Rgb blue{0, 100, 160};
    const double cx = 8.0 * s, cy = 8.5 * s;
    const double inner = 3.2 * s, outer = 4.8 * s;
    const double start = 0.75, end = 2 * kPi - 0.35;
    FillArc(c, cx, cy, inner, outer, start, end, blue);
    // The head at the arc's start, pointing on clockwise.
    const double mid = (inner + outer) / 2;
    const Point at{cx + mid * std::cos(start), cy - mid * std::sin(start)};
    const Point radial{std::cos(start), -std::sin(start)};
    const Point along{std::sin(start), std::cos(start)};
    const double half = 2.6 * s, length = 2.8 * s;
    FillTriangle(c, {at.x + radial.x * half, at.y + radial.y * half}, {at.x - radial.x * half, at.y - radial.y * half},
                 {at.x + along.x * length, at.y + along.y * length}, blue);
}

// 325: a colour carried from one box to another (copy).
void CopyImage(CCanvas& c, int s) {
    c.FillRect(1 * s, 5 * s, 6 * s, 11 * s, {0, 140, 220});
    c.FillRect(10 * s, 5 * s, 15 * s, 11 * s, {200, 200, 200});
    c.FrameRect(10 * s, 5 * s, 15 * s, 11 * s, kBlack);
    c.FrameRect(1 * s, 5 * s, 6 * s, 11 * s, {0, 70, 120});
    // The shaft, then the head, its point just short of the second box.
    c.FillRect(6 * s + 1, 8 * s - (s - 1), 8 * s + (s - 1), 8 * s + 1, kBlack);
    const double mid = 8 * s + 0.5 * (s == 1 ? 1 : 0);
    FillTriangle(c, {7.5 * s, mid - 1.6 * s}, {7.5 * s, mid + 1.6 * s}, {9.7 * s, mid}, kBlack);
}

// 332: a box fading into the dark (darker).
void DarkerImage(CCanvas& c, int s) {
    c.VerticalGradient(2 * s, 2 * s, 14 * s, 14 * s, {100, 100, 100}, {10, 10, 10});
    c.FrameRect(2 * s, 2 * s, 14 * s, 14 * s, kBlack);
}

// 331: a sun (brighter).
void BrighterImage(CCanvas& c, int s) {
    c.Disc(8.0 * s, 8.0 * s, 3.5 * s, {255, 220, 0});
    if (s > 1) c.Ring(8.0 * s, 8.0 * s, 3.5 * s, 1.0, {200, 130, 0});
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4.0;
        c.Line(8.0 * s + 5.0 * s * std::cos(a), 8.0 * s + 5.0 * s * std::sin(a), 8.0 * s + 7.0 * s * std::cos(a),
               8.0 * s + 7.0 * s * std::sin(a), 1.0 + (s - 1) * 0.5, {230, 150, 0});
    }
}

// 333: red blending into blue (sweep).
void SweepImage(CCanvas& c, int s) {
    const int first = 2 * s, last = 14 * s - 1;
    for (int x = first; x <= last; ++x) {
        c.FillRect(x, 3 * s, x + 1, 13 * s, Mix({255, 0, 0}, {0, 0, 255}, double(x - first) / (last - first)));
    }
    c.FrameRect(1 * s, 2 * s, 15 * s, 14 * s, kBlack);
}

// 321: a brush over a swatch (change the colour).
void ChangeImage(CCanvas& c, int s) {
    c.FillRect(2 * s, 10 * s, 9 * s, 15 * s, {0, 170, 0});
    if (s > 1) c.FrameRect(2 * s, 10 * s, 9 * s, 15 * s, {0, 90, 0});
    c.Line(7.0 * s, 9.0 * s, 13.0 * s, 3.0 * s, 2.0 * s - (s - 1) * 0.6, {140, 90, 30});
    c.Line(5.5 * s, 10.5 * s, 7.5 * s, 8.5 * s, 2.5 * s - (s - 1) * 0.6, {40, 40, 40});
}

using DialogDrawing = void (*)(CCanvas&, int);

struct DialogPicture {
    int id;
    int size;  // width and height at scale 1
    DialogDrawing draw;
};

const DialogPicture kDialogPictures[] = {
    {241, 16, FolderImage},
    {243, 8, ScrewImage},
    {328, 16, [](CCanvas& c, int s) { ArrowImage(c, s, 0, -1); }},
    {327, 16, [](CCanvas& c, int s) { ArrowImage(c, s, 0, 1); }},
    {329, 16, [](CCanvas& c, int s) { ArrowImage(c, s, -1, 0); }},
    {330, 16, [](CCanvas& c, int s) { ArrowImage(c, s, 1, 0); }},
    {344, 16, OpenFolderImage},
    {345, 16, DiskImage},
    {336, 16, ResetColoursImage},
    {325, 16, CopyImage},
    {332, 16, DarkerImage},
    {331, 16, BrighterImage},
    {333, 16, SweepImage},
    {321, 16, ChangeImage},
};

}  // namespace

std::vector<ResourcePicture> DialogPictures(int scale) {
    std::vector<ResourcePicture> all;
    for (const DialogPicture& p : kDialogPictures) {
        CCanvas canvas(p.size * scale, p.size * scale, kFace);
        p.draw(canvas, scale);
        all.push_back({p.id, canvas});
    }
    return all;
}

}  // namespace bmpgen
