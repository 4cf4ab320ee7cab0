// The nine rasterisers and the glow mask, pixel for pixel.
#include "display/rasterisers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "display_test_support.h"

using namespace display;
using display_test::Canvas;
using display_test::Grey5;

namespace {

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
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
        EXPECT_EQ(lit, expected);
        for (auto [x, y] : lit) EXPECT_EQ(canvas.At(x, y), 0x7FFF);
    }
}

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
    const Expect expected[] = {{0, 0, 31}, {3, 1, 31}, {1, 0, 26}, {1, 1, 16}, {2, 0, 21}, {2, 1, 21}};
    for (const Expect& e : expected) EXPECT_EQ(canvas.At(e.x, e.y), Grey5(e.level)) << e.x << "," << e.y;
    EXPECT_EQ(canvas.Lit().size(), 6u);
}

TEST(LineAntiAliased, SidePixelsOfADarkColourStayBlack) {
    Canvas canvas(40, 40, 0x7FFF);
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
    EXPECT_EQ(canvas.At(2, 2), 31 << 10);
    EXPECT_EQ(canvas.At(12, 5), 31 << 10);

    // On black, a colour of 1 per channel shows 1 everywhere: each pixel,
    // the start point included, is added exactly once.
    const uint32_t one = 0x080808;
    struct Case {
        int x0, y0, x1, y1;
    };
    const Case cases[] = {{2, 2, 12, 5}, {12, 5, 2, 2}, {3, 2, 6, 15}, {2, 9, 15, 9}, {4, 2, 4, 9}, {2, 2, 9, 9}};
    for (const Case& c : cases) {
        Canvas line(20, 20);
        DrawLineTranslucent(line.Target(), c.x0, c.y0, c.x1, c.y1, one);
        Canvas plain(20, 20);
        DrawLineNormal(plain.Target(), c.x0, c.y0, c.x1, c.y1, one);
        EXPECT_EQ(line.pixels, plain.pixels) << c.x0 << "," << c.y0;
    }
}

TEST(LineAntiAliasedTranslucent, AddsTheSameWeightsOnce) {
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
    EXPECT_EQ(full, (31 << 10) | (24 << 5) | 16);
    EXPECT_EQ(half, (15 << 10) | (12 << 5) | 8);
    EXPECT_EQ(quarter, (7 << 10) | (6 << 5) | 4);

    Canvas normal(8, 8);
    DrawDotNormal(normal.Target(), 4, 4, colour);
    EXPECT_EQ(normal.Lit(), (Pixels{{4, 4}}));

    Canvas enlarged(8, 8);
    DrawDotEnlarged(enlarged.Target(), 4, 4, colour);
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
    CGlowMask tiny;
    tiny.Build(1);
    EXPECT_FALSE(tiny.IsSet(0, 0));
    for (int r = 2; r <= 40; ++r) {
        CGlowMask mask;
        mask.Build(r);
        EXPECT_EQ(mask.Radius(), r);
        int set = 0;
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
    const uint16_t glow = GlowColourToPixel(0xFF8000);
    EXPECT_EQ(glow, (0 << 10) | (1 << 5) | 1);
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
    DrawDotGlowing(canvas.Target(), mask, 9, 20, kWhite);
    DrawDotGlowing(canvas.Target(), mask, 20, 9, kWhite);
    DrawDotGlowing(canvas.Target(), mask, 31, 20, kWhite);
    EXPECT_TRUE(canvas.Lit().empty());
    DrawDotGlowing(canvas.Target(), mask, 30, 30, kWhite);
    EXPECT_FALSE(canvas.Lit().empty());

    CGlowMask none;
    none.Build(0);
    Canvas small(8, 8);
    DrawDotGlowing(small.Target(), none, 4, 4, kWhite);
    EXPECT_EQ(small.Lit(), (Pixels{{4, 3}, {3, 4}, {4, 4}}));
}
