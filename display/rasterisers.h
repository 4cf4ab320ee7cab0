// Line and dot rasterisers: the routines that put vectors into the 16-bit
// frame buffer (pixels 0RRRRRGGGGGBBBBB, stride = frame width).
//
// Four line routines (selected by vectorQuality 0..3) and five dot routines
// (dotQuality 0..4). Colours come in as 0x00BBGGRR and are cut to five bits
// per channel. "Anti-aliased" is a fixed subtraction of brightness in 5-bit
// channel units; "translucent" is per-channel saturating addition to what
// the buffer holds. All integer arithmetic, one division per line.
//
// The routines trust their caller's clipping: lines must lie within columns
// 1..width-1 and rows 1..height-1, dots within 2..size-2 (the glowing dot
// has its own margin test). There are no per-pixel bounds checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_tiles.h"
#include "platform/surface.h"

namespace display {

// The buffer a rasteriser draws into. The renderer may also hand in two bit
// maps of the frame (platform::PixelTiles layout, laid out by `tiles`) that
// the routines keep for it: the dirty map gets the bit of every pixel they
// write, and the drawn map the same bits, kept until the pixel is erased
// again. The two lie side by side in `marks`, word by word (word w of the
// dirty map at marks[2 w], of the drawn map at marks[2 w + 1]): they are
// mostly read and written together, and a tile's words of both then share
// a cache line. Each map has a summary with one bit per word of it
// (`dirtyWords`, `drawnWords`), set along with the word's bits. With a
// window of the frame's own row width (16- or 32-bit pixels), each pixel
// written goes there too.
struct RasterTarget {
    uint16_t* pixels = nullptr;
    int frameWidth = 0;   // also the row stride in pixels
    int frameHeight = 0;
    const platform::PixelTiles* tiles = nullptr;
    uint64_t* marks = nullptr;
    uint64_t* dirtyWords = nullptr;
    uint64_t* drawnWords = nullptr;
    uint16_t* window16 = nullptr;
    uint32_t* window32 = nullptr;
    // Redrawing a vector that has not changed: only its pixels that are
    // already marked dirty are written, the others still show it.
    bool onlyDirty = false;
    // For the Erase routines: what lies under the frame (black where null).
    const uint16_t* background = nullptr;

    void Store(uint16_t& pixel, uint16_t value) const {
        if (!tiles) {
            pixel = value;
            return;
        }
        const size_t index = static_cast<size_t>(&pixel - pixels);
        size_t word;
        uint64_t bit;
        tiles->Locate(index, word, bit);
        if (onlyDirty && !(DirtyBits(word) & bit)) return;
        pixel = value;
        MarkWritten(word, bit);
        ShowInWindow(index, value);
    }
    // The dirty bits of one word of the map, read only when the word's bit
    // in `dirtyWords` says it has any: that summary stays in the cache, the
    // map does not.
    uint64_t DirtyBits(size_t word) const { return MayBeDirty(word) ? Dirty(word) : 0; }
    // Word `word` of each map.
    uint64_t& Dirty(size_t word) const { return marks[2 * word]; }
    uint64_t& Drawn(size_t word) const { return marks[2 * word + 1]; }
    // Whether a word of the dirty map may have bits: its summary bit.
    bool MayBeDirty(size_t word) const { return (dirtyWords[word >> 6] >> (word & 63)) & 1; }
    // The bookkeeping of Store for some bits of one word of the maps.
    void MarkWritten(size_t word, uint64_t bits) const {
        Dirty(word) |= bits;
        dirtyWords[word >> 6] |= uint64_t{1} << (word & 63);
        Drawn(word) |= bits;
        drawnWords[word >> 6] |= uint64_t{1} << (word & 63);
    }
    // The bookkeeping of erasing pixels: no longer drawn, but dirty.
    void MarkErased(size_t word, uint64_t bits) const {
        const uint64_t drawn = Drawn(word) & ~bits;
        Drawn(word) = drawn;
        if (!drawn) drawnWords[word >> 6] &= ~(uint64_t{1} << (word & 63));
        Dirty(word) |= bits;
        dirtyWords[word >> 6] |= uint64_t{1} << (word & 63);
    }
    // ShowInWindow for `count` (at least 1) pixels in a row from `index` on.
    void ShowRunInWindow(size_t index, const uint16_t* values, int count) const {
        if (window32) {
            uint32_t* out = window32 + index;
            for (int i = 0; i < count; ++i) out[i] = platform::Pixel32From555(values[i]);
        } else if (window16) {
            std::copy_n(values, count, window16 + index);
        }
    }
    void ShowInWindow(size_t index, uint16_t value) const {
        if (window32)
            window32[index] = platform::WidePixel(value);
        else if (window16)
            window16[index] = value;
    }
};

// The disc drawn by the glowing dot: r + 1 rows of r entries (only rows
// 0..r-1 are used; the fill may touch row r when r is even).
//
// Build also notes, for each used row, the run of columns its set entries
// form, so the dot visits only those; a row whose set entries were not one
// run is marked, and the dot then tests each of its entries.
class CGlowMask {
public:
    struct RowRun {
        int first = 0, last = -1;  // first > last: the row is empty
        bool isRun = true;         // false: test every entry of the row
    };

    // Rebuilds the mask for a radius (negative counts as 0).
    void Build(int radius);
    int Radius() const { return m_radius; }
    bool IsSet(int row, int column) const {
        return m_entries[static_cast<size_t>(row) * m_radius + column] != 0;
    }
    // The run of a used row, 0..r-1.
    const RowRun& Run(int row) const { return m_runs[static_cast<size_t>(row)]; }
    void Clear() {
        m_radius = 0;
        m_entries.clear();
        m_runs.clear();
    }

private:
    void FindRuns();

    int m_radius = 0;
    std::vector<uint8_t> m_entries;
    std::vector<RowRun> m_runs;
};

// Colour helpers shared by the routines and the renderer.
uint16_t ColourToPixel(uint32_t colour);        // (R>>3, G>>3, B>>3)
uint16_t HalfColourToPixel(uint32_t colour);    // (R>>4, G>>4, B>>4)
uint16_t QuarterColourToPixel(uint32_t colour); // (R>>5, G>>5, B>>5)
uint16_t GlowColourToPixel(uint32_t colour);    // top bit of each channel
// Per-channel min(31, a + b).
uint16_t AddPixels(uint16_t a, uint16_t b);

void DrawLineNormal(const RasterTarget& target, int x0, int y0, int x1, int y1, uint32_t colour);
void DrawLineAntiAliased(const RasterTarget& target, int x0, int y0, int x1, int y1,
                         uint32_t colour);
void DrawLineTranslucent(const RasterTarget& target, int x0, int y0, int x1, int y1,
                         uint32_t colour);
void DrawLineAntiAliasedTranslucent(const RasterTarget& target, int x0, int y0, int x1, int y1,
                                    uint32_t colour);

void DrawDotNormal(const RasterTarget& target, int x, int y, uint32_t colour);
void DrawDotEnlarged(const RasterTarget& target, int x, int y, uint32_t colour);
void DrawDotAntiAliased(const RasterTarget& target, int x, int y, uint32_t colour);
void DrawDotAntiAliasedTranslucent(const RasterTarget& target, int x, int y, uint32_t colour);
void DrawDotGlowing(const RasterTarget& target, const CGlowMask& mask, int x, int y,
                    uint32_t colour);

// Erasing what a routine that writes without adding drew: every pixel the
// routine of the same name would write gets the background back (in the
// frame and the window) and is marked dirty instead of drawn. The other
// pixels are left alone. For a frame whose pixels that are not marked drawn
// show the background, so that restoring one of those changes nothing.
void EraseLineNormal(const RasterTarget& target, int x0, int y0, int x1, int y1);
void EraseLineAntiAliased(const RasterTarget& target, int x0, int y0, int x1, int y1);
void EraseDotNormal(const RasterTarget& target, int x, int y);
void EraseDotEnlarged(const RasterTarget& target, int x, int y);
void EraseDotAntiAliased(const RasterTarget& target, int x, int y);

}  // namespace display
