// Memory surfaces, window surfaces with their changed rectangles, and the
// built-in text painter.
#include "platform/surface.h"
#include "platform/pixel_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using platform::CMemorySurface;
using platform::CWindowSurface;
using platform::SurfaceRect;

// Colours and pixels order their channels differently, so each primary is tested on its own; a
// swap of red and blue would pass with the grey cases alone.
TEST(PixelFormat, ColourConversionsKeepTheTopFiveBits) {
    struct Case {
        uint32_t colour;
        uint16_t pixel;
    };
    // Colours carry red in the low byte, while a pixel carries it in bits 10 to 14. Each channel
    // loses its low three bits: 0x80 >> 3 is 16, and 0x07 >> 3 is 0.
    const Case cases[] = {
        {0x000000, 0x0000},
        {0xFFFFFF, 0x7FFF},
        {0x0000FF, 0x7C00},  // red
        {0x00FF00, 0x03E0},  // green
        {0xFF0000, 0x001F},  // blue
        {0x808080, (16 << 10) | (16 << 5) | 16},
        {0x070707, 0x0000},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Pixel555FromColour(c.colour), c.pixel) << c.colour;
    // A full five-bit channel of 31 must widen to 255; a plain shift left by three would stop at
    // 248. The top byte is set to 0xFF, and red lands in bits 16 to 23, not in the low byte as in
    // the colours above.
    EXPECT_EQ(platform::Pixel32From555(0x7FFF), 0xFFFFFFFFu);
    EXPECT_EQ(platform::Pixel32From555(0x7C00), 0xFFFF0000u);
    EXPECT_EQ(platform::Pixel32From555(0x001F), 0xFF0000FFu);
    // These values have bit 15 clear, because the way back yields only the 15 colour bits.
    for (uint16_t p : {0x0000, 0x1234, 0x7FFF, 0x03E0, 0x5555})
        EXPECT_EQ(platform::Pixel555From32(platform::Pixel32From555(p)), p);
}

TEST(MemorySurface, CreatesBlackTopDownRowsWithStrideEqualToWidth) {
    CMemorySurface s;
    ASSERT_TRUE(s.Create(642, 480));
    EXPECT_EQ(s.Width(), 642);
    EXPECT_EQ(s.Height(), 480);
    // The pointer difference counts pixels, not bytes. A row takes 1284 bytes, which is not a
    // multiple of 8, so rows padded to such a boundary would fail here.
    EXPECT_EQ(s.Row(3) - s.Pixels(), 3 * 642);
    for (int i = 0; i < 642 * 480; ++i) ASSERT_EQ(s.Pixels()[i], 0);
    // The rectangle is left, top, width, height, so it spans columns -5 to 4 and rows 478 to 487.
    // Clipping leaves columns 0 to 4 of rows 478 and 479, and the checks below look on both sides
    // of those edges.
    s.FillRect({-5, 478, 10, 10}, 0x1234);
    EXPECT_EQ(s.Row(479)[4], 0x1234);
    EXPECT_EQ(s.Row(479)[5], 0);
    EXPECT_EQ(s.Row(477)[0], 0);
    // A failed Create also gives up the earlier valid image, so a caller can't go on using the old
    // surface after a refusal.
    EXPECT_FALSE(s.Create(0, 10));
    EXPECT_FALSE(s.IsValid());
    EXPECT_FALSE(s.Create(10, -1));
}

TEST(WindowSurface, CopiesAreClippedAndRecordedAsChangedRectangles) {
    CMemorySurface frame;
    ASSERT_TRUE(frame.Create(20, 10));
    // With x below 32, y * 32 + x is different for each pixel and stays within 15 bits (at most
    // 307), so a pixel read back later tells which source position it came from.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) frame.Row(y)[x] = static_cast<uint16_t>(y * 32 + x);

    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        CWindowSurface window(bits, 16, 8);
        // Drops anything recorded so far, so that the list compared below comes from the three
        // copies alone.
        window.ClearChanges();
        window.Copy(frame, {2, 3, 4, 2});
        // From (14, 6) a 16 x 8 window has room for two columns and two rows, so the 10 x 10
        // request is recorded as 2 x 2. The list must hold the clipped size, since a painter would
        // otherwise read past the pixels.
        window.Copy(frame, 14, 6, 10, 10, 14, 6);  // runs off the window
        window.Copy(frame, 0, 0, 5, 5, 30, 30);    // wholly outside: nothing
        const std::vector<SurfaceRect> expected{{2, 3, 4, 2}, {14, 6, 2, 2}};
        EXPECT_EQ(window.PendingChanges(), expected);
        // PixelAt answers in the 32-bit form at either depth, which lets both passes share the
        // same expected values.
        EXPECT_EQ(window.PixelAt(2, 3), platform::Pixel32From555(3 * 32 + 2));
        EXPECT_EQ(window.PixelAt(15, 7), platform::Pixel32From555(7 * 32 + 15));
        EXPECT_EQ(window.PixelAt(1, 3), 0xFF000000u);  // untouched, black
        // The first copy covers columns 2 to 5, so columns 1 and 6 are its nearest untouched
        // neighbours.
        EXPECT_EQ(window.PixelAt(6, 3), 0xFF000000u);

        int calls = 0;
        // TakeChanges runs the callback before it returns and then leaves the list empty. The
        // stride is in bytes: 32 for the 16-bit window and 64 for the 32-bit one.
        EXPECT_TRUE(window.TakeChanges([&](const void*, int stride, int w, int h,
                                           const std::vector<SurfaceRect>& changed) {
            ++calls;
            EXPECT_EQ(stride, 16 * bits / 8);
            EXPECT_EQ(w, 16);
            EXPECT_EQ(h, 8);
            EXPECT_EQ(changed, expected);
        }));
        EXPECT_EQ(calls, 1);
        // With nothing pending, the result is false and the callback isn't run, so the count stays
        // at 1.
        EXPECT_FALSE(window.TakeChanges([&](const void*, int, int, int,
                                            const std::vector<SurfaceRect>&) { ++calls; }));
        EXPECT_EQ(calls, 1);
    }
}

// Marks for CopyMarkedPixelsUnrecorded: one bit per source pixel in 8 x 8
// tiles, one summary bit per word.
struct PixelMarks {
    // Must stay declared ahead of the two vectors: members are initialised in declaration order,
    // and the vectors take their sizes from it.
    platform::PixelTiles tiles;
    std::vector<uint64_t> bits, groups;
    PixelMarks(int width, int height)
        : tiles(width, height), bits(tiles.Words()), groups(tiles.SummaryWords()) {}
    // Sets the pixel's bit and also the summary bit of its word, so the two levels agree; word 70,
    // for example, is bit 6 of groups[1]. There is no range check, so x and y must lie within the
    // size given to the constructor.
    void Mark(int x, int y) {
        const size_t word = tiles.WordOf(x, y);
        bits[word] |= platform::PixelTiles::BitOf(x, y);
        groups[word / 64] |= uint64_t{1} << (word % 64);
    }
    // Only reports whether both levels are zero and resets nothing. The tests call it after a copy
    // to confirm that the copy has used up the marks.
    bool Clear() const {
        return std::all_of(bits.begin(), bits.end(), [](uint64_t b) { return b == 0; }) &&
               std::all_of(groups.begin(), groups.end(), [](uint64_t b) { return b == 0; });
    }
};

TEST(WindowSurface, EveryPixelValueReachesA32BitWindowWidenedInWholeCopiesAndMarkedPixels) {
    // All 65536 16-bit values (bit 15, which the window ignores, set too),
    // copied once as whole rows and once pixel by pixel as marked.
    CMemorySurface source;
    ASSERT_TRUE(source.Create(256, 256));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) source.Row(y)[x] = static_cast<uint16_t>(y * 256 + x);
    CWindowSurface whole(32, 256, 256), marked(32, 256, 256);
    whole.Copy(source, {0, 0, 256, 256});
    PixelMarks marks(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) marks.Mark(x, y);
    // Empties the list first, so that finding it empty after the copy shows that the marked copy
    // recorded nothing.
    marked.ClearChanges();
    {
        // The inner block ends the update before the window is read through its own methods.
        CWindowSurface::CUpdate update(marked);
        update.CopyMarkedPixelsUnrecorded(source, marks.bits.data(), 1, marks.groups.data());
    }
    EXPECT_TRUE(marks.Clear());
    EXPECT_TRUE(marked.PendingChanges().empty());  // the caller reports what it presents
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t expected = platform::Pixel32From555(static_cast<uint16_t>(y * 256 + x));
            ASSERT_EQ(whole.PixelAt(x, y), expected) << x << "," << y;
            ASSERT_EQ(marked.PixelAt(x, y), expected) << x << "," << y;
        }
}

TEST(WindowSurface, MarkedPixelsGoToTheirPlaceInWindowsOfOtherSizes) {
    // A 10 x 6 source (rows straddle the 64-bit words) into windows as
    // large, narrower (an odd window under an even frame) and shorter, at
    // both depths: exactly the marked pixels inside the window arrive.
    CMemorySurface source;
    ASSERT_TRUE(source.Create(10, 6));
    // 0x0421 is a one in each channel, so red and green hold x + 1 and blue holds x + 1 + y. Blue
    // reaches at most 15, so nothing carries into green. No two pixels match and none is black, so
    // a misplaced or lost pixel shows.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) source.Row(y)[x] = static_cast<uint16_t>(0x0421 * (x + 1) + y);
    for (int bits : {16, 32})
        for (auto [w, h] : {std::pair{10, 6}, {9, 6}, {10, 4}, {13, 7}}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(w) + " x " + std::to_string(h));
            CWindowSurface window(bits, w, h);
            PixelMarks marks(10, 6);
            // Modulo 4 this marks the pixels where x + y is a multiple of 4: diagonals that reach
            // both tiles of the 10-pixel row. The mark at (9, 3) falls outside the 9-pixel-wide
            // window.
            auto marked = [](int x, int y) { return (x * 7 + y * 3) % 4 == 0; };
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 10; ++x)
                    if (marked(x, y)) marks.Mark(x, y);
            {
                CWindowSurface::CUpdate update(window);
                update.CopyMarkedPixelsUnrecorded(source, marks.bits.data(), 1, marks.groups.data());
            }
            // Marks beyond a smaller window's edge must be cleared as well, although their pixels
            // have nowhere to go.
            EXPECT_TRUE(marks.Clear());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The source limits matter for the 13 x 7 window, whose columns 10 to 12 and
                    // row 6 must stay black.
                    const bool copied = x < 10 && y < 6 && marked(x, y);
                    const uint32_t expected =
                        copied ? platform::Pixel32From555(source.Row(y)[x]) : platform::Pixel32From555(0);
                    ASSERT_EQ(window.PixelAt(x, y), expected) << x << "," << y;
                }
        }
}

TEST(WindowSurface, ResizeKeepsTheOverlapAndMarksEverything) {
    CMemorySurface frame;
    ASSERT_TRUE(frame.Create(4, 4));
    frame.Fill(0x7FFF);
    CWindowSurface window(32, 4, 4);
    window.Copy(frame, {0, 0, 4, 4});
    window.ClearChanges();
    // Going from 4 x 4 to 6 x 2 keeps a 4 x 2 overlap: column 3 is still white, while column 4 is
    // new and black. The whole new area becomes one pending rectangle even though the list was
    // just cleared.
    window.Resize(6, 2);
    EXPECT_EQ(window.Width(), 6);
    EXPECT_EQ(window.Height(), 2);
    EXPECT_EQ(window.PixelAt(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(window.PixelAt(4, 1), 0xFF000000u);
    EXPECT_EQ(window.PendingChanges(), (std::vector<SurfaceRect>{{0, 0, 6, 2}}));
}

TEST(WindowSurface, AnUnpaintedSurfaceKeepsABoundedChangedList) {
    CMemorySurface frame;
    ASSERT_TRUE(frame.Create(100, 100));
    std::vector<SurfaceRect> rects;
    // Three times the limit forces the list to give up one entry per rectangle. Corners go no
    // further than 89, so each 2 x 2 square fits in the 100 x 100 window and clipping doesn't
    // alter it.
    for (int i = 0; i < 3 * static_cast<int>(CWindowSurface::kMaxChangedRects); ++i)
        rects.push_back({i % 90, (i / 90) % 90, 2, 2});
    // Rectangles copied one by one, and marked changed in one batch.
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "marked in a batch" : "copied one by one");
        CWindowSurface window(16, 100, 100);
        window.ClearChanges();
        if (batch) {
            CWindowSurface::CUpdate update(window);
            update.MarkChanged(rects.data(), rects.size());
        } else {
            for (const SurfaceRect& r : rects) window.Copy(frame, r);
        }
        const auto changes = window.PendingChanges();
        EXPECT_LE(changes.size(), CWindowSurface::kMaxChangedRects);
        // Every rectangle is still covered by some recorded rectangle.
        auto covered = [&](const SurfaceRect& r) {
            // One recorded rectangle has to contain the whole of r; joined pieces don't count.
            // Recorded rectangles may therefore grow, but no change may be lost.
            for (const SurfaceRect& c : changes)
                if (c.left <= r.left && c.top <= r.top && c.Right() >= r.Right() &&
                    c.Bottom() >= r.Bottom())
                    return true;
            return false;
        };
        for (const SurfaceRect& r : rects) ASSERT_TRUE(covered(r)) << r.left << "," << r.top;
    }
}

TEST(WindowSurface, ListenerHearsOncePerPendingBatchAndPaintingRunsOnAnotherThread) {
    CMemorySurface frame;
    ASSERT_TRUE(frame.Create(64, 64));
    frame.Fill(0x03E0);
    CWindowSurface window(32, 64, 64);
    window.ClearChanges();
    std::atomic<int> heard{0};
    // The listener is called when the list goes from empty to pending, not for each copy. Two
    // copies in one update count once, and only after TakeChanges has emptied the list does a
    // further copy call it again.
    window.SetChangeListener([&] { ++heard; });
    {
        CWindowSurface::CUpdate update(window);
        update.Copy(frame, 0, 0, 8, 8, 0, 0);
        update.Copy(frame, 8, 8, 8, 8, 8, 8);
    }
    window.Copy(frame, {20, 20, 4, 4});  // still pending: no second call
    EXPECT_EQ(heard.load(), 1);
    window.TakeChanges([](const void*, int, int, int, const std::vector<SurfaceRect>&) {});
    window.Copy(frame, {30, 30, 4, 4});  // painted since: heard again
    EXPECT_EQ(heard.load(), 2);

    std::atomic<bool> done{false};
    std::atomic<int> painted{0};
    std::thread painter([&] {
        // The second condition covers a thread that starts after all the copies are finished. The
        // loop can still end, because the copy at (30, 30) left a rectangle pending before the
        // thread began.
        while (!done.load() || painted.load() == 0)
            window.TakeChanges([&](const void* pixels, int, int, int,
                                   const std::vector<SurfaceRect>& changed) {
                const auto* p = static_cast<const uint32_t*>(pixels);
                // The squares all lie on the diagonal, so even a rectangle joined from several
                // starts at the corner of one of them, and that pixel is green.
                for (const SurfaceRect& r : changed) EXPECT_EQ(p[r.top * 64 + r.left], 0xFF00FF00u);
                painted += static_cast<int>(changed.size());
            });
    });
    for (int i = 0; i < 200; ++i) window.Copy(frame, {i % 60, i % 60, 4, 4});
    // Set only after the last copy; the join then has to come before painted is read and before
    // the locals used by the thread go away.
    done = true;
    painter.join();
    EXPECT_GT(painted.load(), 0);
}

TEST(HeadlessText, WritesRedGlyphsOnAnOpaqueBlackBox) {
    CMemorySurface s;
    ASSERT_TRUE(s.Create(200, 20));
    // White is neither text nor box colour, so a pixel the painter leaves out inside the box is
    // counted as other.
    s.Fill(0x7FFF);
    const std::string text = "Bad or missing background image!";
    platform::CurrentTextPainter().DrawText(s, 0, 0, text, 0x0000FF, 0x000000);
    int red = 0, black = 0, other = 0;
    // Each character takes a cell six pixels wide, so the 32 characters fill 192 of the 200
    // columns.
    const int boxWidth = std::min<int>(200, static_cast<int>(text.size()) * 6);
    for (int y = 0; y < platform::CHeadlessTextPainter::kCellHeight; ++y)
        for (int x = 0; x < boxWidth; ++x) {
            const uint16_t p = s.Row(y)[x];
            (p == 0x7C00 ? red : p == 0 ? black : other)++;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(black, red);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(s.Row(9)[0], 0x7FFF);   // below the box
    // "B": its left stroke is in column 1, clear of the edge.
    EXPECT_EQ(s.Row(2)[1], 0x7C00);
    EXPECT_EQ(s.Row(2)[0], 0);
    EXPECT_EQ(s.Row(0)[1], 0);
}
