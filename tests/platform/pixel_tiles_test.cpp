// The tiled pixel maps: every pixel has its own bit, found the same way from
// its position and from its row-major index, and a box visits exactly its
// own pixels.
#include "platform/pixel_tiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using platform::PixelTiles;

TEST(PixelTiles, EveryPixelHasItsOwnBitFoundAlikeFromPositionAndIndex) {
    // Widths around the multiples of 8 and 64, the odd and even sides a
    // window gives, and the widest frame.
    for (auto [width, height] : {std::pair{1, 1}, {7, 3}, {8, 8}, {9, 17}, {63, 5}, {64, 64},
                                 {65, 66}, {321, 240}, {1920, 12}, {16384, 2}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const PixelTiles tiles(width, height);
        std::vector<uint64_t> seen(tiles.Words(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t word = tiles.WordOf(x, y);
                const uint64_t bit = PixelTiles::BitOf(x, y);
                ASSERT_LT(word, tiles.Words());
                ASSERT_EQ(seen[word] & bit, 0u) << x << "," << y;
                seen[word] |= bit;
                size_t locatedWord;
                uint64_t locatedBit;
                tiles.Locate(static_cast<size_t>(y) * width + x, locatedWord, locatedBit);
                ASSERT_EQ(locatedWord, word) << x << "," << y;
                ASSERT_EQ(locatedBit, bit) << x << "," << y;
                // The block and tile origins lead back to the pixel.
                int blockX, blockY, tileX, tileY;
                tiles.BlockOrigin(word / 64, blockX, blockY);
                PixelTiles::TileOrigin(word, blockX, blockY, tileX, tileY);
                ASSERT_EQ(tileX + std::countr_zero(bit) % 8, x);
                ASSERT_EQ(tileY + std::countr_zero(bit) / 8, y);
            }
        EXPECT_EQ(tiles.SummaryWords() * 64, tiles.Words());
    }
}

TEST(PixelTiles, LocateStaysExactForIndicesFarIntoALargePicture) {
    // The first and last pixels of rows far down the widest pictures.
    for (int width : {3, 641, 1920, 16383, 16384}) {
        const PixelTiles tiles(width, 16384);
        for (int y : {0, 1, 255, 4095, 8191, 16383})
            for (int x : {0, width - 1}) {
                size_t word;
                uint64_t bit;
                tiles.Locate(static_cast<size_t>(y) * width + x, word, bit);
                ASSERT_EQ(word, tiles.WordOf(x, y)) << width << ": " << x << "," << y;
                ASSERT_EQ(bit, PixelTiles::BitOf(x, y));
            }
    }
}

TEST(PixelTiles, ABoxVisitsExactlyItsPixelsInTheMarkedTilesAndSeesItsMarkedBlocks) {
    const PixelTiles tiles(200, 150);
    struct Box {
        int left, top, right, bottom;
    };
    // Every tile marked, none, about half of them at random, or a single
    // tile: the one at 72..79, 72..79, in block (1, 1).
    std::mt19937_64 rng(7);
    std::vector<uint64_t> all(tiles.SummaryWords(), ~uint64_t{0}), none(all.size(), 0), some;
    for (size_t i = 0; i < all.size(); ++i) some.push_back(rng());
    std::vector<uint64_t> oneTile(all.size(), 0);
    oneTile[tiles.WordOf(72, 72) / 64] = uint64_t{1} << (tiles.WordOf(72, 72) % 64);
    for (Box b : {Box{0, 0, 0, 0}, {3, 5, 3, 60}, {7, 7, 8, 8}, {1, 1, 198, 148}, {60, 10, 70, 140},
                  {199, 149, 199, 149}, {63, 63, 64, 64}}) {
        for (const std::vector<uint64_t>* summary : {&all, &none, &some, &oneTile}) {
            SCOPED_TRACE("box " + std::to_string(b.left) + "," + std::to_string(b.top) + " to " +
                         std::to_string(b.right) + "," + std::to_string(b.bottom));
            std::set<std::pair<int, int>> visited;
            auto visit = [&](size_t word, uint64_t mask, int tileX, int tileY) {
                EXPECT_EQ(word, tiles.WordOf(tileX, tileY));
                for (uint64_t m = mask; m; m &= m - 1) {
                    const int bit = std::countr_zero(m);
                    EXPECT_TRUE(visited.insert({tileX + bit % 8, tileY + bit / 8}).second);
                }
                return false;
            };
            const bool stopped =
                summary == &all
                    ? tiles.ForEachTileOfBox(b.left, b.top, b.right, b.bottom, visit)
                    : tiles.ForEachMarkedTileOfBox(b.left, b.top, b.right, b.bottom,
                                                   summary->data(), visit);
            EXPECT_FALSE(stopped);
            bool inMarkedBlock = false;  // some pixel of the box lies in one
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 200; ++x) {
                    const bool inBox = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
                    const size_t word = tiles.WordOf(x, y);
                    const bool marked = ((*summary)[word / 64] >> (word % 64)) & 1;
                    ASSERT_EQ(visited.count({x, y}) == 1, inBox && marked) << x << "," << y;
                    inMarkedBlock = inMarkedBlock || (inBox && (*summary)[word / 64] != 0);
                }
            EXPECT_EQ(tiles.AnyBlockMarked(b.left, b.top, b.right, b.bottom, summary->data()),
                      inMarkedBlock);
        }
    }
    // A visit that answers true ends the walk.
    int visits = 0;
    EXPECT_TRUE(tiles.ForEachTileOfBox(0, 0, 199, 149, [&](size_t, uint64_t, int, int) {
        return ++visits == 3;
    }));
    EXPECT_EQ(visits, 3);
}
