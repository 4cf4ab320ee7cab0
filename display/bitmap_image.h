// CBitmapImage: a picture read from a Windows BMP file (backdrops, control
// panels) and drawn, plain or stretched, onto a surface.
//
// LoadFile reads the file with our own reader: 1, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed (BI_RGB) or with colour masks (BI_BITFIELDS, 16 and
// 32 bits), bottom-up or top-down rows. Every size and offset is checked
// against the file before a pixel is read; a file that fails any check
// leaves the image unloaded (Loaded() false), and the caller shows whatever
// it shows for a missing picture. Pictures wider or taller than
// kMaxBitmapSide pixels, and files longer than kMaxBitmapFileBytes, are
// refused before anything is allocated for them: the largest picture costs
// 256 MB once decoded (4 bytes a pixel).
//
// Rectangles follow the Windows habit: on loading, the source and the
// destination rectangle are both 0, 0, width - 1, height - 1 (inclusive
// corners); Draw uses the destination size right - left by bottom - top.
// With `stretch` set, drawing scales the whole picture to that size with an
// area-averaging filter (what StretchBlt's halftone mode does); without it,
// pixels are copied one to one from the source position. Stretching needs,
// beside the picture and its result, two rows of the destination's width.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace display {

constexpr int kMaxBitmapSide = 8192;
// The largest picture at 32 bits per pixel, with room for the headers, the
// masks and a colour table.
constexpr int64_t kMaxBitmapFileBytes = int64_t{kMaxBitmapSide} * kMaxBitmapSide * 4 + 65536;
// A patch wider or taller than this is not drawn at all.
constexpr int kMaxDrawSide = 32768;

struct BitmapRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CBitmapImage {
public:
    // Reads a BMP file; the path is relative to the program directory
    // (backslashes allowed). False, with nothing loaded, on any failure.
    bool LoadFile(const std::string& path);
    // Reads a BMP file image held in memory (the bytes of a whole file).
    bool LoadMemory(std::span<const uint8_t> file);
    // Loads the program's bitmap resource with this id; nothing is loaded
    // when the program carries no such bitmap.
    void LoadResource(int id);
    void Release();

    bool Loaded() const { return m_loaded; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // 0x00RRGGBB, top row first.
    uint32_t PixelAt(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    // The colour table as 0x00BBGGRR, kept when the picture has at most 256
    // colours (the palette Windows would realise for it); empty otherwise.
    const std::vector<uint32_t>& Palette() const { return m_palette; }

    const BitmapRect& SourceRect() const { return m_source; }
    const BitmapRect& DestRect() const { return m_dest; }
    void SetDestRect(int left, int top, int right, int bottom) { m_dest = {left, top, right, bottom}; }
    void SetDestRect(const BitmapRect& rect) { m_dest = rect; }
    void SetDestOrigin(int x, int y) { m_originX = x; m_originY = y; }
    void SetStretch(bool stretch) { m_stretch = stretch; }
    bool Stretch() const { return m_stretch; }

    // DrawPart with source 0, 0 and the destination size.
    bool Draw(platform::CMemorySurface& target) const;
    bool Draw(platform::CWindowSurface& target) const;
    // Stretched: the whole picture onto width x height at the destination
    // origin. Plain: width x height pixels from (sourceX, sourceY) to the
    // destination origin. Clipped to the target. False when nothing is loaded.
    bool DrawPart(platform::CMemorySurface& target, int sourceX, int sourceY, int width,
                  int height) const;
    bool DrawPart(platform::CWindowSurface& target, int sourceX, int sourceY, int width,
                  int height) const;

    // The picture as it lands on a width x height patch (stretched or cut),
    // made into `patch` from scratch; pixels off the bitmap stay black. False
    // when nothing is loaded or the patch cannot be made; true with an empty
    // patch when there is nothing to draw (a side not positive or beyond
    // kMaxDrawSide).
    bool Render(platform::CMemorySurface& patch, int sourceX, int sourceY, int width,
                int height) const;

private:
    bool m_loaded = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_palette;
    BitmapRect m_source;
    BitmapRect m_dest;
    int m_originX = 0;
    int m_originY = 0;
    bool m_stretch = false;
};

// Area-averaging stretch of 0x00RRGGBB pixels (top row first) to a
// destination size; every source pixel contributes in proportion to the
// part of each destination pixel it covers.
std::vector<uint32_t> StretchHalftone(const uint32_t* source, int sourceWidth, int sourceHeight,
                                      int destWidth, int destHeight);

// Writes the window's picture as an uncompressed BMP file at the window's
// depth (16 or 32 bits: no colour table, bits at offset 54, rows bottom-up),
// replacing any file of that name. The path is relative to the program
// directory. False when the file cannot be written.
bool SaveWindowBitmap(const std::string& path, const platform::CWindowSurface& window);

}  // namespace display
