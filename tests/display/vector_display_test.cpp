// The display object: lists, lookup table, layout, mapping, clipping and the
// incremental render with its erase and present rules.
#include "display/vector_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <tuple>

#include "display_test_support.h"
#include "platform/surface.h"

using namespace display;
using display_test::CListDisplay;
using platform::CWindowSurface;
using platform::SurfaceRect;

namespace {

class RenderTest : public display_test::SettingsFixture {
protected:
    // A DVG-sized display (1024 x 768 virtual) on a window of the given size.
    void Make(int width, int height, float size = 1.0f) {
        window = std::make_unique<CWindowSurface>(16, width, height);
        ASSERT_TRUE(d.Create(memory.data(), window.get(), {0, 0, width, height}, 1024, 768));
        d.SetSize(size, size);
        d.SetOffset(0, 0);
        ASSERT_TRUE(d.Layout({0, 0, width, height}));
        d.SetBackdrop(false, "");
        window->ClearChanges();
    }
    void Frame(std::vector<CListDisplay::Vector> vectors) {
        d.next = std::move(vectors);
        d.RunVectorGenerator();
        d.Render();
    }
    uint16_t FramePixel(int x, int y) const { return d.Frame().Row(y)[x]; }
    int LitInFrame() const {
        const auto& f = d.Frame();
        return static_cast<int>(std::count_if(f.Pixels(), f.Pixels() + f.Width() * f.Height(),
                                              [](uint16_t p) { return p != 0; }));
    }

    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    std::unique_ptr<CWindowSurface> window;
    CListDisplay d;
};

}  // namespace

TEST(LookupSlot, HashOfTheEndpoints) {
    struct Case {
        int x0, y0, x1, y1, slot;
    };
    // Worked by hand from the hash: t = (x0 ^ y0) & 0xFFFF, bytes swapped,
    // XOR x1, spread, XOR 2 * y1, modulo 8191.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 0, (((0x100 & 0xFF) << 9) | ((0x100 >> 7) & 0x1FE)) % 8191},  // = 2
        {0, 0, 3, 0, (3 << 9) % 8191},
        {0, 0, 0, 5, 10},
        {-1, 0, 0, 0, static_cast<int>(((0xFFu << 9) | ((0xFFFFu >> 7) & 0x1FE)) % 8191u)},
    };
    for (const Case& c : cases) EXPECT_EQ(LookupSlot(c.x0, c.y0, c.x1, c.y1), c.slot);
    // Negative end coordinates use all 32 bits.
    const uint32_t u = 0xFFFFFFFFu;  // t = 0, XOR x1 = -1
    const uint32_t h = (((u & 0xFF) << 9) | ((u >> 7) & 0x1FE)) ^ (2u * 7u);
    EXPECT_EQ(LookupSlot(0, 0, -1, 7), static_cast<int>(h % 8191u));
    // With the other coordinates 0 the hash is 2 * y1: the modulo around
    // each multiple of 8191 and at the ends of the range.
    std::vector<int> ys = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -1};
    for (int64_t k = 0; k <= 2 * 262144; k += 997)
        for (int d = -2; d <= 2; ++d) ys.push_back(static_cast<int>((k * 8191 + d) / 2));
    for (const int y1 : ys)
        EXPECT_EQ(LookupSlot(0, 0, 0, y1), static_cast<int>((2u * static_cast<uint32_t>(y1)) % 8191u))
            << y1;
}

TEST_F(RenderTest, LayoutRoundsTheWidthUpToEvenAndComputesTheScales) {
    Make(641, 480, 0.95f);
    EXPECT_EQ(d.FrameWidth(), 642);
    EXPECT_EQ(d.Frame().Width(), 642);
    EXPECT_EQ(d.FrameHeight(), 480);
    EXPECT_EQ(d.ClipMaxX(), 641);
    EXPECT_EQ(d.ClipMaxY(), 479);

    Make(1024, 768, 0.95f);
    EXPECT_FLOAT_EQ(d.ScaleX(), 0.95f);
    d.SetSize(1.0f, 1.0f);
    d.Layout({0, 0, 1024, 768});
    EXPECT_FLOAT_EQ(d.ScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(d.PixelOffsetX(), 512.0f);
    d.SetOffset(10, -20);
    d.Layout({0, 0, 1024, 768});
    EXPECT_FLOAT_EQ(d.PixelOffsetX(), 522.0f);
    EXPECT_FLOAT_EQ(d.PixelOffsetY(), 364.0f);
    EXPECT_EQ(d.MapX(-512), 10);
    EXPECT_EQ(d.MapY(0), 364);
}

TEST_F(RenderTest, GlowRadiusFollowsTheSettingAndTheSmallerScale) {
    core::g_appSettings.dotGlowRadius = 13;
    Make(512, 768);  // kx = 0.5, ky = 1
    EXPECT_EQ(d.GlowMask().Radius(), 13);
    core::g_appSettings.dotGlowRadius = 1000;  // a damaged settings file: held at 20
    d.Layout({0, 0, 512, 768});
    EXPECT_EQ(d.GlowMask().Radius(), 20);
}

TEST_F(RenderTest, MappingTruncatesTowardsZeroTwice) {
    Make(1000, 700, 0.95f);  // scale 0.927734 x, 0.865885 y
    const float s = 0.95f * 1000.0f / 1024.0f;
    for (int v : {-600, -513, -1, 0, 1, 37, 511, 2000}) {
        const int expected = static_cast<int>(static_cast<float>(static_cast<int>(v * s)) + 500.0f);
        EXPECT_EQ(d.MapX(v), expected) << v;
    }
}

TEST_F(RenderTest, ClipsAWideLineToRow384) {
    Make(1024, 768);
    Frame({{-2000, 0, 2000, 0, 15}});
    for (int x = 0; x < 1024; ++x) EXPECT_EQ(FramePixel(x, 384) != 0, x >= 1 && x <= 1023) << x;
    EXPECT_EQ(LitInFrame(), 1023);
}

TEST_F(RenderTest, ClippingTableOnMappedEndpoints) {
    Make(100, 80);  // clip 1..99 x 1..79
    struct Case {
        int sx, sy, ex, ey;
        bool inside;
        int csx, csy, cex, cey;
    };
    const Case cases[] = {
        {10, 10, 50, 50, true, 10, 10, 50, 50},
        {99, 5, 99, 70, false},            // on the right edge line
        {1, 5, 1, 70, false},              // on the left edge line
        {5, 79, 90, 79, false},            // on the bottom edge line
        {-50, 40, 150, 40, true, 1, 40, 99, 40},
        {50, -10, 50, 200, true, 50, 1, 50, 79},
        {150, 10, 120, 70, false},
        {50, 40, 150, 60, true, 50, 40, 99, 49},  // 20/100*49 + 40 = 49.8 -> 49
    };
    for (const Case& c : cases) {
        int sx = c.sx, sy = c.sy, ex = c.ex, ey = c.ey;
        EXPECT_EQ(d.ClipLine(sx, sy, ex, ey), c.inside) << c.sx << "," << c.sy;
        if (c.inside) {
            EXPECT_EQ(sx, c.csx);
            EXPECT_EQ(sy, c.csy);
            EXPECT_EQ(ex, c.cex);
            EXPECT_EQ(ey, c.cey);
        }
    }
}

TEST_F(RenderTest, DotsOnTheOuterColumnsAreNotDrawnAndLoseTheirValue) {
    core::g_appSettings.dotQuality = 0;
    Make(1024, 768);
    Frame({{-511, 0, -511, 0, 15}, {511, 0, 511, 0, 15}, {510, 0, 510, 0, 15}, {-510, 0, -510, 0, 15}});
    EXPECT_EQ(FramePixel(1, 384), 0);
    EXPECT_EQ(FramePixel(1023, 384), 0);
    EXPECT_NE(FramePixel(1022, 384), 0);
    EXPECT_NE(FramePixel(2, 384), 0);
    EXPECT_EQ(d.CurrentList()[0].value, 0);
    EXPECT_EQ(d.CurrentList()[1].value, 0);
    EXPECT_EQ(d.CurrentList()[2].value, 15);
}

TEST_F(RenderTest, DrawsWithThePaletteEntryOfTheValue) {
    Make(1024, 768);
    Palette p{};
    p[3] = 0x0000FF;
    p[9] = 0x00FF00;
    d.SetPalette(p);
    Frame({{-100, -100, 100, -100, 3}, {-100, 100, 100, 100, 9}, {-100, 0, 100, 0, 0}});
    EXPECT_EQ(FramePixel(512, 284), 0x7C00);
    EXPECT_EQ(FramePixel(512, 484), 0x03E0);
    EXPECT_EQ(FramePixel(512, 384), 0);  // value 0 is never drawn
}

TEST_F(RenderTest, AnOutOfRangeVectorQualityIsResetToNormal) {
    Make(256, 256);
    core::g_appSettings.vectorQuality = 5;
    Frame({{0, 0, 10, 3, 15}});
    EXPECT_EQ(core::g_appSettings.vectorQuality.load(), 0);
}

TEST_F(RenderTest, UnchangedVectorsStayInNormalModeAndAreErasedInTranslucentMode) {
    struct Case {
        int vectorQuality;
        bool erasesUnchanged;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.vectorQuality);
        core::g_appSettings.vectorQuality = c.vectorQuality;
        Make(1024, 768);
        Palette p{};
        p[1] = 0x080808;  // one unit per channel: a second addition would show as 2
        p[15] = 0xFFFFFF;
        d.SetPalette(p);
        Frame({{-100, -50, 100, 50, 1}, {-300, -300, -200, -300, 15}});
        window->ClearChanges();
        Frame({{-100, -50, 100, 50, 1}});
        // The vanished line is erased in every mode.
        EXPECT_EQ(FramePixel(262, 84), 0);
        // The unchanged line shows its colour once: in translucent mode it was
        // erased and added again, otherwise left or drawn over itself.
        EXPECT_EQ(FramePixel(412, 334), display_test::Grey5(1));
        EXPECT_EQ(FramePixel(612, 434), display_test::Grey5(1));
        // Presented: the current line's box, and the erased boxes.
        const auto changed = window->PendingChanges();
        const SurfaceRect current{412, 334, 201, 101};
        EXPECT_NE(std::find(changed.begin(), changed.end(), current), changed.end());
        EXPECT_EQ(changed.size(), c.erasesUnchanged ? 3u : 2u);
    }
}

TEST_F(RenderTest, AdditiveDotsAreErasedEveryFrame) {
    struct Case {
        int dotQuality;
        bool erased;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.dotQuality);
        core::g_appSettings.dotQuality = c.dotQuality;
        Make(1024, 768);
        Frame({{0, 0, 0, 0, 15}});
        d.next = {{0, 0, 0, 0, 15}};
        d.RunVectorGenerator();
        window->ClearChanges();
        d.Render();
        EXPECT_EQ(window->PendingChanges().size(), c.erased ? 2u : 1u);
        // A glowing dot drawn twice on an un-erased frame would glow twice as bright.
        if (c.dotQuality == 4) {
            const uint16_t once = FramePixel(512 + 3, 384);
            EXPECT_EQ(once, GlowColourToPixel(0xFFFFFF));
        }
    }
}

TEST_F(RenderTest, PresentedBoxesFollowTheBlitQualityAndDotExtent) {
    struct Case {
        int blitQuality, dotQuality;
        CListDisplay::Vector vector;
        SurfaceRect box;
    };
    const Case cases[] = {
        {0, 0, {-10, -5, 20, 5, 15}, {502, 379, 31, 11}},      // Low: +1 right and below
        {1, 0, {-10, -5, 20, 5, 15}, {492, 369, 50, 30}},      // High: 10 on every side
        {0, 0, {7, 7, 7, 7, 15}, {518, 390, 3, 3}},            // dot, extent 2
        {1, 1, {7, 7, 7, 7, 15}, {516, 388, 7, 7}},            // dot, extent 6, High ignored
    };
    for (const Case& c : cases) {
        core::g_appSettings.blitQuality = c.blitQuality;
        core::g_appSettings.dotQuality = c.dotQuality;
        Make(1024, 768);
        Frame({c.vector});
        EXPECT_EQ(window->PendingChanges(), (std::vector<SurfaceRect>{c.box}));
    }
}

TEST_F(RenderTest, AnEmptyFrameErasesAndPresentsThePreviousVectors) {
    Make(1024, 768);
    Frame({{-100, 0, 100, 0, 15}, {5, 5, 5, 5, 15}});
    EXPECT_GT(LitInFrame(), 0);
    window->ClearChanges();
    Frame({});
    EXPECT_EQ(LitInFrame(), 0);
    EXPECT_EQ(window->PendingChanges().size(), 2u);
    EXPECT_EQ(window->PixelAt(512, 384), 0xFF000000u);
}

TEST_F(RenderTest, TheWindowShowsTheFrameAfterEachRender) {
    core::g_appSettings.vectorQuality = 1;
    core::g_appSettings.dotQuality = 2;
    Make(640, 480);
    Frame({{-300, -200, 250, 100, 15}, {100, 100, 100, 100, 12}, {-50, 200, -49, -210, 7}});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(window->PixelAt(x, y), platform::Pixel32From555(FramePixel(x, y))) << x << "," << y;
}

TEST_F(RenderTest, CopyRectIncludesTheRightAndBottomEdgesWithinTheClip) {
    Make(16, 12);
    std::vector<uint16_t> source(16 * 12, 7), dest(16 * 12, 0);
    d.CopyRect(dest.data(), source.data(), 2, 3, 4, 2);  // columns 2..6, rows 3..5
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(dest[y * 16 + x], (x >= 2 && x <= 6 && y >= 3 && y <= 5) ? 7 : 0) << x << "," << y;
    std::fill(dest.begin(), dest.end(), 0);
    d.CopyRect(dest.data(), source.data(), -5, -5, 100, 100);  // held to 1..15 x 1..11
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(dest[y * 16 + x], (x >= 1 && y >= 1) ? 7 : 0);
    std::fill(dest.begin(), dest.end(), 0);
    d.CopyRect(dest.data(), source.data(), 15, 3, 5, 2);  // right == left after clipping: nothing
    EXPECT_EQ(std::count(dest.begin(), dest.end(), 7), 0);
}

TEST_F(RenderTest, ListsAlternateAndHoldAtMost8190VectorsPlusTheEndMarker) {
    Make(256, 256);
    std::vector<CListDisplay::Vector> many;
    for (int i = 0; i < 9000; ++i) many.push_back({i % 100, 0, i % 100, 5, 15});
    d.next = many;
    d.RunVectorGenerator();
    EXPECT_EQ(d.CurrentListLength(), kDisplayListSize - 1);
    EXPECT_EQ(d.CurrentList()[kDisplayListSize - 1].isEnd, 1);
    // Work counts every vector, stored or not.
    EXPECT_EQ(d.m_vectorWork, 9000 * 5);
    const DisplayVector* first = d.CurrentList();
    d.next = {{1, 2, 3, 4, 5}};
    d.RunVectorGenerator();
    EXPECT_EQ(d.PreviousList(), first);
    EXPECT_EQ(d.CurrentListLength(), 1);
    EXPECT_EQ(d.CurrentList()[0].isDot, 0);
    d.Render();  // erasing 8190 vectors stays inside the buffers
}

TEST_F(RenderTest, CrowdedLookupStillFindsUnchangedVectors) {
    // Vectors that share a slot push each other along the probe sequence;
    // up to eleven of them are found again.
    Make(1024, 768);
    std::vector<CListDisplay::Vector> same;
    // Eleven records with the same endpoints fill the home slot and its ten
    // successors.
    for (int i = 0; i < 11; ++i) same.push_back({0, 0, 0, 0, 15});
    Frame(same);
    d.next = same;
    d.RunVectorGenerator();
    window->ClearChanges();
    d.Render();
    EXPECT_EQ(window->PendingChanges().size(), 11u);  // nothing erased
}

// The renderer's shortcuts (vectors left in place, erasing only drawn
// pixels, presenting only changed pixels) must give the very frame of the
// plain algorithm and the same presented boxes, whatever the frames do, and
// the window must show that frame: a window as wide as the frame gets the
// pixels as they are drawn, an odd-width one (narrower than its frame) the
// changed pixels afterwards. Parameters: seed, window width, window bits,
// the line quality of a crowd of short overlapping lines, most of which
// are then drawn again in part where they stay (-1: fewer, longer vectors
// through every quality), and whether every vector is drawn (no value 0):
// while none is left undrawn over its old pixels, erasing may restore just
// the pixels of the vectors that went.
class RenderShortcuts : public ::testing::TestWithParam<std::tuple<int, int, int, int, bool>> {};

TEST_P(RenderShortcuts, GiveThePlainAlgorithmsPixels) {
    display_test::TempProgramDir dir;
    core::g_appSettings.SetDefaults();
    // A backdrop with detail, so erasing must restore real pixels (but for
    // a black stretch in the middle).
    {
        std::vector<uint8_t> b(54 + 32 * 24 * 4, 0);
        b[0] = 'B', b[1] = 'M';
        auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF; };
        put32(10, 54), put32(14, 40), put32(18, 32), put32(22, 24);
        b[26] = 1, b[28] = 32;
        for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
        std::ofstream(dir.Path("detail.bmp"), std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
    }
    const int seed = std::get<0>(GetParam()), width = std::get<1>(GetParam()),
              bits = std::get<2>(GetParam());
    const int crowdQuality = std::get<3>(GetParam());
    const int lowestValue = std::get<4>(GetParam()) ? 1 : 0;
    const bool crowd = crowdQuality >= 0;
    if (crowd) core::g_appSettings.vectorQuality = crowdQuality;
    std::vector<uint8_t> memory(65536, 0);
    CWindowSurface fastWindow(bits, width, 240), plainWindow(bits, width, 240);
    CListDisplay fast, plain;
    plain.m_plainAlgorithm = true;
    for (auto [display, window] : {std::pair{&fast, &fastWindow}, {&plain, &plainWindow}}) {
        ASSERT_TRUE(display->Create(memory.data(), window, {0, 0, width, 240}, 1024, 768));
        display->SetSize(0.95f, 0.95f);
        display->Layout({0, 0, width, 240});
        display->SetBackdrop(true, "detail.bmp");
    }

    std::mt19937 rng(static_cast<unsigned>(seed));
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<CListDisplay::Vector> list;
    for (int i = 0; i < (crowd ? 500 : 150); ++i) {
        const int x = pick(-560, 560), y = pick(-420, 420);
        const int len = crowd ? pick(2, 24) : pick(0, 3) == 0 ? 0 : pick(1, 120);
        list.push_back({x, y, x + pick(-len, len), y + pick(-len, len), pick(crowd ? 1 : lowestValue, 15)});
    }
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        // Move, recolour, reorder, duplicate, drop and add a few vectors.
        for (int k = 0; k < 12; ++k) {
            auto& v = list[pick(0, static_cast<int>(list.size()) - 1)];
            switch (pick(0, 5)) {
                case 0: v.x0 += pick(-3, 3); v.x1 += pick(-3, 3); break;
                case 1: v.value = pick(lowestValue, 15); break;
                case 2: std::swap(v, list[pick(0, static_cast<int>(list.size()) - 1)]); break;
                case 3: list.push_back(v); break;
                case 4: if (list.size() > 40) list.erase(list.begin() + pick(0, static_cast<int>(list.size()) - 1)); break;
                default: v.y0 += pick(-2, 2); break;
            }
        }
        if (frame % 17 == 5 && !crowd) core::g_appSettings.vectorQuality = pick(0, 3);
        if (frame % 13 == 7) core::g_appSettings.dotQuality = pick(0, 4);
        if (frame % 29 == 11) {
            Palette p = DefaultDisplayPalette();
            p[pick(1, 15)] = static_cast<uint32_t>(rng()) & 0xFFFFFF;
            fast.SetPalette(p);
            plain.SetPalette(p);
        }
        // Frames 40 to 79 run over a black background, which erasing
        // restores without reading it.
        if (frame == 40) {
            fast.SetBackdrop(false, "");
            plain.SetBackdrop(false, "");
        }
        if (frame == 60) {
            fast.Redraw();
            plain.Redraw();
        }
        if (frame == 80) {
            fast.SetBackdrop(true, "detail.bmp");
            plain.SetBackdrop(true, "detail.bmp");
        }
        for (CListDisplay* display : {&fast, &plain}) {
            display->next = list;
            display->RunVectorGenerator();
            display->Render();
        }
        const auto& a = fast.Frame();
        const auto& b = plain.Frame();
        ASSERT_TRUE(std::equal(a.Pixels(), a.Pixels() + a.Width() * a.Height(), b.Pixels()));
        // The window shows the frame exactly. (The plain algorithm's window
        // can keep a stale pixel: after the dot quality shrinks, erasing an
        // old dot restores one column and row more than its presented box.)
        int stale = 0;
        fastWindow.Read([&](const void* p, int, int w, int h) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t shown = bits == 16 ? platform::Pixel32From555(static_cast<const uint16_t*>(p)[y * w + x])
                                                      : static_cast<const uint32_t*>(p)[y * w + x];
                    stale += shown != platform::Pixel32From555(a.Row(y)[x]);
                }
        });
        ASSERT_EQ(stale, 0);
        // Every pixel of the plain algorithm's boxes is reported (an erased
        // box is reported one column and row larger, covering all that
        // erasing restores).
        auto coverage = [width](const std::vector<platform::SurfaceRect>& boxes) {
            std::vector<uint8_t> covered(static_cast<size_t>(width) * 240, 0);
            for (const auto& r : boxes)
                for (int y = r.top; y < r.Bottom(); ++y)
                    for (int x = r.left; x < r.Right(); ++x) covered[y * width + x] = 1;
            return covered;
        };
        const auto fastCovered = coverage(fastWindow.PendingChanges());
        const auto plainCovered = coverage(plainWindow.PendingChanges());
        for (size_t i = 0; i < plainCovered.size(); ++i)
            ASSERT_TRUE(!plainCovered[i] || fastCovered[i]) << i % width << "," << i / width;
        fastWindow.ClearChanges();
        plainWindow.ClearChanges();
    }
    core::g_appSettings.SetDefaults();
}

// The renderer and the plain algorithm side by side, on 320 x 240 windows
// over a black background.
struct FastAndPlain {
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    CWindowSurface fastWindow{32, 320, 240}, plainWindow{32, 320, 240};
    CListDisplay fast, plain;

    FastAndPlain() {
        plain.m_plainAlgorithm = true;
        for (auto [display, window] : {std::pair{&fast, &fastWindow}, {&plain, &plainWindow}}) {
            EXPECT_TRUE(display->Create(memory.data(), window, {0, 0, 320, 240}, 1024, 768));
            display->Layout({0, 0, 320, 240});
            display->SetBackdrop(false, "");
        }
    }
    bool SamePixels() const {
        const auto& a = fast.Frame();
        const auto& b = plain.Frame();
        return std::equal(a.Pixels(), a.Pixels() + a.Width() * a.Height(), b.Pixels());
    }
};

// A list rendered twice, or one begun and never rendered, leaves the
// frame out of step with the previous list; the shortcuts must notice.
TEST(RenderShortcutsOutOfStep, ARepeatedRenderOrASkippedListGivesThePlainAlgorithmsPixels) {
    for (const int quality : {0, 1, 2, 3}) {
        SCOPED_TRACE(quality);
        core::g_appSettings.SetDefaults();
        core::g_appSettings.vectorQuality = quality;
        core::g_appSettings.dotQuality = 4;
        FastAndPlain displays;
        CListDisplay& fast = displays.fast;
        CListDisplay& plain = displays.plain;
        const std::vector<CListDisplay::Vector> still = {{-300, -200, -250, -150, 9}, {0, 0, 0, 0, 15}};
        std::vector<CListDisplay::Vector> list = still;
        // Each step: 'n' a new list, 'b' a new list begun and left, 'r' a
        // render. A new list moves a short line far from where it was (out
        // of every box of the list before) and drops the oldest one.
        for (const char step : std::string("nrnrnrrnrnbnrnrrbr")) {
            if (step != 'r') {
                const int y = static_cast<int>(list.size() * 97 % 300) - 150;
                list.push_back({100, y, 200, y + 20, 5});
                if (list.size() > 4) list.erase(list.begin() + 2);
            }
            for (CListDisplay* display : {&fast, &plain}) {
                display->next = list;
                if (step == 'n' || step == 'b') display->RunVectorGenerator();
                if (step == 'r') display->Render();
            }
            ASSERT_TRUE(displays.SamePixels());
        }
    }
    core::g_appSettings.SetDefaults();
}

// Erasing just the pixels of the vectors that went is right only while the
// frame holds nothing but the previous list's pixels. Two ways to leave
// other pixels behind, each followed by a vector going whose box covers
// them: the plain algorithm erases them with the box.
TEST(RenderShortcutsLeftovers, PixelsNoVectorOwnsAreErasedWithTheBoxesOverThem) {
    using V = CListDisplay::Vector;
    const V cross = {-300, -200, 300, 200, 9}, crossMoved = {-260, -200, 340, 200, 9};
    const V side = {-200, -100, 200, 50, 12};  // inside the cross's box, off its line
    struct Step {
        int vectorQuality;
        std::vector<V> list;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    V sideUndrawn = side;
    sideUndrawn.value = 0;
    const Case cases[] = {
        // A vector left undrawn keeps its old pixels, in the frame where
        // the vector over them goes.
        {"undrawn", {{0, {cross, side}}, {0, {cross, side}}, {0, {crossMoved, sideUndrawn}}}},
        // Anti-aliased side pixels stay when the lines go Normal, and are
        // still there frames later.
        {"quality", {{1, {cross, side}}, {1, {cross, side}}, {0, {cross, side}},
                     {0, {cross, side}}, {0, {crossMoved, side}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::g_appSettings.SetDefaults();
        FastAndPlain displays;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            core::g_appSettings.vectorQuality = c.steps[i].vectorQuality;
            for (CListDisplay* display : {&displays.fast, &displays.plain}) {
                display->next = c.steps[i].list;
                display->RunVectorGenerator();
                display->Render();
            }
            ASSERT_TRUE(displays.SamePixels());
        }
    }
    core::g_appSettings.SetDefaults();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RenderShortcuts,
                         ::testing::Values(std::tuple{1, 321, 32, -1, false},
                                           std::tuple{2, 321, 32, -1, false},
                                           std::tuple{3, 321, 16, -1, false},
                                           std::tuple{4, 320, 32, -1, false},
                                           std::tuple{5, 320, 32, -1, false},
                                           std::tuple{6, 320, 16, -1, false},
                                           std::tuple{7, 320, 16, -1, false},
                                           std::tuple{8, 320, 32, 1, false},
                                           std::tuple{9, 321, 32, 1, false},
                                           std::tuple{10, 320, 32, 3, false},
                                           std::tuple{11, 321, 16, 2, false},
                                           std::tuple{12, 321, 32, -1, true},
                                           std::tuple{13, 320, 16, -1, true},
                                           std::tuple{14, 320, 32, -1, true},
                                           std::tuple{15, 320, 32, 0, true},
                                           std::tuple{16, 321, 16, 1, true}));
