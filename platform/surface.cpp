/*
 * Holds pixels in two stages and can draw simple text onto the first. Drawing code fills a 15-bit
 * memory surface, then copies parts of it into a window surface of 16 or 32 bits per pixel, which
 * records changed rectangles. The window's mutex guards its pixels, size, change list and
 * listener; a CUpdate holds it over a group of operations and notifies after letting go. The
 * listener is called once, then stays quiet until the receiving side collects or clears the
 * changes. Text goes through a replaceable painter, with a built-in font as the default.
 */
#include "platform/surface.h"

#include "platform/pixel_tiles.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace platform {

// The smallest rectangle around both. An empty one adds nothing, so its position does not stretch
// the result. For example {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
SurfaceRect UniteRects(const SurfaceRect& a, const SurfaceRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.Right(), b.Right());
    const int bottom = std::max(a.Bottom(), b.Bottom());
    return {left, top, right - left, bottom - top};
}

// ---------------------------------------------------------------------------
// Pixel memory

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void* AllocatePixelMemory(size_t bytes) {
    if (bytes < kHugePage) {
        // malloc(0) may return null, which would look like a failure here, so zero bytes ask for
        // one.
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Rounded up to whole huge pages, since the size should be a multiple of the alignment and the
    // advice below then covers complete pages: 3 MiB become 4 MiB.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: no huge pages is fine too
#endif
    return p;
}

// Memory from malloc and from aligned_alloc goes back through the same free, so the size is not
// needed.
void FreePixelMemory(void* memory, size_t) { std::free(memory); }

// ---------------------------------------------------------------------------
// CMemorySurface

bool CMemorySurface::Create(int width, int height) {
    // The old pixels go first, so a refused size or a failed allocation leaves an empty surface
    // rather than the previous one.
    Release();
    if (width <= 0 || height <= 0) return false;
    try {
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_pixels.clear();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void CMemorySurface::Release() {
    // Swapping with a temporary frees the memory; clear() would keep the capacity.
    PixelVector<uint16_t>().swap(m_pixels);
    m_width = 0;
    m_height = 0;
}

void CMemorySurface::Fill(uint16_t pixel) { std::fill(m_pixels.begin(), m_pixels.end(), pixel); }

void CMemorySurface::FillRect(const SurfaceRect& rect, uint16_t pixel) {
    const SurfaceRect r = ClipRect(rect, m_width, m_height);
    for (int y = r.top; y < r.Bottom(); ++y) std::fill_n(Row(y) + r.left, r.width, pixel);
}

// ---------------------------------------------------------------------------
// CWindowSurface

CWindowSurface::CWindowSurface(int bitsPerPixel, int width, int height)
    : m_bitsPerPixel(bitsPerPixel == 16 ? 16 : 32) {
    if (width > 0 && height > 0) Resize(width, height);
}

int CWindowSurface::Width() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_width;
}

int CWindowSurface::Height() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_height;
}

// Builds a new buffer, copies in the top left part that both sizes share and swaps it in. Going
// from 100 x 50 to 120 x 40 keeps 100 x 40 pixels, and the 20 new columns on the right start
// black.
void CWindowSurface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        const int keepWidth = std::min(width, m_width);
        const int keepHeight = std::min(height, m_height);
        if (m_bitsPerPixel == 16) {
            PixelVector<uint16_t> pixels(count, 0);
            for (int y = 0; y < keepHeight; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * width],
                            &m_pixels16[static_cast<size_t>(y) * m_width], keepWidth * 2);
            m_pixels16.swap(pixels);
        } else {
            PixelVector<uint32_t> pixels(count, 0xFF000000u);
            for (int y = 0; y < keepHeight; ++y)
                std::memcpy(&pixels[static_cast<size_t>(y) * width],
                            &m_pixels32[static_cast<size_t>(y) * m_width], keepWidth * 4);
            m_pixels32.swap(pixels);
        }
        m_width = width;
        m_height = height;
        ++m_generation;
        // Rectangles recorded for the old size may lie outside the new one. One covering the whole
        // window replaces them.
        m_changed.clear();
        AddChangedLocked({0, 0, width, height});
    }
    NotifyIfNeeded();
}

// Replaces the whole list by one rectangle around the new one and the recorded ones. The list gets
// short, at the price of repainting unchanged pixels in between. The caller holds the mutex.
void CWindowSurface::MergeChangedLocked(const SurfaceRect& rect) {
    SurfaceRect all = rect;
    for (const SurfaceRect& r : m_changed) all = UniteRects(all, r);
    m_changed.clear();
    m_changed.push_back(all);
}

// Copies a rectangle of 15-bit pixels into the window, converting when the window has 32 bits. The
// caller holds the mutex and has to notify afterwards. With no source, or nothing left after
// clipping, neither the pixels nor the change list are touched.
void CWindowSurface::CopyLocked(const uint16_t* source, int sourceWidth, int sourceHeight,
                                int sourceX, int sourceY, int width, int height, int destX,
                                int destY) {
    if (!source) return;
    // Clip against the source, then against the window, moving both corners.
    if (sourceX < 0) { width += sourceX; destX -= sourceX; sourceX = 0; }
    if (sourceY < 0) { height += sourceY; destY -= sourceY; sourceY = 0; }
    // A destination left of the window moves the source along: destX -4, sourceX 2 and width 10
    // become destX 0, sourceX 6 and width 6.
    if (destX < 0) { width += destX; sourceX -= destX; destX = 0; }
    if (destY < 0) { height += destY; sourceY -= destY; destY = 0; }
    // The far edges come last, when neither start is negative any more; the smallest of the three
    // extents wins.
    width = std::min({width, sourceWidth - sourceX, m_width - destX});
    height = std::min({height, sourceHeight - sourceY, m_height - destY});
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        const uint16_t* from =
            source + static_cast<size_t>(sourceY + row) * sourceWidth + sourceX;
        const size_t to = static_cast<size_t>(destY + row) * m_width + destX;
        if (m_bitsPerPixel == 16) {
            std::memcpy(&m_pixels16[to], from, static_cast<size_t>(width) * 2);
        } else {
            uint32_t* out = &m_pixels32[to];
            for (int i = 0; i < width; ++i) out[i] = Pixel32From555(from[i]);
        }
    }
    AddChangedLocked({destX, destY, width, height});
}

void CWindowSurface::FillLocked(const SurfaceRect& rect, uint16_t pixel555) {
    const SurfaceRect r = ClipRect(rect, m_width, m_height);
    if (r.IsEmpty()) return;
    for (int y = r.top; y < r.Bottom(); ++y) {
        const size_t at = static_cast<size_t>(y) * m_width + r.left;
        if (m_bitsPerPixel == 16)
            std::fill_n(&m_pixels16[at], r.width, pixel555);
        else
            std::fill_n(&m_pixels32[at], r.width, Pixel32From555(pixel555));
    }
    AddChangedLocked(r);
}

// Tells the listener at most once per round: m_notified stays set until TakeChanges or
// ClearChanges resets it, so many updates in a row cause one call.
void CWindowSurface::NotifyIfNeeded() {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_notified || m_changed.empty()) return;
        m_notified = true;
        // Copied under the lock and called after it, so the listener may itself call the surface
        // and may be replaced meanwhile.
        listener = m_listener;
    }
    if (listener) listener();
}

// Keeps the mutex until the update ends, so several operations appear to readers as one. The same
// thread must not call the surface's own locking methods, such as Width or Resize, until the
// update is gone.
CWindowSurface::CUpdate::CUpdate(CWindowSurface& surface)
    : m_surface(surface), m_lock(surface.m_mutex) {}

CWindowSurface::CUpdate::~CUpdate() {
    // Unlocked by hand, because NotifyIfNeeded takes the mutex again and would otherwise block on
    // it.
    m_lock.unlock();
    if (m_changed) m_surface.NotifyIfNeeded();
}

void CWindowSurface::CUpdate::Copy(const CMemorySurface& source, int sourceX, int sourceY,
                                   int width, int height, int destX, int destY) {
    Copy(source.Pixels(), source.Width(), source.Height(), sourceX, sourceY, width, height, destX,
         destY);
}

void CWindowSurface::CUpdate::Copy(const uint16_t* source, int sourceWidth, int sourceHeight,
                                   int sourceX, int sourceY, int width, int height, int destX,
                                   int destY) {
    m_surface.CopyLocked(source, sourceWidth, sourceHeight, sourceX, sourceY, width, height, destX,
                         destY);
    // Set even if clipping left nothing; NotifyIfNeeded looks at the list itself before calling
    // the listener.
    m_changed = true;
}

namespace {

// Calls copy(block, word, bits) for every word of `marks` (word w at
// marks[w * stride]) that `groups` points at and that holds set bits, and
// clears both. Group g covers the 64 words of block g.
template <typename Copy>
void ForEachMarkedWord(uint64_t* marks, size_t stride, uint64_t* groups, size_t groupCount,
                       Copy copy) {
    // A group word summarises 64 words of marks: bit 5 of group 2 stands for word 2 * 64 + 5 =
    // 133, found at marks[133 * stride]. An empty group skips its 64 words with one test.
    for (size_t group = 0; group < groupCount; ++group) {
        uint64_t words = groups[group];
        if (!words) continue;
        groups[group] = 0;
        while (words) {
            const size_t word = group * 64 + static_cast<size_t>(std::countr_zero(words));
            words &= words - 1;
            const uint64_t bits = marks[word * stride];
            marks[word * stride] = 0;
            if (bits) copy(group, word, bits);
        }
    }
}

}  // namespace

// Copies just the marked pixels, each to the same position in the window, and clears the marks on
// the way. Marks hold one bit per pixel, a 64-bit word per tile of 8 x 8. Nothing enters the
// change list, so the caller has to report the area through MarkChanged, or TakeChanges will not
// pass it on.
void CWindowSurface::CUpdate::CopyMarkedPixelsUnrecorded(const CMemorySurface& source,
                                                         uint64_t* marks, size_t markStride,
                                                         uint64_t* markGroups) {
    CWindowSurface& w = m_surface;
    if (!source.IsValid()) return;
    const PixelTiles tiles(source.Width(), source.Height());
    const size_t sourceWidth = static_cast<size_t>(source.Width());
    const size_t windowWidth = static_cast<size_t>(w.m_width);
    const int width = std::min(w.m_width, source.Width());
    const int height = std::min(w.m_height, source.Height());
    const uint16_t* from = source.Pixels();
    size_t originBlock = SIZE_MAX;
    int blockX = 0, blockY = 0;
    // Every bit of a tile, by the pixel's row and column inside the tile.
    // Rows of equal width (the usual case) share one index for both sides;
    // tiles reaching past the window are copied pixel by pixel with a test.
    auto copyTile = [&](size_t block, size_t word, uint64_t bits, auto put) {
        // Words of one block follow each other, so the block's origin is worked out once and
        // reused.
        if (block != originBlock) {
            tiles.BlockOrigin(block, blockX, blockY);
            originBlock = block;
        }
        int x0, y0;
        PixelTiles::TileOrigin(word, blockX, blockY, x0, y0);
        const size_t sourceBase = static_cast<size_t>(y0) * sourceWidth + x0;
        // Only with equal widths does one index fit both buffers, and only a tile wholly inside
        // the shared area can go without a test for each pixel.
        if (sourceWidth == windowWidth && x0 + 8 <= width && y0 + 8 <= height) {
            for (; bits; bits &= bits - 1) {
                const int bit = std::countr_zero(bits);
                // Bits 3 to 5 of the number are the row and bits 0 to 2 the column: bit 19 is row
                // 2, column 3, which at a width of 640 lies 1283 pixels after the tile's first.
                const size_t at = sourceBase + static_cast<size_t>(bit >> 3) * sourceWidth + (bit & 7);
                put(at, from[at]);
            }
            return;
        }
        const size_t windowBase = static_cast<size_t>(y0) * windowWidth + x0;
        for (; bits; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            const int row = bit >> 3, column = bit & 7;
            if (x0 + column >= width || y0 + row >= height) continue;
            put(windowBase + row * windowWidth + column,
                from[sourceBase + row * sourceWidth + column]);
        }
    };
    if (w.m_bitsPerPixel == 16) {
        uint16_t* to = w.m_pixels16.data();
        ForEachMarkedWord(marks, markStride, markGroups, tiles.SummaryWords(),
                          [&](size_t block, size_t word, uint64_t bits) {
                              copyTile(block, word, bits,
                                       [to](size_t at, uint16_t pixel) { to[at] = pixel; });
                          });
    } else {
        uint32_t* to = w.m_pixels32.data();
        ForEachMarkedWord(marks, markStride, markGroups, tiles.SummaryWords(),
                          [&](size_t block, size_t word, uint64_t bits) {
                              copyTile(block, word, bits,
                                       [to](size_t at, uint16_t pixel) { to[at] = WidePixel(pixel); });
                          });
    }
}

// Gives the raw buffer for drawing without an intermediate copy; the pointer for the other depth
// is null. Use it only while the update lives, since a later Resize swaps the buffers. Pixels
// written this way need MarkChanged.
CWindowSurface::CUpdate::DirectPixels CWindowSurface::CUpdate::Direct() {
    CWindowSurface& w = m_surface;
    if (w.m_bitsPerPixel == 16) return {w.m_pixels16.data(), nullptr, w.m_width, w.m_height};
    return {nullptr, w.m_pixels32.data(), w.m_width, w.m_height};
}

void CWindowSurface::CUpdate::MarkChanged(const SurfaceRect* rects, size_t count) {
    const int width = m_surface.m_width, height = m_surface.m_height;
    std::vector<SurfaceRect>& changed = m_surface.m_changed;
    const size_t start = changed.size();
    if (start + count <= kMaxChangedRects) {
        // All of them fit: clipped straight into the list.
        changed.resize(start + count);
        SurfaceRect* const first = changed.data() + start;
        SurfaceRect* out = first;
        for (size_t i = 0; i < count; ++i) {
            *out = ClipRect(rects[i], width, height);
            if (!out->IsEmpty()) ++out;
        }
        // Cuts off the slots that empty rectangles left unused: two recorded plus three new, one
        // of them empty, grow the list to 5 and then shrink it to 4.
        changed.resize(start + static_cast<size_t>(out - first));
        // The earlier value is kept, so an empty batch does not cancel a notification that is due.
        m_changed = m_changed || out != first;
        return;
    }
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const SurfaceRect r = ClipRect(rects[i], width, height);
        if (r.IsEmpty()) continue;
        any = true;
        m_surface.AddChangedLocked(r);
    }
    m_changed = m_changed || any;
}

void CWindowSurface::CUpdate::Fill(const SurfaceRect& rect, uint16_t pixel555) {
    m_surface.FillLocked(rect, pixel555);
    m_changed = true;
}

void CWindowSurface::Copy(const CMemorySurface& source, int sourceX, int sourceY, int width,
                          int height, int destX, int destY) {
    CUpdate update(*this);
    update.Copy(source, sourceX, sourceY, width, height, destX, destY);
}

// Hands the pixels and the changed rectangles to paint under the lock, so no drawing gets in
// between and the picture matches the list. paint must not call this surface's locking methods,
// and may use the pixel pointer and the list only during the call. Returns false, without
// painting, when nothing changed.
bool CWindowSurface::TakeChanges(const PaintFunction& paint) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reset even when the list is empty, so the next change calls the listener again.
    m_notified = false;
    if (m_changed.empty()) return false;
    if (m_bitsPerPixel == 16)
        paint(m_pixels16.data(), m_width * 2, m_width, m_height, m_changed);
    else
        paint(m_pixels32.data(), m_width * 4, m_width, m_height, m_changed);
    m_changed.clear();
    return true;
}

// Shows the whole picture under the lock and leaves the change list alone, so a later TakeChanges
// still gets the pending rectangles.
void CWindowSurface::Read(const ReadFunction& read) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bitsPerPixel == 16)
        read(m_pixels16.data(), m_width * 2, m_width, m_height);
    else
        read(m_pixels32.data(), m_width * 4, m_width, m_height);
}

std::vector<SurfaceRect> CWindowSurface::PendingChanges() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changed;
}

void CWindowSurface::ClearChanges() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.clear();
    m_notified = false;
}

// Changes already pending are not reported by this call. NotifyIfNeeded may still be running a
// copy of the old listener, so what that one captured has to outlive the call.
void CWindowSurface::SetChangeListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

uint32_t CWindowSurface::PixelAt(int x, int y) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const size_t at = static_cast<size_t>(y) * m_width + x;
    return m_bitsPerPixel == 16 ? Pixel32From555(m_pixels16[at]) : m_pixels32[at];
}

// ---------------------------------------------------------------------------
// Text

namespace {

// The built-in 5 x 7 font, printable ASCII from 0x20 to 0x7E. Each glyph is
// seven rows, top first; bit 4 of a row is the leftmost column.
constexpr uint8_t kFont[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x00, 0x0F, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};

constexpr uint8_t kUnknownGlyph[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const uint8_t* GlyphFor(char c) {
    // Through unsigned char, because a plain char above 0x7F may be negative and would become a
    // huge number. 'A' (0x41) selects entry 0x21.
    const unsigned code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code <= 0x7E) return kFont[code - 0x20];
    return kUnknownGlyph;
}

// Atomic, so the painter may be set on one thread while another draws. Null means the built-in
// one.
std::atomic<CTextPainter*> g_textPainter{nullptr};

}  // namespace

// Fills a box as wide as the text with the back colour, then sets the glyph pixels one by one. The
// text may start at a negative position or run past the surface: whatever falls outside is left
// out.
void CHeadlessTextPainter::DrawText(CMemorySurface& target, int x, int y, std::string_view text,
                                    uint32_t textColour, uint32_t backColour) {
    const uint16_t ink = Pixel555FromColour(textColour);
    const uint16_t paper = Pixel555FromColour(backColour);
    const int boxWidth = static_cast<int>(text.size()) * kCellWidth;
    target.FillRect({x, y, boxWidth, kCellHeight}, paper);
    // Glyphs start one pixel below and one to the right of the cell's
    // corner, as a font's bearing would put them, so text written at 0, 0
    // keeps clear of the frame's outermost row and column; the last row of
    // the cell is the gap between lines.
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = GlyphFor(text[i]);
        const int cellX = x + static_cast<int>(i) * kCellWidth;
        for (int row = 0; row < 7; ++row) {
            const int py = y + 1 + row;
            if (py < 0 || py >= target.Height()) continue;
            for (int col = 0; col < 5; ++col) {
                const int px = cellX + 1 + col;
                if (px < 0 || px >= target.Width()) continue;
                // Column 0 tests bit 4 and column 4 tests bit 0, matching the font's bit order.
                if (glyph[row] & (0x10 >> col)) target.Row(py)[px] = ink;
            }
        }
    }
}

// Keeps the bare pointer and takes no ownership, so the painter has to outlive its use or be
// replaced first; null brings back the built-in one.
void SetTextPainter(CTextPainter* painter) { g_textPainter.store(painter); }

CTextPainter& CurrentTextPainter() {
    static CHeadlessTextPainter builtIn;
    CTextPainter* painter = g_textPainter.load();
    return painter ? *painter : builtIn;
}

}  // namespace platform
