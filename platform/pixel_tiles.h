// PixelTiles: the layout of a one-bit-per-pixel map of a picture, in tiles
// of 8 x 8 pixels per 64-bit word, and blocks of 8 x 8 tiles.
//
// The renderer keeps such maps of its frame (which pixels were drawn, which
// were touched this frame), and the window surface copies the marked
// pixels. A vector is mostly a thin line running across many rows; with one
// word per 8 x 8 tile its pixels fall into a few words instead of one word
// (and one cache line) per row. A summary map with one bit per word of the
// pixel map then has one word per 64 x 64 block, so a question about a
// large box of the picture is answered block by block.
//
// Blocks run in rows of BlocksPerRow(); block b holds words 64 b to
// 64 b + 63, tile (tx, ty) of the block being word 64 b + 8 ty + tx; within
// a word, bit 8 r + c stands for the pixel in row r and column c of the
// tile. The map has spare bits for the pixels of the last blocks beyond the
// picture; those are never set.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace platform {

// The masks of a tile's columns (rows) from c on and up to c, by c: a box's
// masks are two look-ups each instead of variable shifts.
struct TileMasks {
    std::array<uint64_t, 8> columnsFrom, columnsTo, rowsFrom, rowsTo;
};
constexpr TileMasks MakeTileMasks() {
    TileMasks m{};
    for (int c = 0; c < 8; ++c) {
        m.columnsFrom[c] = ((0xFFu << c) & 0xFFu) * 0x0101010101010101u;
        m.columnsTo[c] = (0xFFu >> (7 - c)) * 0x0101010101010101u;
        m.rowsFrom[c] = ~uint64_t{0} << (8 * c);
        m.rowsTo[c] = ~uint64_t{0} >> (8 * (7 - c));
    }
    return m;
}
inline constexpr TileMasks kTileMasks = MakeTileMasks();

class PixelTiles {
public:
    PixelTiles() = default;
    // For a picture of the given size (each side 1 to 2^15 pixels).
    PixelTiles(int width, int height)
        : m_width(width),
          m_height(height),
          m_blocksPerRow((width + 63) / 64),
          m_blockRowWords(static_cast<size_t>(m_blocksPerRow) * 64),
          m_blockRows((height + 63) / 64) {}

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BlocksPerRow() const { return m_blocksPerRow; }
    size_t Blocks() const { return static_cast<size_t>(m_blocksPerRow) * m_blockRows; }
    size_t Words() const { return Blocks() * 64; }
    // Words of the summary map: one bit per word of the pixel map, that is
    // one word per block.
    size_t SummaryWords() const { return Blocks(); }

    // The word and bit of pixel (x, y).
    // (The block's first word, 64 (by * BlocksPerRow() + bx), is
    // by * 64 BlocksPerRow() + (x & ~63); the tile's row in it, 8 ((y >> 3)
    // & 7), is y & 0x38.)
    size_t WordOf(int x, int y) const {
        return static_cast<size_t>(y >> 6) * m_blockRowWords +
               static_cast<size_t>((x & ~63) + (y & 0x38) + ((x >> 3) & 7));
    }
    static uint64_t BitOf(int x, int y) { return uint64_t{1} << (((y & 7) << 3) | (x & 7)); }

    // The position of a pixel given by its row-major index y * Width() + x.
    // (The rasterisers' walks know their positions; this is for single
    // pixels.)
    void PositionOf(size_t index, int& x, int& y) const {
        y = static_cast<int>(index / static_cast<size_t>(m_width));
        x = static_cast<int>(index - static_cast<size_t>(y) * m_width);
    }
    // The word and bit of a pixel given by its index.
    void Locate(size_t index, size_t& word, uint64_t& bit) const {
        int x, y;
        PositionOf(index, x, y);
        word = WordOf(x, y);
        bit = BitOf(x, y);
    }

    // The top-left pixel of a block.
    void BlockOrigin(size_t block, int& x, int& y) const {
        const size_t row = block / static_cast<size_t>(m_blocksPerRow);
        x = static_cast<int>(block - row * m_blocksPerRow) * 64;
        y = static_cast<int>(row) * 64;
    }
    // The top-left pixel of word `word`'s tile, given its block's origin.
    static void TileOrigin(size_t word, int blockX, int blockY, int& x, int& y) {
        x = blockX + static_cast<int>(word & 7) * 8;
        y = blockY + static_cast<int>((word >> 3) & 7) * 8;
    }

    // The bits of one tile that lie in columns c0..c1 (0..7, inclusive) of
    // every row.
    static uint64_t ColumnMask(int c0, int c1) {
        return kTileMasks.columnsFrom[c0 & 7] & kTileMasks.columnsTo[c1 & 7];
    }

    // The bits of one tile that lie in rows r0..r1 (0..7, inclusive). A
    // summary word lays out its block's tiles the same way (tile (tx, ty)
    // is bit 8 ty + tx), so the two masks also pick a rectangle of tiles.
    static uint64_t RowMask(int r0, int r1) {
        return kTileMasks.rowsFrom[r0 & 7] & kTileMasks.rowsTo[r1 & 7];
    }

    // Calls visit(word, mask, tileX, tileY) for every tile that the box
    // left..right, top..bottom (inclusive, inside the picture) touches, with
    // the bits of the box in that tile and the pixel position of the tile's
    // top-left corner; stops early and returns true when visit does.
    template <typename Visit>
    bool ForEachTileOfBox(int left, int top, int right, int bottom, Visit visit) const {
        return ForEachTileOfBoxIn(left, top, right, bottom, visit,
                                  [](size_t) { return ~uint64_t{0}; });
    }
    // The same for just the tiles whose bit is set in `summary`, a summary
    // map with one bit per word: tiles with nothing marked cost nothing.
    template <typename Visit>
    bool ForEachMarkedTileOfBox(int left, int top, int right, int bottom, const uint64_t* summary,
                                Visit visit) const {
        return ForEachTileOfBoxIn(left, top, right, bottom, visit,
                                  [summary](size_t block) { return summary[block]; });
    }

    // Whether `summary` marks any tile of a block that the box touches: a
    // quick no for a box in blocks with nothing marked, before the tiles
    // are looked at.
    bool AnyBlockMarked(int left, int top, int right, int bottom, const uint64_t* summary) const {
        for (int by = top >> 6; by <= bottom >> 6; ++by)
            for (int bx = left >> 6; bx <= right >> 6; ++bx)
                if (summary[static_cast<size_t>(by) * m_blocksPerRow + bx]) return true;
        return false;
    }

private:
    // The walk of both: block by block, and in each block over the box's
    // tiles among those that tilesOf(block) has bits for, in the order of
    // their bits (row by row, left to right).
    template <typename Visit, typename TilesOf>
    bool ForEachTileOfBoxIn(int left, int top, int right, int bottom, Visit visit,
                            TilesOf tilesOf) const {
        const int tx0 = left >> 3, tx1 = right >> 3, ty0 = top >> 3, ty1 = bottom >> 3;
        // The box's columns in its first and last tile column, and its rows
        // in its first and last tile row.
        const uint64_t leftColumns = ColumnMask(left & 7, 7), rightColumns = ColumnMask(0, right & 7);
        const uint64_t topRows = RowMask(top & 7, 7), bottomRows = RowMask(0, bottom & 7);
        for (int by = ty0 >> 3; by <= ty1 >> 3; ++by) {
            const int fromTy = std::max(ty0, by * 8), toTy = std::min(ty1, by * 8 + 7);
            const uint64_t tileRows = RowMask(fromTy & 7, toTy & 7);
            for (int bx = tx0 >> 3; bx <= tx1 >> 3; ++bx) {
                const size_t block = static_cast<size_t>(by) * m_blocksPerRow + bx;
                const uint64_t marked = tilesOf(block);
                if (!marked) continue;
                const int fromTx = std::max(tx0, bx * 8), toTx = std::min(tx1, bx * 8 + 7);
                uint64_t tiles = marked & tileRows & ColumnMask(fromTx & 7, toTx & 7);
                for (; tiles; tiles &= tiles - 1) {
                    const int t = std::countr_zero(tiles);
                    const int tx = bx * 8 + (t & 7), ty = by * 8 + (t >> 3);
                    uint64_t mask = ~uint64_t{0};
                    if (tx == tx0) mask &= leftColumns;
                    if (tx == tx1) mask &= rightColumns;
                    if (ty == ty0) mask &= topRows;
                    if (ty == ty1) mask &= bottomRows;
                    if (visit(block * 64 + static_cast<size_t>(t), mask, tx * 8, ty * 8))
                        return true;
                }
            }
        }
        return false;
    }

    int m_width = 0;
    int m_height = 0;
    int m_blocksPerRow = 0;
    size_t m_blockRowWords = 0;  // words of a row of blocks
    int m_blockRows = 0;
};

// The offset of each pixel of a tile from the tile's top-left pixel, by
// its bit, in a buffer of a given row stride: one look-up in place of
// working out row * stride + column for every marked pixel.
class TileBitOffsets {
public:
    // A stride of up to 2^28 pixels: every offset fits in 32 bits.
    explicit TileBitOffsets(size_t stride = 0) {
        for (uint32_t bit = 0; bit < 64; ++bit)
            m_offsets[bit] = (bit >> 3) * static_cast<uint32_t>(stride) + (bit & 7);
    }
    size_t operator[](int bit) const { return m_offsets[static_cast<unsigned>(bit) & 63]; }

private:
    std::array<uint32_t, 64> m_offsets{};
};

}  // namespace platform
