// The backdrops: dark, quiet artwork behind each game's vectors. Every one
// keeps its brightest pixel well below the vectors' brightness, so the game
// always reads first.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

// Mixes a lattice position and a seed into 32 well-scattered bits. It relies on unsigned
// wrap-around and uses no other state, so the same arguments give the same value and a backdrop
// comes out identical on each run.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by their largest value, so both 0.0 and 1.0 can occur.
double Hash01(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF); }

double SmoothNoise(double x, double y, uint32_t seed) {
    // floor, not a plain cast, which would round negative coordinates towards zero and make the
    // cells on both sides of 0 share a corner.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // The smoothstep curve has zero slope at 0 and 1, so neighbouring cells join without a visible
    // crease. For example, fx = 0.25 gives a weight of 0.156.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash01(xi, yi, seed), b = Hash01(xi + 1, yi, seed);
    const double c = Hash01(xi, yi + 1, seed), d = Hash01(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1.
double Clouds(double x, double y, uint32_t seed, int octaves = 5) {
    double sum = 0.0, amplitude = 0.5, total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed; otherwise the layers would be scaled copies of one
        // pattern.
        sum += amplitude * SmoothNoise(x, y, seed + o * 101);
        total += amplitude;
        // A little more than double, so the lattice points of one octave rarely fall on those of
        // the next and the grid does not show.
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Dividing by the summed amplitudes brings the result back to 0..1; five octaves add up to
    // only 0.96875.
    return sum / total;
}

// Scatters stars by hashing the star's index, with 1 to 4 as the second coordinate to draw
// separate values for column, row, brightness and tint. Stars are added as light, so they brighten
// what is already there.
void Stars(CCanvas& c, int count, uint32_t seed, double brightest, int skyBottom) {
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(Hash(i, 1, seed) % static_cast<uint32_t>(c.Width()));
        // The lower limit of 1 avoids a remainder by zero; with no sky height left, the stars all
        // land in row 0.
        const int y = static_cast<int>(Hash(i, 2, seed) % static_cast<uint32_t>(std::max(1, skyBottom)));
        // Cubing favours dim stars: a draw of 0.5 gives about 0.34 of the brightest level, and the
        // range runs from a quarter of it to the full value.
        const double level = brightest * (0.25 + 0.75 * std::pow(Hash01(i, 3, seed), 3.0));
        const Rgb tint = Hash01(i, 4, seed) < 0.3 ? Rgb{200, 210, 255} : Rgb{255, 245, 230};
        c.AddLight(x, y, tint, level / 255.0);
        // Only draws above about 0.84 pass this, so roughly one star in six gets a small cross.
        // Arms that leave the picture are dropped by AddLight.
        if (level > brightest * 0.7) {
            c.AddLight(x + 1, y, tint, level / 255.0 * 0.35);
            c.AddLight(x - 1, y, tint, level / 255.0 * 0.35);
            c.AddLight(x, y + 1, tint, level / 255.0 * 0.35);
            c.AddLight(x, y - 1, tint, level / 255.0 * 0.35);
        }
    }
}

void Nebula(CCanvas& c, Rgb colour, double strength, double scale, uint32_t seed) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const double n = Clouds(x / scale, y / scale, seed);
            // Noise up to 0.45 adds nothing, which leaves gaps between the clouds. Squaring
            // softens their edges: n = 0.7 gives v = 0.55 and about 0.30 of the strength.
            const double v = std::clamp((n - 0.45) * 2.2, 0.0, 1.0);
            c.AddLight(x, y, colour, strength * v * v);
        }
}

CCanvas LunarLander(int w, int h) {
    CCanvas c(w, h);
    c.VerticalGradient(0, 0, w, h, {0, 0, 4}, {6, 6, 10});
    Stars(c, 420, 11, 70, h);
    // The Earth low in the sky: a dim blue crescent.
    const double ex = w * 0.8, ey = h * 0.2, er = h * 0.07;
    for (int y = static_cast<int>(ey - er - 2); y < ey + er + 2; ++y)
        for (int x = static_cast<int>(ex - er - 2); x < ex + er + 2; ++x) {
            const double d = std::hypot(x - ex, y - ey);
            // The shadow is a second circle, shifted right and slightly up, so the light stays on
            // the left and lower side. The Earth's centre lies about 0.49 radii from it and is
            // dark; light starts at 0.92 radii and is full at 1.17.
            const double shadow = std::hypot(x - (ex + er * 0.45), y - (ey - er * 0.2));
            if (d > er) continue;
            const double edge = std::clamp(er - d, 0.0, 1.0);
            const double lit = std::clamp((shadow - er * 0.92) / (er * 0.25), 0.0, 1.0);
            const double land = Clouds(x / 9.0, y / 9.0, 12, 3);
            const Rgb surface = land > 0.55 ? Rgb{40, 55, 40} : Rgb{25, 45, 85};
            // Set replaces the pixel, so the unlit part turns black and hides the stars behind it.
            // The stars must therefore be drawn first.
            c.Set(x, y, Scale(surface, edge * lit * 0.9));
        }
    // Faint grey hills on the horizon, well below the game's own terrain.
    for (int x = 0; x < w; ++x) {
        // A fixed second coordinate takes a one-dimensional slice of the noise as a height
        // profile. The two layers lift the ridge by at most 54 pixels above 84% of the height.
        const double ridge = h * 0.84 - 40.0 * Clouds(x / 160.0, 0.5, 13, 4) - 14.0 * Clouds(x / 40.0, 3.5, 14, 3);
        for (int y = static_cast<int>(ridge); y < h; ++y) {
            const double depth = (y - ridge) / (h - ridge + 1.0);
            const double rock = Clouds(x / 30.0, y / 12.0, 15, 3);
            c.Set(x, y, Scale({26, 26, 30}, 0.55 + 0.35 * rock - 0.25 * depth));
        }
    }
    return c;
}

CCanvas Asteroids(int w, int h) {
    CCanvas c(w, h, {1, 1, 3});
    Nebula(c, {70, 40, 90}, 0.45, 260.0, 21);
    Nebula(c, {30, 50, 90}, 0.35, 180.0, 22);
    Stars(c, 500, 23, 75, h);
    return c;
}

CCanvas AsteroidsDeluxe(int w, int h) {
    CCanvas c(w, h, {0, 1, 5});
    Nebula(c, {20, 55, 120}, 0.5, 240.0, 31);
    Stars(c, 450, 32, 70, h);
    // A ringed planet's dark disc against the nebula, lower left.
    const double px = w * 0.2, py = h * 0.78, pr = h * 0.16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - px, y - py);
            if (d < pr) {
                const double rim = std::clamp((d - pr * 0.8) / (pr * 0.2), 0.0, 1.0);
                // The body stays at 0.4 brightness. The rim brightens over the outer fifth of the
                // radius, and only towards the upper left: the last factor is 0 at the centre and
                // beyond it to the lower right.
                c.Set(x, y, Scale({12, 22, 44}, 0.4 + 0.6 * rim * std::clamp((px - x + py - y) / pr, 0.0, 1.0)));
            }
        }
    // Its ring, a thin ellipse hidden where it passes behind the disc.
    constexpr int kSteps = 400;
    for (int i = 0; i < kSteps; ++i) {
        const double a0 = i * 2.0 * 3.14159265 / kSteps, a1 = (i + 1) * 2.0 * 3.14159265 / kSteps;
        const double x0 = px + std::cos(a0) * pr * 1.7, y0 = py + std::sin(a0) * pr * 0.35;
        const double x1 = px + std::cos(a1) * pr * 1.7, y1 = py + std::sin(a1) * pr * 0.35;
        // y grows downwards, so a negative sine is the far, upper half of the ring. Only the
        // segment's start point is tested, which is enough with 400 short steps. The near half is
        // drawn over the disc, so the disc must come first.
        const bool behind = std::sin(a0) < 0 && std::hypot(x0 - px, y0 - py) < pr;
        if (!behind) c.Line(x0, y0, x1, y1, 1.2, {22, 38, 64}, 0.7);
    }
    return c;
}

CCanvas Battlezone(int w, int h) {
    CCanvas c(w, h);
    const int horizon = static_cast<int>(h * 0.5);
    c.VerticalGradient(0, 0, w, horizon, {0, 3, 0}, {4, 14, 6});
    c.VerticalGradient(0, horizon, w, h, {3, 10, 4}, {1, 4, 1});
    Stars(c, 160, 41, 45, horizon - 40);
    // A far range of hills, darker than the game's own mountains.
    for (int x = 0; x < w; ++x) {
        // The ridge lies 12 to 50 pixels above the horizon, while stars reach down to 41 above it.
        // Drawing the hills afterwards covers the stars that would shine through them.
        const double ridge = horizon - 12.0 - 38.0 * Clouds(x / 120.0, 0.5, 42, 4);
        for (int y = static_cast<int>(ridge); y < horizon; ++y) c.Set(x, y, {5, 16, 7});
    }
    // Ground lines in perspective, barely there.
    const double vx = w / 2.0;
    for (int i = -14; i <= 14; ++i) {
        // Lines are 6 pixels apart at the horizon and a ninth of the width apart at the bottom.
        // From i = 5 outwards they end beyond the side edges, where the canvas clips them.
        const double bottomX = vx + i * w / 9.0;
        c.Line(vx + i * 6.0, horizon + 1, bottomX, h, 1.0, {10, 30, 12}, 0.6);
    }
    for (int k = 1; k < 12; ++k) {
        // The power bunches the lines near the horizon, as distance would: k = 6, half the count,
        // lies only about 22% of the way down.
        const double y = horizon + (h - horizon) * std::pow(k / 12.0, 2.2);
        c.Line(0, y, w, y, 1.0, {10, 30, 12}, 0.5);
    }
    return c;
}

CCanvas RedBaron(int w, int h) {
    CCanvas c(w, h);
    c.VerticalGradient(0, 0, w, h, {4, 6, 16}, {22, 16, 22});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double height = double(y) / h;
            // The larger divisor for x stretches the clouds sideways to about three times their
            // height.
            const double n = Clouds(x / 220.0, y / 70.0, 51);
            const double cloud = std::clamp((n - 0.5) * 3.0, 0.0, 1.0) * (0.4 + 0.6 * height);
            c.AddLight(x, y, {40, 36, 46}, 0.9 * cloud);
        }
    // The low sun's last glow on the horizon.
    for (int y = h * 3 / 4; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance from a point on the bottom edge, scaled so that 1 means half the width
            // sideways or a quarter of the height up. There the glow has fallen from 0.5 to about
            // 0.07.
            const double d = std::hypot((x - w * 0.65) / (w * 0.5), (y - h) / (h * 0.25));
            c.AddLight(x, y, {60, 25, 10}, 0.5 * std::exp(-d * d * 2.0));
        }
    return c;
}

CCanvas Tempest(int w, int h) {
    CCanvas c(w, h, {2, 0, 5});
    const double cx = w / 2.0, cy = h * 0.45;
    Nebula(c, {45, 10, 60}, 0.4, 200.0, 61);
    // A web of rays and rings receding into the centre, very faint.
    for (int i = 0; i < 32; ++i) {
        const double a = i * 2.0 * 3.14159265 / 32.0;
        c.Line(cx + std::cos(a) * 30.0, cy + std::sin(a) * 30.0, cx + std::cos(a) * h, cy + std::sin(a) * h, 1.0,
               {34, 14, 44}, 0.7);
    }
    for (int k = 1; k < 10; ++k) {
        // Each ring is 1.45 times as wide as the last, from 43.5 to about 850 pixels, which gives
        // the impression of depth. The rays start at 30, so the middle stays open.
        const double r = 30.0 * std::pow(1.45, k);
        c.Ring(cx, cy, r, 1.0, {30, 12, 40}, 0.6);
    }
    // Added after the web, because the lines blend over what they cross and would dim stars drawn
    // earlier.
    Stars(c, 220, 62, 55, h);
    return c;
}

}  // namespace

// Chooses the picture by exact name, including case and spaces. A name that matches none of the
// tests gets the Tempest picture instead of an error, so a new machine needs its own line here.
CCanvas Backdrop(const MachinePictureInfo& m) {
    const std::string name = m.name;
    const int w = m.backdropWidth, h = m.backdropHeight;
    if (name == "Lunar Lander") return LunarLander(w, h);
    if (name == "Asteroids") return Asteroids(w, h);
    if (name == "Asteroids Deluxe") return AsteroidsDeluxe(w, h);
    if (name == "Battlezone") return Battlezone(w, h);
    if (name == "Red Baron") return RedBaron(w, h);
    return Tempest(w, h);
}

}  // namespace bmpgen
