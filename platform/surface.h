// Surfaces: where pictures are drawn and how they reach a window.
//
// CMemorySurface
//   A 16-bit picture in memory, the frame-buffer format of the vector display:
//   one pixel is 0RRRRRGGGGGBBBBB (red in bits 14-10, green 9-5, blue 4-0,
//   bit 15 zero), rows run top-down, and the row stride is exactly the width
//   in pixels. Pixel (x, y) is Pixels()[y * Width() + x]. The vector display
//   asks for an even width so that each row is a whole number of 32-bit
//   words; the surface itself accepts any positive size. Qt's
//   QImage::Format_RGB555 has the same layout. A surface is used by one
//   thread at a time.
//
// CWindowSurface
//   Stands for a window on the screen (the view window, the control panel).
//   It holds the window's pixels, 16 or 32 bits deep, and remembers which
//   rectangles changed since the window last painted them. The emulation
//   thread copies rectangles of memory surfaces into it (what Windows did
//   with BitBlt to the window's device context); the interface thread's
//   widget collects the changed rectangles and repaints only those.
//   Every member is thread-safe: one mutex guards the pixels, the size and
//   the changed list. Batch many copies under one lock with CUpdate. Copies
//   are clipped to the window, so a window that shrank simply loses what
//   falls outside it.
//   Headless, nobody collects the changes; the list is then kept small by
//   merging (see kMaxChangedRects), so memory never grows.
//
// CTextPainter
//   Writes a line of text onto a memory surface (the red "Bad or missing
//   background image!" message of a missing backdrop). The program installs
//   a Qt painter; headless and in tests the built-in bitmap font is used.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {

// A rectangle by its top-left corner and its size in pixels.
struct SurfaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }    // one past the last column
    int Bottom() const { return top + height; }   // one past the last row
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const SurfaceRect&) const = default;
};

// The smallest rectangle holding both (an empty one holds nothing).
SurfaceRect UniteRects(const SurfaceRect& a, const SurfaceRect& b);
// The part of `rect` inside 0, 0, width, height (empty when none).
inline SurfaceRect ClipRect(const SurfaceRect& rect, int width, int height) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.Right(), width);
    const int bottom = std::min(rect.Bottom(), height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Pixel conversions. A colour is a 32-bit 0x00BBGGRR value (Windows COLORREF).
constexpr uint32_t MakeColour(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           (static_cast<uint32_t>(blue & 0xFF) << 16);
}
constexpr int ColourRed(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
constexpr int ColourGreen(uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int ColourBlue(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// 0x00BBGGRR to 0RRRRRGGGGGBBBBB, keeping the top five bits of each channel.
constexpr uint16_t Pixel555FromColour(uint32_t colour) {
    return static_cast<uint16_t>(((ColourRed(colour) >> 3) << 10) |
                                 ((ColourGreen(colour) >> 3) << 5) | (ColourBlue(colour) >> 3));
}
// 0RRRRRGGGGGBBBBB to 0xFFRRGGBB (QImage::Format_RGB32), each 5-bit channel
// widened to 8 bits by repeating its top bits, so 31 becomes 255.
constexpr uint32_t Pixel32From555(uint16_t pixel) {
    const uint32_t r = (pixel >> 10) & 0x1F, g = (pixel >> 5) & 0x1F, b = pixel & 0x1F;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
           ((b << 3) | (b >> 2));
}
// 0xAARRGGBB to 0RRRRRGGGGGBBBBB.
constexpr uint16_t Pixel555From32(uint32_t pixel) {
    return static_cast<uint16_t>((((pixel >> 19) & 0x1F) << 10) | (((pixel >> 11) & 0x1F) << 5) |
                                 ((pixel >> 3) & 0x1F));
}

// Pixel32From555 splits into a part that depends only on the low byte of the
// 16-bit pixel and one that depends only on the high byte (green straddles
// the two, but its widened bits are an OR of bits from each), so a 32-bit
// pixel is two small table lookups: WidePixel(p) == Pixel32From555(p).
struct WidePixelTables {
    uint32_t low[256];
    uint32_t high[256];
};
constexpr WidePixelTables MakeWidePixelTables() {
    WidePixelTables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        t.low[b] = Pixel32From555(static_cast<uint16_t>(b));
        t.high[b] = Pixel32From555(static_cast<uint16_t>(b << 8));
    }
    return t;
}
inline constexpr WidePixelTables kWidePixelTables = MakeWidePixelTables();
inline uint32_t WidePixel(uint16_t pixel) {
    return kWidePixelTables.low[pixel & 0xFF] | kWidePixelTables.high[pixel >> 8];
}

// Pixel buffers are large and reached row by row at random places, so they
// are allocated on huge pages where the system offers them (fewer TLB
// misses); small buffers come from the ordinary heap.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* memory, size_t bytes);

template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreePixelMemory(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PixelAllocator<U>&) const { return true; }
};

template <typename T>
using PixelVector = std::vector<T, PixelAllocator<T>>;

class CMemorySurface {
public:
    CMemorySurface() = default;
    CMemorySurface(const CMemorySurface&) = delete;
    CMemorySurface& operator=(const CMemorySurface&) = delete;

    // Makes a black surface of the given size, dropping the old pixels.
    // False (and an empty surface) when a side is not positive or the
    // memory cannot be had.
    bool Create(int width, int height);
    void Release();

    bool IsValid() const { return !m_pixels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint16_t* Pixels() { return m_pixels.data(); }
    const uint16_t* Pixels() const { return m_pixels.data(); }
    uint16_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const uint16_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }

    void Fill(uint16_t pixel);
    void FillRect(const SurfaceRect& rect, uint16_t pixel);  // clipped to the surface

private:
    int m_width = 0;
    int m_height = 0;
    PixelVector<uint16_t> m_pixels;
};

class CWindowSurface {
public:
    // Beyond this many pending rectangles the list is merged into their
    // union, so a surface that nobody paints keeps a bounded list.
    static constexpr size_t kMaxChangedRects = 4096;

    // bitsPerPixel is 16 (pixels stored as 0RRRRRGGGGGBBBBB) or 32
    // (0xFFRRGGBB); any other value is taken as 32.
    explicit CWindowSurface(int bitsPerPixel = 32, int width = 0, int height = 0);
    CWindowSurface(const CWindowSurface&) = delete;
    CWindowSurface& operator=(const CWindowSurface&) = delete;

    int BitsPerPixel() const { return m_bitsPerPixel; }
    int Width() const;
    int Height() const;

    // A new size (the window was resized); the picture is kept where it
    // overlaps, the rest is black, and the whole window counts as changed.
    void Resize(int width, int height);

    // A batch of drawing under the surface's lock; the lock is released
    // when the object goes out of scope.
    class CUpdate {
    public:
        explicit CUpdate(CWindowSurface& surface);
        ~CUpdate();
        CUpdate(const CUpdate&) = delete;
        CUpdate& operator=(const CUpdate&) = delete;

        // Copies the rectangle of `source` at (sourceX, sourceY) of the
        // given size to (destX, destY) and marks it changed; clipped to both.
        void Copy(const CMemorySurface& source, int sourceX, int sourceY, int width, int height,
                  int destX, int destY);
        // Same, from 16-bit pixels in the memory-surface format.
        void Copy(const uint16_t* source, int sourceWidth, int sourceHeight, int sourceX,
                  int sourceY, int width, int height, int destX, int destY);
        void Fill(const SurfaceRect& rect, uint16_t pixel555);

        // For a drawer that keeps the window an exact copy of its buffer and
        // puts only the pixels it changed there: the rectangles to report as
        // changed (clipped to the window).
        void MarkChanged(const SurfaceRect* rects, size_t count);
        // Copies the pixels of `source` whose bit is set in `marks` to the
        // same place, and clears the marks. `marks` is a PixelTiles map of
        // the source (one bit per pixel in 8 x 8 tiles), word w of it at
        // marks[w * markStride]; `markGroups` has one bit per word of the
        // map, set for every word that may hold a set bit. Pixels outside
        // the window are left out.
        void CopyMarkedPixelsUnrecorded(const CMemorySurface& source, uint64_t* marks,
                                        size_t markStride, uint64_t* markGroups);
        // The window's own pixels, for a drawer that writes them itself
        // while the update holds the lock (one of the two pointers is set,
        // by the depth; rows of `width` pixels). It reports what it changed
        // with MarkChanged.
        struct DirectPixels {
            uint16_t* pixels16;
            uint32_t* pixels32;
            int width, height;
        };
        DirectPixels Direct();
        // Counts the resizes; a drawer whose copy of the window went stale
        // (the window was resized) sees it change.
        uint64_t Generation() const { return m_surface.m_generation; }

    private:
        CWindowSurface& m_surface;
        std::unique_lock<std::mutex> m_lock;
        bool m_changed = false;
    };

    // One-copy shorthands (each takes the lock once).
    void Copy(const CMemorySurface& source, int sourceX, int sourceY, int width, int height,
              int destX, int destY);
    void Copy(const CMemorySurface& source, const SurfaceRect& rect) {
        Copy(source, rect.left, rect.top, rect.width, rect.height, rect.left, rect.top);
    }

    // For the painting side. Calls `paint` under the lock with the pixels
    // (32-bit surfaces: uint32_t 0xFFRRGGBB; 16-bit: uint16_t), the row
    // stride in bytes, the size and the rectangles changed since the last
    // call (the list is then emptied). Returns false without calling when
    // nothing changed.
    using PaintFunction = std::function<void(const void* pixels, int strideBytes, int width,
                                             int height, const std::vector<SurfaceRect>& changed)>;
    bool TakeChanges(const PaintFunction& paint);
    // Calls `read` under the lock with the pixels, without touching the
    // changed list (captures, tests).
    using ReadFunction =
        std::function<void(const void* pixels, int strideBytes, int width, int height)>;
    void Read(const ReadFunction& read) const;
    // The changed rectangles so far, without emptying the list (tests).
    std::vector<SurfaceRect> PendingChanges() const;
    void ClearChanges();

    // Called, outside the lock and on the drawing thread, after a batch
    // that changed something while no change was pending, so the widget
    // can schedule one repaint (for instance with a queued Qt call).
    void SetChangeListener(std::function<void()> listener);

    // A pixel as 0xFFRRGGBB, whatever the depth (tests); 0 outside.
    uint32_t PixelAt(int x, int y) const;

private:
    // Appends a changed rectangle (inline: the renderer adds a thousand and
    // more a frame); past kMaxChangedRects the list is merged into one.
    void AddChangedLocked(const SurfaceRect& rect) {
        if (rect.IsEmpty()) return;
        if (m_changed.size() < kMaxChangedRects)
            m_changed.push_back(rect);
        else
            MergeChangedLocked(rect);
    }
    void MergeChangedLocked(const SurfaceRect& rect);
    void CopyLocked(const uint16_t* source, int sourceWidth, int sourceHeight, int sourceX,
                    int sourceY, int width, int height, int destX, int destY);
    void FillLocked(const SurfaceRect& rect, uint16_t pixel555);
    void NotifyIfNeeded();

    const int m_bitsPerPixel;
    mutable std::mutex m_mutex;
    int m_width = 0;
    int m_height = 0;
    PixelVector<uint16_t> m_pixels16;
    PixelVector<uint32_t> m_pixels32;
    std::vector<SurfaceRect> m_changed;
    uint64_t m_generation = 0;
    bool m_notified = false;  // a change is pending since the listener was called
    std::function<void()> m_listener;
};

class CTextPainter {
public:
    virtual ~CTextPainter() = default;
    // Writes `text` with its top-left corner at (x, y) in `textColour` on an
    // opaque box of `backColour` as large as the text (colours 0x00BBGGRR),
    // clipped to the surface.
    virtual void DrawText(CMemorySurface& target, int x, int y, std::string_view text,
                          uint32_t textColour, uint32_t backColour) = 0;
};

// The built-in painter: a 5 x 7 bitmap font in 6 x 9 cells, printable ASCII
// (other bytes draw as a box).
class CHeadlessTextPainter : public CTextPainter {
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 9;
    void DrawText(CMemorySurface& target, int x, int y, std::string_view text, uint32_t textColour,
                  uint32_t backColour) override;
};

// The painter in use (the built-in one unless another was installed);
// nullptr restores the built-in one. Install once at start-up.
void SetTextPainter(CTextPainter* painter);
CTextPainter& CurrentTextPainter();

}  // namespace platform
