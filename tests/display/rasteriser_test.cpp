// The nine rasterisers and the glow mask, pixel for pixel.
#include "display/rasterisers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "display_test_support.h"

using namespace display;
using display_test::Canvas;
using display_test::Grey5;

namespace {

// Colours hold red in the low byte, green in the next and blue in the third. White has 255 in all
// three, which becomes 31 in each 5-bit channel, or 0x7FFF as a pixel.
constexpr uint32_t kWhite = 0xFFFFFF;

using Pixels = std::vector<std::pair<int, int>>;

}  // namespace

TEST(LineNormal, SetsExactlyTheSpecifiedPixels) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {"horizontal right to left", 5, 10, 2, 10, {{2, 10}, {3, 10}, {4, 10}, {5, 10}}},
        {"shallow, step 21845", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"the same line drawn upwards", 3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"vertical", 4, 6, 4, 3, {{4, 3}, {4, 4}, {4, 5}, {4, 6}}},
        {"diagonal down-left", 5, 2, 2, 5, {{5, 2}, {4, 3}, {3, 4}, {2, 5}}},
        {"single point", 7, 7, 7, 7, {{7, 7}}},
        // y-major, step = 65536 / 3 = 21845: x moves when the fraction passes
        // one half (second step), not when it wraps.
        {"steep", 1, 1, 2, 4, {{1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16);
        DrawLineNormal(canvas.Target(), c.x0, c.y0, c.x1, c.y1, kWhite);
        Pixels lit = canvas.Lit();
        Pixels expected = c.expected;
        // Lit() scans row by row, so the expected pixels are sorted by y and then x before the two
        // lists can be compared. The cases themselves may list pixels in drawing order.
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
        EXPECT_EQ(lit, expected);
        for (auto [x, y] : lit) EXPECT_EQ(canvas.At(x, y), 0x7FFF);
    }
}

// The line spans columns 1 to 101. Both counts are needed: two pixels in one column and none in
// another would still give 101 pixels, but only 100 distinct columns.
TEST(LineNormal, LongShallowLineHasOnePixelPerColumnAndEndsOnItsEndpoint) {
    Canvas canvas(120, 40);
    DrawLineNormal(canvas.Target(), 1, 1, 101, 34, 0x00FF00);
    const Pixels lit = canvas.Lit();
    EXPECT_EQ(lit.size(), 101u);
    std::set<int> columns;
    for (auto [x, y] : lit) columns.insert(x);
    EXPECT_EQ(columns.size(), 101u);
    EXPECT_EQ(canvas.At(101, 34), 0x03E0);
    EXPECT_EQ(canvas.At(1, 1), 0x03E0);
}

TEST(LineAntiAliased, WeightsMainAndSidePixels) {
    Canvas canvas(8, 8);
    DrawLineAntiAliased(canvas.Target(), 0, 0, 3, 1, kWhite);
    struct Expect {
        int x, y, level;
    };
    // The step is 65536 / 3 = 21845. At x = 1 the top four bits of the fraction give 5, so the
    // main pixel is 31 - 5 = 26 and the one below it 31 + 5 - 20 = 16. At x = 2 they give 10, so
    // both pixels are 21. The endpoints keep the full 31.
    const Expect expected[] = {{0, 0, 31}, {3, 1, 31}, {1, 0, 26}, {1, 1, 16}, {2, 0, 21}, {2, 1, 21}};
    for (const Expect& e : expected) EXPECT_EQ(canvas.At(e.x, e.y), Grey5(e.level)) << e.x << "," << e.y;
    EXPECT_EQ(canvas.Lit().size(), 6u);
}

TEST(LineAntiAliased, SidePixelsOfADarkColourStayBlack) {
    Canvas canvas(40, 40, 0x7FFF);
    // Side pixels lose between 5 and 20 levels, so a channel of 4 must clamp to 0. The canvas
    // starts white so that black writes show up in Lit(0x7FFF).
    const uint32_t dark = 0x202020;  // 4 in every 5-bit channel
    DrawLineAntiAliased(canvas.Target(), 1, 1, 31, 11, dark);
    // Every written pixel is a darkened copy of the colour or black, never a
    // wrapped-around bright value.
    for (auto [x, y] : canvas.Lit(0x7FFF)) {
        const uint16_t p = canvas.At(x, y);
        EXPECT_LE(display_test::Red5(p), 4);
        EXPECT_EQ(display_test::Red5(p), display_test::Blue5(p));
    }
    EXPECT_EQ(canvas.At(2, 2), 0);  // the side pixel of the first step (x-major: row below)
}

TEST(LineAntiAliased, SidePixelsStayInsideTheBoundingBox) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // Shallow lines to the right and left, steep lines to the right and left, and one given from
    // bottom to top. The side pixel lies one row down or one column along xstep, so it could only
    // leave the box near the far end.
    const Case cases[] = {{2, 2, 30, 9}, {30, 2, 2, 9}, {2, 2, 9, 30}, {9, 2, 2, 30}, {2, 30, 29, 5}};
    for (const Case& c : cases) {
        Canvas canvas(40, 40);
        DrawLineAntiAliased(canvas.Target(), c.x0, c.y0, c.x1, c.y1, kWhite);
        for (auto [x, y] : canvas.Lit()) {
            EXPECT_GE(x, std::min(c.x0, c.x1));
            EXPECT_LE(x, std::max(c.x0, c.x1));
            EXPECT_GE(y, std::min(c.y0, c.y1));
            EXPECT_LE(y, std::max(c.y0, c.y1));
        }
    }
}

TEST(AddPixels, AddsEachChannelWithSaturationAtThirtyOne) {
    // Every pair of channel values, each channel given different values so
    // a carry leaking from one channel into the next would show.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            // Multiplying by the odd numbers 7 and 11 modulo 32 reorders the 32 levels without
            // repeating one, so green and blue also meet all 1024 pairs of levels, each in a
            // different order from red.
            const int ra = a, ga = 31 - a, ba = (a * 7) % 32;
            const int rb = b, gb = (b * 11 + 3) % 32, bb = 31 - b;
            const auto pack = [](int r, int g, int bl) {
                return static_cast<uint16_t>((r << 10) | (g << 5) | bl);
            };
            const uint16_t expected = pack(std::min(31, ra + rb), std::min(31, ga + gb),
                                           std::min(31, ba + bb));
            EXPECT_EQ(AddPixels(pack(ra, ga, ba), pack(rb, gb, bb)), expected) << a << "," << b;
        }
}

TEST(LineTranslucent, AddsWithSaturationAndTouchesEveryPixelOnce) {
    // Red 30 under a colour whose red is 8 (0x40 >> 3) gives 31.
    Canvas canvas(20, 20, static_cast<uint16_t>(30 << 10));
    DrawLineTranslucent(canvas.Target(), 2, 2, 12, 5, 0x000040);
    // Comparing the whole pixel also shows that the clipped red sum, 30 + 8 = 38, did not carry
    // into another channel.
    EXPECT_EQ(canvas.At(2, 2), 31 << 10);
    EXPECT_EQ(canvas.At(12, 5), 31 << 10);

    // On black, a colour of 1 per channel shows 1 everywhere: each pixel,
    // the start point included, is added exactly once.
    const uint32_t one = 0x080808;
    struct Case {
        int x0, y0, x1, y1;
    };
    // A shallow line, the same line reversed, a steep one, then the horizontal, vertical and
    // diagonal special cases, which take separate paths in the reference routines.
    const Case cases[] = {{2, 2, 12, 5}, {12, 5, 2, 2}, {3, 2, 6, 15}, {2, 9, 15, 9}, {4, 2, 4, 9}, {2, 2, 9, 9}};
    for (const Case& c : cases) {
        Canvas line(20, 20);
        DrawLineTranslucent(line.Target(), c.x0, c.y0, c.x1, c.y1, one);
        Canvas plain(20, 20);
        DrawLineNormal(plain.Target(), c.x0, c.y0, c.x1, c.y1, one);
        // The plain line writes level 1 however often it touches a pixel, while a second addition
        // would leave 2. Equal buffers therefore prove both the same shape and a single addition
        // per pixel.
        EXPECT_EQ(line.pixels, plain.pixels) << c.x0 << "," << c.y0;
    }
}

TEST(LineAntiAliasedTranslucent, AddsTheSameWeightsOnce) {
    // The background of 1 makes the two modes differ: a routine that wrote instead of adding would
    // lose it. Pixels off the line are checked too, since adding their 0 must leave 1.
    Canvas added(8, 8, Grey5(1));
    DrawLineAntiAliasedTranslucent(added.Target(), 0, 0, 3, 1, kWhite);
    Canvas written(8, 8);
    DrawLineAntiAliased(written.Target(), 0, 0, 3, 1, kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(added.At(x, y), AddPixels(Grey5(1), written.At(x, y))) << x << "," << y;
}

TEST(Dots, PatternsOfTheFourSmallDots) {
    const uint32_t colour = 0x80C0FF;  // R 255, G 192, B 128
    const uint16_t full = ColourToPixel(colour);
    const uint16_t half = HalfColourToPixel(colour);
    const uint16_t quarter = QuarterColourToPixel(colour);
    // Shifts of 3, 4 and 5 give the full, half and quarter levels. Green, for example, goes from
    // 192 to 24, 12 and 6.
    EXPECT_EQ(full, (31 << 10) | (24 << 5) | 16);
    EXPECT_EQ(half, (15 << 10) | (12 << 5) | 8);
    EXPECT_EQ(quarter, (7 << 10) | (6 << 5) | 4);

    Canvas normal(8, 8);
    DrawDotNormal(normal.Target(), 4, 4, colour);
    EXPECT_EQ(normal.Lit(), (Pixels{{4, 4}}));

    Canvas enlarged(8, 8);
    DrawDotEnlarged(enlarged.Target(), 4, 4, colour);
    // The enlarged dot is the centre with the pixel above it and the one to its left, so it is not
    // symmetric about (4, 4).
    EXPECT_EQ(enlarged.Lit(), (Pixels{{4, 3}, {3, 4}, {4, 4}}));

    Canvas aa(8, 8);
    DrawDotAntiAliased(aa.Target(), 4, 4, colour);
    const uint16_t expected[3][3] = {{quarter, half, quarter}, {half, full, half}, {quarter, half, quarter}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(aa.At(3 + i, 3 + j), expected[j][i]);
    EXPECT_EQ(aa.Lit().size(), 9u);

    Canvas aat(8, 8, Grey5(20));
    DrawDotAntiAliasedTranslucent(aat.Target(), 4, 4, colour);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(aat.At(3 + i, 3 + j), AddPixels(Grey5(20), expected[j][i]));
    // One pixel left of the 3 by 3 block, which must keep the background.
    EXPECT_EQ(aat.At(2, 4), Grey5(20));
}

TEST(GlowMask, DiscForRadiusSix) {
    CGlowMask mask;
    mask.Build(6);
    const char* rows[6] = {"..##..", ".####.", "######", "######", "######", ".####."};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(mask.IsSet(j, i), rows[j][i] == '#') << j << "," << i;
    // Row 6 exists (the fill reaches it for even radii): columns 2 and 3.
    EXPECT_TRUE(mask.IsSet(6, 2));
    EXPECT_TRUE(mask.IsSet(6, 3));
    EXPECT_FALSE(mask.IsSet(6, 1));
}

TEST(GlowMask, TheWalkSetsNothingForRadiusOneAndADiscFromTwoOn) {
    // For radius 1 the centre and the halved circle coordinates are all 0, so each run goes from
    // column 0 to -1 and sets nothing.
    CGlowMask tiny;
    tiny.Build(1);
    EXPECT_FALSE(tiny.IsSet(0, 0));
    for (int r = 2; r <= 40; ++r) {
        CGlowMask mask;
        mask.Build(r);
        EXPECT_EQ(mask.Radius(), r);
        int set = 0;
        // Only the first r rows are counted, the ones a glowing dot uses. The extra row r is left
        // out, so r * r is the upper limit.
        for (int j = 0; j < r; ++j)
            for (int i = 0; i < r; ++i) set += mask.IsSet(j, i);
        EXPECT_GT(set, 0) << r;
        EXPECT_LE(set, r * r);
    }
}

TEST(DotGlowing, AddsTheGlowAndWritesTheCentre) {
    CGlowMask mask;
    mask.Build(6);
    Canvas canvas(20, 20, Grey5(3));
    DrawDotGlowing(canvas.Target(), mask, 10, 10, 0xFF8000);  // R 0, G 128, B 255
    // The glow shift of 7 leaves one bit per channel: 128 and 255 both become 1, and 0 stays 0.
    const uint16_t glow = GlowColourToPixel(0xFF8000);
    EXPECT_EQ(glow, (0 << 10) | (1 << 5) | 1);
    // These three pixels also lie under the mask. They show the plain colour with no glow added,
    // so the centre must be written after the glow.
    EXPECT_EQ(canvas.At(10, 10), ColourToPixel(0xFF8000));
    EXPECT_EQ(canvas.At(9, 10), ColourToPixel(0xFF8000));
    EXPECT_EQ(canvas.At(10, 9), ColourToPixel(0xFF8000));
    // Mask entry (row 0, column 2) lands at (10 + 2 - 3, 10 + 0 - 3).
    EXPECT_EQ(canvas.At(9, 7), AddPixels(Grey5(3), glow));
    EXPECT_EQ(canvas.At(7, 7), Grey5(3));    // entry (0, 0) is clear
    EXPECT_EQ(canvas.At(7, 9), AddPixels(Grey5(3), glow));  // row 2 is full
    EXPECT_EQ(canvas.At(10, 13), Grey5(3));  // row 6 is never used
}

TEST(DotGlowing, DrawsNothingInsideTheMarginAndOnlyTheCentreForRadiusZero) {
    CGlowMask mask;
    mask.Build(10);
    Canvas canvas(40, 40);
    // With radius 10 on a 40-pixel canvas, the accepted coordinates are 10 to 30 inclusive. 9 and
    // 31 are the first values outside, and a rejected dot does not even draw its centre.
    DrawDotGlowing(canvas.Target(), mask, 9, 20, kWhite);
    DrawDotGlowing(canvas.Target(), mask, 20, 9, kWhite);
    DrawDotGlowing(canvas.Target(), mask, 31, 20, kWhite);
    EXPECT_TRUE(canvas.Lit().empty());
    DrawDotGlowing(canvas.Target(), mask, 30, 30, kWhite);
    EXPECT_FALSE(canvas.Lit().empty());

    // Radius 0 gives an empty mask and no margin, so what remains is the three-pixel enlarged dot.
    CGlowMask none;
    none.Build(0);
    Canvas small(8, 8);
    DrawDotGlowing(small.Target(), none, 4, 4, kWhite);
    EXPECT_EQ(small.Lit(), (Pixels{{4, 3}, {3, 4}, {4, 4}}));
}

// ---------------------------------------------------------------------------
// Equivalence with a frozen copy of the first, straightforward rasterisers.
// The routines in display/ are tuned for speed; these are kept exactly as
// they were written first, and every tuned routine must leave the same
// buffer and the same bookkeeping bits for every input.
// ---------------------------------------------------------------------------
namespace reference {

// The functions in this namespace have the same names as the tuned ones. Inside it, the local
// names hide those brought in by the using directive, so calls that take only plain integers reach
// the frozen versions.
int Red5(uint16_t p) { return (p >> 10) & 0x1F; }
int Green5(uint16_t p) { return (p >> 5) & 0x1F; }
int Blue5(uint16_t p) { return p & 0x1F; }
// The channels are not masked, so each must already be in 0..31, or it would spill into its
// neighbour.
uint16_t Pack5(int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

uint16_t ShiftChannels(uint16_t c5, int delta) {
    return Pack5(std::max(0, Red5(c5) + delta), std::max(0, Green5(c5) + delta),
                 std::max(0, Blue5(c5) + delta));
}

// Rows are frameWidth pixels apart. The coordinates are not checked, so callers must keep them
// inside the frame, side pixels and dot neighbours included.
uint16_t& PixelAt(const RasterTarget& t, int x, int y) {
    return t.pixels[static_cast<ptrdiff_t>(y) * t.frameWidth + x];
}

// Takes the red byte from the bottom of the colour and puts it in the top channel of the pixel.
// The shift must be at least 3 for a byte to fit in five bits: 255 >> 3 = 31.
uint16_t ConvertShifted(uint32_t colour, int shift) {
    const int r = static_cast<int>(colour & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
              b = static_cast<int>((colour >> 16) & 0xFF);
    return Pack5(r >> shift, g >> shift, b >> shift);
}
uint16_t ColourToPixel(uint32_t colour) { return ConvertShifted(colour, 3); }
uint16_t HalfColourToPixel(uint32_t colour) { return ConvertShifted(colour, 4); }
uint16_t QuarterColourToPixel(uint32_t colour) { return ConvertShifted(colour, 5); }
uint16_t GlowColourToPixel(uint32_t colour) { return ConvertShifted(colour, 7); }

// Per channel min(31, a + b), one channel at a time.
uint16_t AddPixels(uint16_t a, uint16_t b) {
    // Unpacking drops bit 15 of both inputs, so the sum has its top bit clear even over a random
    // background.
    return Pack5(std::min(31, Red5(a) + Red5(b)), std::min(31, Green5(a) + Green5(b)),
                 std::min(31, Blue5(a) + Blue5(b)));
}

// The pixel operations of the line and dot templates. Both change pixels only through t.Store, so
// whatever the reference routines leave in the bookkeeping maps comes from there. They keep a
// reference to the target, which must outlive them.
struct WritePixel {
    const RasterTarget& t;
    void operator()(uint16_t& p, uint16_t c) const { t.Store(p, c); }
};
struct AddPixel {
    const RasterTarget& t;
    // Reads the pixel's present value, so putting the same pixel twice adds the colour twice. The
    // drawing code has to visit each pixel once in this mode.
    void operator()(uint16_t& p, uint16_t c) const { t.Store(p, AddPixels(p, c)); }
};

// A line turned so that it runs downwards: y0 <= y1, dy and adx are never negative, and xstep is
// the horizontal direction, 1 or -1.
struct LineFrame {
    int x0, y0, x1, y1;
    int xstep, adx, dy;
};

LineFrame MakeFrame(int x0, int y0, int x1, int y1) {
    // Drawing from the top makes a line and its reverse cover the same pixels: (3, 1) to (0, 0)
    // becomes (0, 0) to (3, 1) with xstep 1. A horizontal line is not swapped, so its x0 may still
    // be the right end.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0;
    return {x0, y0, x1, y1, dx >= 0 ? 1 : -1, std::abs(dx), y1 - y0};
}

// Draws horizontal, vertical and exactly diagonal lines in full colour, both ends included, and
// returns true when the line is finished. The anti-aliased routines use it too, so these lines get
// no side pixels. After false, adx and dy are both nonzero and differ, which the step division and
// the choice of major axis rely on.
template <typename Put>
bool DrawSpecialCase(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put) {
    // A single point also lands here: dy is 0 and both ends share a column, so the loop puts one
    // pixel.
    if (f.dy == 0) {
        const int from = std::min(f.x0, f.x1), to = std::max(f.x0, f.x1);
        uint16_t* row = &PixelAt(t, 0, f.y0);
        for (int x = from; x <= to; ++x) put(row[x], c5);
        return true;
    }
    if (f.adx == 0) {
        for (int y = f.y0; y <= f.y1; ++y) put(PixelAt(t, f.x0, y), c5);
        return true;
    }
    if (f.adx == f.dy) {
        int x = f.x0;
        for (int y = f.y0; y <= f.y1; ++y, x += f.xstep) put(PixelAt(t, x, y), c5);
        return true;
    }
    return false;
}

// The slope as a fraction of 65536, rounded down. Callers pass the shorter extent as minor, so the
// result stays below 65536 and the minor coordinate moves at most one pixel per step. The 64-bit
// shift keeps large extents from overflowing.
uint32_t DdaStep(int minor, int major) {
    return static_cast<uint32_t>((static_cast<int64_t>(minor) << 16) / major);
}

// Steps along the longer axis and puts one pixel per step from the first endpoint up to, but not
// including, the last, which the caller draws. With skipFirst the first endpoint is left to the
// caller as well.
template <typename Put>
void DrawPlainInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put,
                       bool skipFirst) {
    int x = f.x0, y = f.y0;
    uint32_t acc = 0;
    if (f.dy > f.adx) {
        const uint32_t step = DdaStep(f.adx, f.dy);
        for (int i = 0; i < f.dy; ++i) {
            if (i > 0 || !skipFirst) put(PixelAt(t, x, y), c5);
            const uint32_t old = acc;
            acc += step;
            // Read as signed 16-bit numbers, the fraction falls when it passes 32768 and rises
            // when it wraps through 65536. The minor coordinate thus moves at the half-way point,
            // which rounds to the nearest pixel instead of down.
            if (static_cast<int16_t>(acc & 0xFFFF) <= static_cast<int16_t>(old & 0xFFFF))
                x += f.xstep;
            y += 1;
        }
    } else {
        const uint32_t step = DdaStep(f.dy, f.adx);
        for (int i = 0; i < f.adx; ++i) {
            if (i > 0 || !skipFirst) put(PixelAt(t, x, y), c5);
            const uint32_t old = acc;
            acc += step;
            // For (0, 0) to (4, 3) the step is 49152. The signed fractions run 0, -16384, -32768,
            // 16384, 0, and y moves on every step but the third, giving rows 0, 1, 2, 2 and 3.
            if (static_cast<int16_t>(acc & 0xFFFF) <= static_cast<int16_t>(old & 0xFFFF))
                y += 1;
            x += f.xstep;
        }
    }
}

// Puts two pixels per step, one on each side of the ideal line, for the points strictly between
// the endpoints. It moves before it draws, and runs one step fewer than the longer extent, so
// neither endpoint is touched again and the same loop serves both writing and adding.
template <typename Put>
void DrawAntiAliasedInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put) {
    int x = f.x0, y = f.y0;
    uint32_t acc = 0;
    if (f.dy > f.adx) {
        const uint32_t step = DdaStep(f.adx, f.dy);
        for (int i = 0; i < f.dy - 1; ++i) {
            const uint32_t old = acc;
            acc += step;
            // The comparison is unsigned here, unlike in the plain line: x moves only when the
            // fraction wraps. The main pixel is therefore the position rounded down, and the side
            // pixel the next one over.
            if ((acc & 0xFFFF) <= (old & 0xFFFF)) x += f.xstep;
            y += 1;
            const int w = static_cast<int>((acc & 0xFFFF) >> 12);
            put(PixelAt(t, x, y), ShiftChannels(c5, -w));
            put(PixelAt(t, x + f.xstep, y), ShiftChannels(c5, w - 20));
        }
    } else {
        const uint32_t step = DdaStep(f.dy, f.adx);
        for (int i = 0; i < f.adx - 1; ++i) {
            const uint32_t old = acc;
            acc += step;
            if ((acc & 0xFFFF) <= (old & 0xFFFF)) y += 1;
            x += f.xstep;
            // The top four bits of the fraction, 0 to 15. The further the line is past the main
            // pixel, the darker that gets and the brighter the side pixel. For white from (0, 0)
            // to (4, 3), the first step has w = 12, giving 31 - 12 = 19 and 31 + 12 - 20 = 23.
            // After the wrap w is 8, giving 23 and 19.
            const int w = static_cast<int>((acc & 0xFFFF) >> 12);
            put(PixelAt(t, x, y), ShiftChannels(c5, -w));
            // The frame always runs downwards, so the side pixel is the row below. Before the last
            // step y is still less than y1, which keeps y + 1 inside the line's bounding box.
            put(PixelAt(t, x, y + 1), ShiftChannels(c5, w - 20));
        }
    }
}

template <typename Put>
void DrawPlainLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                   Put put, bool skipFirst) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    // This has to come first: the special cases have already drawn their endpoints, and adding
    // them again would brighten them twice.
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(PixelAt(t, f.x0, f.y0), c5);
    put(PixelAt(t, f.x1, f.y1), c5);
    // The interior loop begins on the first endpoint, which was put just above. Adding must skip
    // it there, while writing the same value again changes nothing.
    DrawPlainInterior(t, f, c5, put, skipFirst);
}

template <typename Put>
void DrawAntiAliasedLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                         Put put) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(PixelAt(t, f.x0, f.y0), c5);
    put(PixelAt(t, f.x1, f.y1), c5);
    DrawAntiAliasedInterior(t, f, c5, put);
}

// Full colour in the centre, half on the four direct neighbours and a quarter on the corners. The
// dot needs one pixel of room on every side.
template <typename Put>
void DrawNinePixelDot(const RasterTarget& t, int x, int y, uint32_t colour, Put put) {
    const uint16_t full = ColourToPixel(colour);
    const uint16_t half = HalfColourToPixel(colour);
    const uint16_t quarter = QuarterColourToPixel(colour);
    put(PixelAt(t, x - 1, y - 1), quarter);
    put(PixelAt(t, x, y - 1), half);
    put(PixelAt(t, x + 1, y - 1), quarter);
    put(PixelAt(t, x - 1, y), half);
    put(PixelAt(t, x, y), full);
    put(PixelAt(t, x + 1, y), half);
    put(PixelAt(t, x - 1, y + 1), quarter);
    put(PixelAt(t, x, y + 1), half);
    put(PixelAt(t, x + 1, y + 1), quarter);
}

void DrawLineNormal(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
    DrawPlainLine(t, x0, y0, x1, y1, colour, WritePixel{t}, false);
}
void DrawLineTranslucent(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
    DrawPlainLine(t, x0, y0, x1, y1, colour, AddPixel{t}, true);
}
void DrawLineAntiAliased(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
    DrawAntiAliasedLine(t, x0, y0, x1, y1, colour, WritePixel{t});
}
void DrawLineAntiAliasedTranslucent(const RasterTarget& t, int x0, int y0, int x1, int y1,
                                    uint32_t colour) {
    DrawAntiAliasedLine(t, x0, y0, x1, y1, colour, AddPixel{t});
}

void DrawDotNormal(const RasterTarget& t, int x, int y, uint32_t colour) {
    t.Store(PixelAt(t, x, y), ColourToPixel(colour));
}
// Reaches one pixel left and one up, so x and y must be at least 1.
void DrawDotEnlarged(const RasterTarget& t, int x, int y, uint32_t colour) {
    const uint16_t c5 = ColourToPixel(colour);
    t.Store(PixelAt(t, x - 1, y), c5);
    t.Store(PixelAt(t, x, y - 1), c5);
    t.Store(PixelAt(t, x, y), c5);
}
void DrawDotAntiAliased(const RasterTarget& t, int x, int y, uint32_t colour) {
    DrawNinePixelDot(t, x, y, colour, WritePixel{t});
}
void DrawDotAntiAliasedTranslucent(const RasterTarget& t, int x, int y, uint32_t colour) {
    DrawNinePixelDot(t, x, y, colour, AddPixel{t});
}

// The glow mask as r + 1 rows of r entries.
struct GlowMask {
    // Both the number of columns and the distance between rows in entries.
    int radius = 0;
    std::vector<uint8_t> entries;
    bool IsSet(int row, int column) const {
        return entries[static_cast<size_t>(row) * radius + column] != 0;
    }
};

// Fills a disc about radius pixels across. It walks an eighth of a circle of that radius with
// whole-number arithmetic, halves the coordinates, and mirrors each point into four horizontal
// runs around row and column c. A negative radius is treated as 0 and gives an empty mask.
GlowMask BuildGlowMask(int radius) {
    GlowMask mask;
    const int r = std::max(radius, 0);
    mask.radius = r;
    // The extra row is for even radii, where c + hy can equal r: for radius 6, 3 + 3 = 6.
    mask.entries.assign(static_cast<size_t>(r + 1) * static_cast<size_t>(r), 0);
    if (r == 0) return mask;
    const int c = r >> 1;
    // Both ends are inclusive and clipped to the mask. A run whose end lies before its start sets
    // nothing, as happens for hx = 0.
    auto setRun = [&](int row, int from, int to) {
        if (row < 0 || row > r) return;
        for (int col = std::max(from, 0); col <= std::min(to, r - 1); ++col)
            mask.entries[static_cast<size_t>(row) * r + col] = 1;
    };
    int x = 0, y = r, d = -r;
    while (x <= y) {
        // An odd x halves to the same hx as the even one before it, so only even values draw.
        if ((x & 1) == 0) {
            const int hx = x >> 1, hy = y >> 1;
            // Each run is 2 * hx or 2 * hy columns wide, centred on the boundary before column c.
            // For radius 6 at x = 2, hx is 1 and hy is 3: rows 0 and 6 get columns 2 to 3, and
            // rows 2 and 4 get columns 0 to 5.
            setRun(c + hy, c - hx, c + hx - 1);
            setRun(c - hy, c - hx, c + hx - 1);
            setRun(c + hx, c - hy, c + hy - 1);
            setRun(c - hx, c - hy, c + hy - 1);
        }
        d += x;
        x += 1;
        // d tracks how far the walk has strayed from the circle. Once it is no longer negative, y
        // comes in by one and d drops by the old y, so the subtraction must precede the decrement.
        if (d >= 0) {
            d -= y;
            y -= 1;
        }
    }
    return mask;
}

void DrawDotGlowing(const RasterTarget& t, const GlowMask& mask, int x, int y, uint32_t colour) {
    const int r = mask.radius;
    // The margin is the whole radius although the mask reaches only about half of it from the
    // centre. A dot too near an edge is dropped entirely, centre included.
    if (x < r || y < r || x > t.frameWidth - r || y > t.frameHeight - r) return;
    const uint16_t glow = GlowColourToPixel(colour);
    const int half = r >> 1;
    for (int j = 0; j < r; ++j) {
        // Mask entry (0, 0) lies half a radius up and left of the dot.
        uint16_t* row = &PixelAt(t, x - half, y + j - half);
        for (int i = 0; i < r; ++i)
            if (mask.IsSet(j, i)) t.Store(row[i], AddPixels(row[i], glow));
    }
    // Drawn last so that the centre replaces the glow. The name is qualified because the
    // RasterTarget argument also brings display's function of the same name into the lookup, which
    // would make the call ambiguous.
    reference::DrawDotEnlarged(t, x, y, colour);
}

}  // namespace reference

namespace {

// A frame buffer with the renderer's three bookkeeping bit maps, drawn
// into either wholly or (as a vector that stayed is drawn again) only at
// the pixels marked changed.
struct BookkeptFrame {
    int width, height;
    std::vector<uint16_t> pixels;
    // Must stay declared ahead of the maps: members are initialised in declaration order, and the
    // maps take their sizes from tiles. In the same way, drawnWords takes its size from
    // changedWords.
    platform::PixelTiles tiles;
    // The changed and drawn maps side by side, as RasterTarget has them.
    std::vector<uint64_t> marks, changedWords, drawnWords;
    bool onlyChanged = false;

    BookkeptFrame(int w, int h)
        : width(w),
          height(h),
          pixels(static_cast<size_t>(w) * h),
          tiles(w, h),
          marks(2 * tiles.Words()),
          changedWords(tiles.SummaryWords()),
          drawnWords(changedWords.size()) {}
    // The even entries of marks hold the changed bits and the odd ones the drawn bits.
    uint64_t& Changed(size_t word) { return marks[2 * word]; }
    // The target points into this frame's own vectors, so it is built anew for each drawing call
    // and must not outlive the frame.
    RasterTarget Target() {
        RasterTarget t{pixels.data(), width,       height,       &tiles,
                       marks.data(),  changedWords.data(), drawnWords.data()};
        t.onlyDirty = onlyChanged;
        return t;
    }
    // Compares the pixels and all the maps, so a routine that draws correctly but marks the wrong
    // words still fails. The tests use !=, which C++20 derives from this operator.
    bool operator==(const BookkeptFrame& other) const {
        return width == other.width && height == other.height && pixels == other.pixels &&
               marks == other.marks && changedWords == other.changedWords &&
               drawnWords == other.drawnWords;
    }
};

// Random pixels (all sixteen bits, so a stray top bit is handled the same
// too) and, the same in both frames, cleared bit maps or, for drawing only
// the changed pixels, about a quarter of the pixels marked changed.
void FillAlike(std::mt19937& rng, BookkeptFrame& a, BookkeptFrame& b) {
    // One 32-bit random number fills two pixels. The test frames have an odd number of pixels, so
    // the last one has no partner and needs the check below.
    for (size_t i = 0; i < a.pixels.size(); i += 2) {
        const uint32_t bits = rng();
        a.pixels[i] = static_cast<uint16_t>(bits);
        if (i + 1 < a.pixels.size()) a.pixels[i + 1] = static_cast<uint16_t>(bits >> 16);
    }
    // Some saturated and some black areas, where additions clip.
    const size_t from = rng() % a.pixels.size();
    // At most 399 pixels, cut short at the end of the buffer.
    const size_t count = std::min<size_t>(rng() % 400, a.pixels.size() - from);
    std::fill_n(a.pixels.begin() + from, count, (rng() & 1) ? 0x7FFF : 0);
    std::fill(a.marks.begin(), a.marks.end(), 0);
    std::fill(a.changedWords.begin(), a.changedWords.end(), 0);
    std::fill(a.drawnWords.begin(), a.drawnWords.end(), 0);
    a.onlyChanged = rng() % 3 == 0;
    if (a.onlyChanged) {
        auto random64 = [&rng] { return (uint64_t{rng()} << 32) | rng(); };
        // Some words wholly clear or set, the rest a quarter of their bits;
        // in half the frames most words are clear, as where little changed.
        const int clearEighths = rng() % 2 == 0 ? 6 : 1;
        for (size_t word = 0; word < a.tiles.Words(); ++word) {
            const int kind = static_cast<int>(rng() % 8);
            // Of eight kinds, the first clearEighths leave the word clear, the next sets it fully
            // and the rest are random. Each bit of the AND of two random words is set with a
            // chance of one in four.
            a.Changed(word) = kind < clearEighths    ? 0
                              : kind == clearEighths ? ~uint64_t{0}
                                                     : random64() & random64();
            // The summary has one bit per word of changed marks and must agree with them: word 70
            // sets bit 6 of changedWords[1].
            if (a.Changed(word)) a.changedWords[word >> 6] |= uint64_t{1} << (word & 63);
        }
    }
    // Copied rather than filled a second time, because the generator has moved on and would give
    // different contents.
    b = a;
}

// Colours: random, plus the extremes (black, white, single channels, and
// colours just below and above the channel cut points).
uint32_t RandomColour(std::mt19937& rng) {
    // 0x07 and 0x08 fall on either side of level 1 at full brightness, 0x7F and 0x80 on either
    // side of it in the glow. 0xA0 becomes level 20, which the largest side-pixel darkening takes
    // exactly to 0.
    static const uint32_t kSpecial[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                        0x070707, 0x080808, 0x7F7F7F, 0x808080, 0xA0A0A0};
    if (rng() % 4 == 0) return kSpecial[rng() % std::size(kSpecial)];
    return rng() & 0xFFFFFF;
}

struct LineEnds {
    int x0, y0, x1, y1;
};

// Endpoints within columns 1..width-1 and rows 1..height-1, mostly short
// lines as in a game picture, with the straight and diagonal special cases
// and lines across the whole buffer mixed in.
LineEnds RandomLine(std::mt19937& rng, int width, int height) {
    // Both limits are included.
    auto coord = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
    const int x0 = coord(1, width - 1), y0 = coord(1, height - 1);
    const int kind = static_cast<int>(rng() % 10);
    // Half the lines reach up to 16 pixels in each direction, three in ten up to 64, and the rest
    // up to the longer side of the frame.
    const int reach = kind < 5 ? 16 : kind < 8 ? 64 : std::max(width, height);
    int dx = coord(-reach, reach), dy = coord(-reach, reach);
    switch (rng() % 8) {
        case 0: dy = 0; break;                            // horizontal
        case 1: dx = 0; break;                            // vertical
        case 2: dy = (rng() & 1) ? dx : -dx; break;       // diagonal
        case 3: dy = dx + ((rng() & 1) ? 1 : -1); break;  // next to a diagonal
        default: break;
    }
    // Clamping happens after the shape is chosen, so a diagonal that would leave the frame may end
    // up as an ordinary sloped line.
    return {x0, y0, std::clamp(x0 + dx, 1, width - 1), std::clamp(y0 + dy, 1, height - 1)};
}

using LineRoutine = void (*)(const RasterTarget&, int, int, int, int, uint32_t);

}  // namespace

TEST(RasteriserEquivalence, LinesMatchTheFirstRoutinesOnRandomInput) {
    struct Routine {
        const char* name;
        LineRoutine tuned, first;
    };
    const Routine routines[] = {
        {"Normal", DrawLineNormal, reference::DrawLineNormal},
        {"AntiAliased", DrawLineAntiAliased, reference::DrawLineAntiAliased},
        {"Translucent", DrawLineTranslucent, reference::DrawLineTranslucent},
        {"AntiAliasedTranslucent", DrawLineAntiAliasedTranslucent,
         reference::DrawLineAntiAliasedTranslucent},
    };
    // The fixed seed gives the same lines in every run, so a reported failure can be repeated.
    std::mt19937 rng(20261218);
    // An odd width, so rows do not start on bit-map word boundaries.
    BookkeptFrame tuned(157, 99), first(157, 99);
    for (const Routine& routine : routines) {
        SCOPED_TRACE(routine.name);
        for (int n = 0; n < 4000; ++n) {
            // Frames are refilled only every 24 lines. In between, lines are drawn over earlier
            // ones and over the marks those left behind.
            if (n % 24 == 0) FillAlike(rng, tuned, first);
            const LineEnds e = RandomLine(rng, tuned.width, tuned.height);
            const uint32_t colour = RandomColour(rng);
            routine.tuned(tuned.Target(), e.x0, e.y0, e.x1, e.y1, colour);
            routine.first(first.Target(), e.x0, e.y0, e.x1, e.y1, colour);
            if (tuned != first) {
                ADD_FAILURE() << "line " << n << " from " << e.x0 << "," << e.y0 << " to " << e.x1
                              << "," << e.y1 << " colour " << std::hex << colour;
                // The frames stay different after a mismatch, so going on would report the same
                // fault again for the following lines.
                return;
            }
        }
    }
}

TEST(RasteriserEquivalence, DotsMatchTheFirstRoutinesOnRandomInput) {
    using DotRoutine = void (*)(const RasterTarget&, int, int, uint32_t);
    struct Routine {
        const char* name;
        DotRoutine tuned, first;
    };
    const Routine routines[] = {
        {"Normal", DrawDotNormal, reference::DrawDotNormal},
        {"Enlarged", DrawDotEnlarged, reference::DrawDotEnlarged},
        {"AntiAliased", DrawDotAntiAliased, reference::DrawDotAntiAliased},
        {"AntiAliasedTranslucent", DrawDotAntiAliasedTranslucent,
         reference::DrawDotAntiAliasedTranslucent},
    };
    std::mt19937 rng(1980);
    BookkeptFrame tuned(61, 47), first(61, 47);
    for (const Routine& routine : routines) {
        SCOPED_TRACE(routine.name);
        for (int n = 0; n < 2000; ++n) {
            if (n % 20 == 0) FillAlike(rng, tuned, first);
            // Gives columns 2 to width - 2, which leaves room on both sides for the neighbours of
            // a nine-pixel dot.
            const int x = 2 + static_cast<int>(rng() % (tuned.width - 3));
            const int y = 2 + static_cast<int>(rng() % (tuned.height - 3));
            const uint32_t colour = RandomColour(rng);
            routine.tuned(tuned.Target(), x, y, colour);
            routine.first(first.Target(), x, y, colour);
            if (tuned != first) {
                ADD_FAILURE() << "dot " << n << " at " << x << "," << y << " colour " << std::hex
                              << colour;
                return;
            }
        }
    }
}

TEST(RasteriserEquivalence, GlowMaskAndGlowingDotMatchTheFirstRoutines) {
    std::mt19937 rng(1981);
    BookkeptFrame tuned(97, 83), first(97, 83);
    for (int radius = 0; radius <= 40; ++radius) {
        SCOPED_TRACE(radius);
        CGlowMask mask;
        mask.Build(radius);
        const reference::GlowMask firstMask = reference::BuildGlowMask(radius);
        ASSERT_EQ(mask.Radius(), firstMask.radius);
        // Row radius is compared as well, although glowing dots do not read it. For radius 0 the
        // inner loop is empty.
        for (int j = 0; j <= radius; ++j)
            for (int i = 0; i < radius; ++i)
                ASSERT_EQ(mask.IsSet(j, i), firstMask.IsSet(j, i)) << j << "," << i;
        // Larger radii have only their masks compared. At 40 the margin would leave just rows 40
        // to 43 of the 83 for a dot.
        if (radius > 30) continue;
        // Positions over the whole area the renderer may pass (2..size-2),
        // so the margin test rejects some of them.
        for (int n = 0; n < 120; ++n) {
            if (n % 10 == 0) FillAlike(rng, tuned, first);
            const int x = 2 + static_cast<int>(rng() % (tuned.width - 3));
            const int y = 2 + static_cast<int>(rng() % (tuned.height - 3));
            const uint32_t colour = RandomColour(rng);
            DrawDotGlowing(tuned.Target(), mask, x, y, colour);
            reference::DrawDotGlowing(first.Target(), firstMask, x, y, colour);
            if (tuned != first) {
                ADD_FAILURE() << "dot " << n << " at " << x << "," << y << " colour " << std::hex
                              << colour;
                return;
            }
        }
    }
}
