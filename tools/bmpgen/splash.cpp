// The splash picture and the text dialog's banner: the program's name in
// glowing vector letters.
#include <cmath>

#include "tools/bmpgen/font.h"
#include "tools/bmpgen/pictures.h"

namespace bmpgen {

namespace {

constexpr Rgb kOrange{255, 150, 40};
constexpr Rgb kBlue{110, 190, 255};

// A rough rock outline of the kind the games draw.
void Rock(CCanvas& c, double cx, double cy, double r, Rgb colour) {
    // Each entry scales the radius at one corner, so corner i lies r * kShape[i] from the centre.
    // The table needs exactly n entries, because n sets how far it is indexed.
    static const double kShape[] = {1.0, 0.8, 1.0, 0.7, 0.95, 1.0, 0.75, 0.9, 1.0, 0.85};
    constexpr int n = 10;
    for (int i = 0; i < n; ++i) {
        const double a0 = i * 2 * 3.14159265 / n, a1 = (i + 1) * 2 * 3.14159265 / n;
        // The corner index wraps with % n so that the outline closes: at i = 9 the line ends at
        // kShape[0] with a1 a full turn, which is where the line for i = 0 began.
        c.GlowLine(cx + r * kShape[i] * std::cos(a0), cy + r * kShape[i] * std::sin(a0),
                   cx + r * kShape[(i + 1) % n] * std::cos(a1), cy + r * kShape[(i + 1) % n] * std::sin(a1), 1.2,
                   colour, 0.35);
    }
}

// The tube of a Tempest level, seen end on.
void Tube(CCanvas& c, double cx, double cy, double outer, double inner, Rgb colour) {
    constexpr int n = 16;
    for (int i = 0; i < n; ++i) {
        const double a0 = i * 2 * 3.14159265 / n, a1 = (i + 1) * 2 * 3.14159265 / n;
        // One pass draws a side of the outer ring, the matching side of the inner ring and the
        // spoke at a0. The spoke at a1 is left to the next pass, and the one at a full turn is the
        // spoke of pass 0.
        c.GlowLine(cx + outer * std::cos(a0), cy + outer * std::sin(a0), cx + outer * std::cos(a1), cy + outer * std::sin(a1), 1.2, colour, 0.3);
        c.GlowLine(cx + inner * std::cos(a0), cy + inner * std::sin(a0), cx + inner * std::cos(a1), cy + inner * std::sin(a1), 1.0, colour, 0.3);
        c.Line(cx + outer * std::cos(a0), cy + outer * std::sin(a0), cx + inner * std::cos(a0), cy + inner * std::sin(a0), 1.0, Scale(colour, 0.8));
    }
}

}  // namespace

CCanvas SplashPicture() {
    CCanvas c(620, 321, {4, 4, 12});
    // A faint scan of the monitor: every other row a little darker.
    for (int y = 0; y < c.Height(); y += 2)
        for (int x = 0; x < c.Width(); ++x) c.Set(x, y, Scale(c.Get(x, y), 0.6));
    // The frames come after the row darkening, which would otherwise dim parts of them too. The
    // inner one is inset by 3 on each side: 620 - 3 = 617 and 321 - 3 = 318.
    c.FrameRect(0, 0, 620, 321, {50, 50, 80});
    c.FrameRect(3, 3, 617, 318, {30, 30, 50});

    Rock(c, 70, 70, 34, {200, 200, 220});
    Rock(c, 560, 250, 26, {200, 200, 220});
    Rock(c, 525, 62, 14, {200, 200, 220});
    Tube(c, 52, 272, 30, 9, {230, 230, 60});
    // A lander over a flat pad.
    const double lx = 590, ly = 168;
    const Rgb white{220, 220, 255};
    c.GlowLine(lx - 7, ly, lx + 7, ly, 1.2, white, 0.3);
    c.GlowLine(lx - 5, ly, lx - 9, ly + 12, 1.2, white, 0.3);
    c.GlowLine(lx + 5, ly, lx + 9, ly + 12, 1.2, white, 0.3);
    c.GlowLine(lx - 5, ly - 9, lx + 5, ly - 9, 1.2, white, 0.3);
    c.GlowLine(lx - 5, ly - 9, lx - 7, ly, 1.2, white, 0.3);
    c.GlowLine(lx + 5, ly - 9, lx + 7, ly, 1.2, white, 0.3);
    // The legs end at ly + 12 and the pad lies at ly + 16, so the lander hovers 4 pixels above it.
    // All its lines hang on lx and ly, so changing those two moves the whole group.
    c.GlowLine(lx - 20, ly + 16, lx + 20, ly + 16, 1.2, white, 0.3);

    StrokeTextCentred(c, "LUMENFOLD", 310, 88, 60, 4.0, kOrange, 0.55);
    StrokeTextCentred(c, "VECTOR ARCADE MACHINES", 310, 172, 16, 1.6, kBlue, 0.4);
    StrokeTextCentred(c, "LUNAR LANDER  ASTEROIDS  ASTEROIDS DELUXE", 310, 222, 10, 1.2, {200, 200, 210}, 0.25);
    StrokeTextCentred(c, "BATTLEZONE  RED BARON  TEMPEST", 310, 242, 10, 1.2, {200, 200, 210}, 0.25);
    StrokeTextCentred(c, "PRESS ENTER", 310, 290, 8, 1.0, {120, 120, 140}, 0.2);
    return c;
}

CCanvas Banner() {
    CCanvas c(424, 20, {0, 0, 0});
    // 212 is half the banner's width of 424, as 310 is half the splash picture's 620. Both must
    // follow if a canvas width changes.
    StrokeTextCentred(c, "LUMENFOLD", 212, 3, 14, 1.6, kOrange, 0.45);
    return c;
}

}  // namespace bmpgen
