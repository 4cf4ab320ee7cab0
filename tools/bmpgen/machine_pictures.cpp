// The machines dialog's pictures: each machine as a small monitor showing a
// scene of its game in glowing vectors, 100 x 120, side by side in registry
// order (bitmap 289), with the matching one-bit mask (bitmap 288: white is
// transparent, black shows the picture) that rounds the monitor's corners.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

// Draws six monitors side by side, each showing its own scene, and a mask of the same shape. Each
// scene function describes its shapes as Stroke lists in the coordinates of its own picture, and
// Strokes adds the picture's left edge while drawing. Outline, Rock and Ship return such lists and
// Append joins them, so that shapes of one colour go out in one call. MachinePictures paints
// glass, scene and bezel in that order, each over the one before. InsideMonitor alone decides
// which pixels belong to the rounded screen, for the picture and for MachinePictureMask, so the
// two agree pixel for pixel.
constexpr int kWidth = 100;
constexpr int kHeight = 120;
constexpr double kCornerRadius = 9.0;

// The scenes fill this with bare braced lists, so the field order is part of every table of
// numbers below.
struct Stroke {
    double x0, y0, x1, y1;
};

// Only x is shifted, because the pictures stand in one row and share their y. Code that draws on
// the canvas directly has to add `left` itself.
void Strokes(CCanvas& c, int left, const std::vector<Stroke>& strokes, Rgb colour, double width = 1.1,
             double glow = 0.35) {
    for (const Stroke& s : strokes) c.GlowLine(left + s.x0, s.y0, left + s.x1, s.y1, width, colour, glow);
}

// A closed outline through the points.
std::vector<Stroke> Outline(const std::vector<std::pair<double, double>>& points) {
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The remainder joins the last point back to the first, so n points give n strokes. An
        // empty list gives none, as the loop body never runs.
        const auto& b = points[(i + 1) % points.size()];
        strokes.push_back({a.first, a.second, b.first, b.second});
    }
    return strokes;
}

// Ten corners, 36 degrees apart, each at r times its factor from kShape. No factor exceeds 1, so
// the corners stay within r of the centre: Rock(28, 30, 16) has its first corner at (44, 30) and
// the opposite one, with factor 0.7, at (16.8, 30).
std::vector<Stroke> Rock(double cx, double cy, double r) {
    static const double kShape[] = {1.0, 0.75, 1.0, 0.8, 1.0, 0.7, 0.95, 1.0, 0.8, 0.9};
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2.0 * 3.14159265 / 10.0;
        points.push_back({cx + r * kShape[i] * std::cos(a), cy + r * kShape[i] * std::sin(a)});
    }
    return Outline(points);
}

// A dart with its nose at `size` from (x, y) and a notch in its tail, turned by `angle` in
// radians. As y grows downwards, a negative angle lifts the nose: -1.57 points it straight up.
std::vector<Stroke> Ship(double x, double y, double size, double angle) {
    auto at = [&](double fx, double fy) {
        return std::pair<double, double>{x + size * (fx * std::cos(angle) - fy * std::sin(angle)),
                                         y + size * (fx * std::sin(angle) + fy * std::cos(angle))};
    };
    return Outline({at(1.0, 0.0), at(-0.7, -0.6), at(-0.4, 0.0), at(-0.7, 0.6)});
}

void Append(std::vector<Stroke>& to, const std::vector<Stroke>& more) { to.insert(to.end(), more.begin(), more.end()); }

void LunarLander(CCanvas& c, int left) {
    const Rgb white{230, 230, 255};
    // The ground has a level stretch from (46, 92) to (58, 92), and the pad is drawn again over
    // those same two points, so they must move together.
    Strokes(c, left, Outline({{5, 104}, {18, 88}, {27, 96}, {38, 80}, {46, 92}, {58, 92}, {66, 74}, {80, 86},
                              {95, 70}, {95, 112}, {5, 112}}),
            white, 1.0, 0.25);
    Strokes(c, left, {{46, 92, 58, 92}}, white, 1.6, 0.4);  // the landing pad
    const double x = 50, y = 44;
    Strokes(c, left,
            {{x - 7, y, x + 7, y}, {x - 5, y, x - 9, y + 11}, {x + 5, y, x + 9, y + 11}, {x - 11, y + 11, x - 7, y + 11},
             {x + 7, y + 11, x + 11, y + 11}, {x - 5, y - 8, x + 5, y - 8}, {x - 5, y - 8, x - 7, y},
             {x + 5, y - 8, x + 7, y}, {x - 2, y, x, y + 5}, {x + 2, y, x, y + 5}},
            white);
    Strokes(c, left, {{x - 1.5, y + 7, x, y + 14}, {x + 1.5, y + 7, x, y + 14}}, {255, 180, 90}, 1.0, 0.5);  // flame
}

void Asteroids(CCanvas& c, int left) {
    const Rgb white{235, 235, 235};
    std::vector<Stroke> s;
    Append(s, Rock(28, 30, 16));
    Append(s, Rock(76, 78, 12));
    Append(s, Rock(22, 92, 7));
    Append(s, Rock(80, 24, 6));
    Append(s, Ship(52, 58, 8, -0.6));
    Strokes(c, left, s, white);
    // The shots lie roughly on the line of the ship's nose, so a change to the ship's angle calls
    // for moving them too.
    for (const auto& d : std::vector<std::pair<double, double>>{{62, 51}, {70, 45}, {78, 39}})
        c.Disc(left + d.first, d.second, 1.2, white);
}

void AsteroidsDeluxe(CCanvas& c, int left) {
    const Rgb blue{150, 190, 255};
    std::vector<Stroke> s;
    Append(s, Rock(24, 86, 13));
    Append(s, Rock(80, 96, 8));
    Append(s, Ship(50, 66, 7, -1.57));
    // The death star: a ring of wedges.
    const double cx = 62, cy = 28;
    std::vector<std::pair<double, double>> hexagon;
    for (int i = 0; i < 6; ++i) hexagon.push_back({cx + 14 * std::cos(i * 3.14159265 / 3), cy + 14 * std::sin(i * 3.14159265 / 3)});
    Append(s, Outline(hexagon));
    // Spokes from the centre to the hexagon's corners cut it into six triangles.
    for (int i = 0; i < 6; ++i) s.push_back({cx, cy, hexagon[i].first, hexagon[i].second});
    Strokes(c, left, s, blue);
    // Centred on the ship's own position, (50, 66), with a radius of 12 that clears its size of 7.
    c.Ring(left + 50, 66, 12, 1.0, {110, 160, 255}, 0.8);  // the shield
}

void Battlezone(CCanvas& c, int left) {
    const Rgb green{80, 255, 100};
    std::vector<Stroke> s = {{4, 62, 96, 62}};
    Append(s, {{4, 62, 14, 52}, {14, 52, 22, 58}, {22, 58, 34, 44}, {34, 44, 44, 62}, {60, 62, 70, 50}, {70, 50, 76, 56},
               {76, 56, 84, 46}, {84, 46, 96, 62}});
    // A tank, slightly below the horizon.
    Append(s, Outline({{30, 84}, {70, 84}, {66, 92}, {34, 92}}));
    Append(s, Outline({{36, 84}, {40, 76}, {60, 76}, {64, 84}}));
    Append(s, Outline({{44, 76}, {46, 71}, {54, 71}, {56, 76}}));
    s.push_back({54, 73, 78, 72});
    Strokes(c, left, s, green);
    // The gun sight.
    Strokes(c, left, {{50, 18, 50, 28}, {50, 36, 50, 46}, {38, 32, 45, 32}, {55, 32, 62, 32}}, green, 1.0, 0.3);
}

void RedBaron(CCanvas& c, int left) {
    const Rgb white{200, 220, 255};
    // The seven ground lines stand 4 pixels apart at y 76 and 22 apart at y 116, which makes them
    // appear to meet in the distance.
    std::vector<Stroke> s;
    // The ground below in perspective.
    for (int i = -3; i <= 3; ++i) s.push_back({50 + i * 4.0, 76, 50 + i * 22.0, 116});
    s.push_back({8, 90, 92, 90});
    s.push_back({0, 104, 100, 104});
    Strokes(c, left, s, {120, 150, 220}, 0.9, 0.2);
    // An enemy biplane ahead, seen from behind.
    Strokes(c, left,
            {{22, 36, 78, 36}, {26, 50, 74, 50}, {34, 36, 34, 50}, {66, 36, 66, 50}, {50, 30, 50, 56}, {44, 44, 56, 44},
             {42, 56, 58, 56}},
            white);
    // The guns' sight.
    Strokes(c, left, {{50, 66, 50, 72}, {47, 69, 53, 69}}, {255, 255, 255}, 1.0, 0.3);
}

void Tempest(CCanvas& c, int left) {
    const Rgb blue{80, 120, 255};
    const double cx = 50, cy = 62;
    constexpr int kSides = 16;
    std::vector<Stroke> tube;
    for (int i = 0; i < kSides; ++i) {
        // Each of the 16 sides covers 22.5 degrees and adds a rim piece, an inner piece and the
        // spoke at its starting angle only, since the next side brings the spoke at its end. The
        // first rim piece runs from (90, 62) to about (87, 77.3).
        const double a0 = i * 2 * 3.14159265 / kSides, a1 = (i + 1) * 2 * 3.14159265 / kSides;
        tube.push_back({cx + 40 * std::cos(a0), cy + 40 * std::sin(a0), cx + 40 * std::cos(a1), cy + 40 * std::sin(a1)});
        tube.push_back({cx + 9 * std::cos(a0), cy + 9 * std::sin(a0), cx + 9 * std::cos(a1), cy + 9 * std::sin(a1)});
        tube.push_back({cx + 9 * std::cos(a0), cy + 9 * std::sin(a0), cx + 40 * std::cos(a0), cy + 40 * std::sin(a0)});
    }
    Strokes(c, left, tube, blue, 1.0, 0.25);
    // The claw on the rim (yellow) and a flipper coming up the tube (red).
    Strokes(c, left, {{40, 100, 50, 96}, {50, 96, 60, 100}, {60, 100, 54, 104}, {54, 104, 50, 99}, {50, 99, 46, 104},
                      {46, 104, 40, 100}},
            {255, 240, 60}, 1.2, 0.4);
    Strokes(c, left, {{62, 46, 72, 52}, {72, 52, 66, 52}, {66, 52, 70, 58}, {70, 58, 62, 46}}, {255, 60, 60}, 1.1, 0.4);
}

bool InsideMonitor(int x, int y) {
    const double r = kCornerRadius;
    const double cx = std::clamp(x + 0.5, r, kWidth - r), cy = std::clamp(y + 0.5, r, kHeight - r);
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r;
}

}  // namespace

CCanvas MachinePictures() {
    using Scene = void (*)(CCanvas&, int);
    // The order must match Machines(), since a picture is found by its place in the row. The count
    // of 6 is repeated in the canvas widths and the loops here and in the mask.
    const Scene scenes[] = {LunarLander, Asteroids, AsteroidsDeluxe, Battlezone, RedBaron, Tempest};
    CCanvas c(kWidth * 6, kHeight);
    for (int i = 0; i < 6; ++i) {
        const int left = i * kWidth;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!InsideMonitor(x, y)) continue;
                // The tube's glass: dark, a little lighter towards the middle.
                const double d = std::hypot((x - kWidth / 2.0) / kWidth, (y - kHeight / 2.0) / kHeight);
                // The brightness factor is 1 in the middle, 0.55 at the middle of a side and would
                // reach about 0.36 at a square corner.
                c.Set(left + x, y, Scale({14, 16, 24}, 1.0 - 0.9 * d));
            }
        scenes[i](c, left);
        // The bezel, drawn last so the scenes stay inside it.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A pixel is bezel when a step of two pixels leaves the screen, which makes the
                // rim two pixels thick on the straight sides.
                const bool inside = InsideMonitor(x, y);
                const bool edge = inside && (!InsideMonitor(x - 2, y) || !InsideMonitor(x + 2, y) ||
                                             !InsideMonitor(x, y - 2) || !InsideMonitor(x, y + 2));
                // Clears whatever the scene left in this picture's corners, the same pixels that
                // the mask keeps white.
                if (!inside) c.Set(left + x, y, {0, 0, 0});
                else if (edge) c.Set(left + x, y, {70, 70, 80});
            }
    }
    return c;
}

// Starts all white and blackens the screen's pixels, so the corners need no drawing of their own.
CCanvas MachinePictureMask() {
    CCanvas c(kWidth * 6, kHeight, {255, 255, 255});
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (InsideMonitor(x, y)) c.Set(i * kWidth + x, y, {0, 0, 0});
    return c;
}

}  // namespace bmpgen
