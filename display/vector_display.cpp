#include "display/vector_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/app_settings.h"
#include "display/trippy.h"
#include "platform/alert.h"

namespace display {

namespace {

// Float to int, truncating towards zero; values beyond any real picture
// are held at a large bound instead of overflowing.
int TruncToInt(float value) {
    constexpr float kLimit = 1.0e9f;
    if (!(value > -kLimit)) return value != value ? 0 : -1000000000;
    if (value > kLimit) return 1000000000;
    return static_cast<int>(value);
}

enum VectorQuality { kLineNormal = 0, kLineAntiAliased = 1, kLineTranslucent = 2,
                     kLineAntiAliasedTranslucent = 3 };
enum DotQuality { kDotNormal = 0, kDotEnlarged = 1, kDotAntiAliased = 2,
                  kDotAntiAliasedTranslucent = 3, kDotGlowing = 4 };

constexpr int kMinGlowSetting = 1;
constexpr int kMaxGlowSetting = 20;

}  // namespace

Palette DefaultDisplayPalette() {
    Palette palette{};
    for (int i = 0; i < 15; ++i) palette[i] = platform::MakeColour(0x10 * i, 0x10 * i, 0x10 * i);
    palette[15] = platform::MakeColour(255, 255, 255);
    return palette;
}

int LookupSlot(int x0, int y0, int x1, int y1) {
    const uint32_t t = (static_cast<uint32_t>(x0) ^ static_cast<uint32_t>(y0)) & 0xFFFF;
    uint32_t u = ((t & 0xFF) << 8) | (t >> 8);
    u ^= static_cast<uint32_t>(x1);
    uint32_t h = ((u & 0xFF) << 9) | ((u >> 7) & 0x1FE);
    h ^= 2u * static_cast<uint32_t>(y1);
    return static_cast<int>(h % kDisplayListSize);
}

CVectorDisplay::CVectorDisplay()
    : m_lookup(new DisplayVector*[kDisplayListSize]()),
      m_listA(new DisplayVector[kDisplayListSize]),
      m_listB(new DisplayVector[kDisplayListSize]),
      m_eraseList(new DisplayVector[kDisplayListSize]),
      m_currentList(m_listA.get()),
      m_previousList(m_listB.get()),
      m_writeCursor(m_listA.get()),
      m_matchedPrevious(kDisplayListSize, -1),
      m_keepCandidate(kDisplayListSize, 0),
      m_mappedCurrent(new MappedVector[kDisplayListSize]),
      m_mappedErase(new MappedVector[kDisplayListSize]) {
    m_glowMask.Clear();
    SineTable();  // builds the shared tables on first use
}

CVectorDisplay::~CVectorDisplay() = default;

bool CVectorDisplay::Create(uint8_t* memoryBase, platform::CWindowSurface* window,
                            const WindowRect& rect, int virtualWidth, int virtualHeight) {
    m_memoryBase = memoryBase;
    m_window = window;
    m_virtualWidth = virtualWidth > 0 ? virtualWidth : 1;
    m_virtualHeight = virtualHeight > 0 ? virtualHeight : 1;
    m_centreX = m_virtualWidth / 2;
    m_centreY = m_virtualHeight / 2;
    m_sizeX = m_sizeY = 0.9f;
    m_offsetX = m_offsetY = 0.0f;
    m_palette = DefaultDisplayPalette();
    m_backdropEnabled = 0;
    m_colourMode = 0;
    m_sparkleEnabled = 0;
    m_vectorWork = 0;
    m_backdropPath.clear();
    m_listA[0].isEnd = 1;
    m_listB[0].isEnd = 1;
    m_currentList = m_listA.get();
    m_previousList = m_listB.get();
    m_writeCursor = m_currentList;
    std::fill_n(m_lookup.get(), kDisplayListSize, nullptr);

    m_frameWidth = std::abs(rect.right - rect.left);
    m_frameHeight = std::abs(rect.bottom - rect.top);
    m_clipMinX = 1;
    m_clipMinY = 1;
    m_clipMaxX = m_frameWidth - 2;
    m_clipMaxY = m_frameHeight - 2;
    m_recompositePending = 0;
    // The buffers of a window too small to draw in are made one pixel large;
    // Layout decides what is usable.
    m_windowInSync = false;
    const bool made = m_background.Create(std::max(m_frameWidth, 1), std::max(m_frameHeight, 1)) &&
                      m_frame.Create(std::max(m_frameWidth, 1), std::max(m_frameHeight, 1));
    ResetChangedPixels();
    return made;
}

void CVectorDisplay::SetPalette(const uint32_t* palette16) {
    std::copy_n(palette16, m_palette.size(), m_palette.begin());
    m_frameHoldsPrevious = false;
}

void CVectorDisplay::SetPalette(const Palette& palette) {
    m_palette = palette;
    m_frameHoldsPrevious = false;
}

void CVectorDisplay::SetSize(float sizeX, float sizeY) {
    m_sizeX = sizeX;
    m_sizeY = sizeY;
}

void CVectorDisplay::SetOffset(float offsetX, float offsetY) {
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

void CVectorDisplay::SetGeometry(const DisplayGeometry& geometry) {
    SetSize(geometry.sizeX, geometry.sizeY);
    SetOffset(geometry.offsetX, geometry.offsetY);
}

bool CVectorDisplay::Layout(const WindowRect& rect) {
    m_frameWidth = std::abs(rect.right - rect.left);
    if (m_frameWidth & 1) m_frameWidth += 1;
    m_frameHeight = std::abs(rect.bottom - rect.top);
    m_clipMinX = 1;
    m_clipMinY = 1;
    m_clipMaxX = m_frameWidth - 1;
    m_clipMaxY = m_frameHeight - 1;

    const float kx = static_cast<float>(m_frameWidth) / static_cast<float>(m_virtualWidth);
    const float ky = static_cast<float>(m_frameHeight) / static_cast<float>(m_virtualHeight);
    m_scaleX = m_sizeX * static_cast<float>(m_frameWidth) / static_cast<float>(m_virtualWidth);
    m_scaleY = m_sizeY * static_cast<float>(m_frameHeight) / static_cast<float>(m_virtualHeight);
    m_pixelOffsetX = m_offsetX * m_scaleX + static_cast<float>(m_frameWidth / 2);
    m_pixelOffsetY = m_offsetY * m_scaleY + static_cast<float>(m_frameHeight / 2);

    // Fresh buffers. A window too small to draw in leaves the display
    // without buffers until the next Layout.
    if (!m_background.Create(m_frameWidth, m_frameHeight) ||
        !m_frame.Create(m_frameWidth, m_frameHeight)) {
        m_background.Release();
        m_frame.Release();
        return false;
    }

    ResetChangedPixels();
    m_windowInSync = false;
    ComposeBackground();

    // The settings keep the glow radius within 1..20; a damaged settings
    // file is held to that range rather than sizing the mask by it.
    const int glowSetting =
        std::clamp<int>(core::g_appSettings.dotGlowRadius.load(), kMinGlowSetting, kMaxGlowSetting);
    const int glowRadius = TruncToInt(2.0f * static_cast<float>(glowSetting) * std::min(kx, ky));
    try {
        m_glowMask.Build(glowRadius);
    } catch (const std::bad_alloc&) {
        platform::ShowWarning(kGlowOutOfMemoryText);
        std::exit(1);
    }
    return true;
}

void CVectorDisplay::ComposeBackground() {
    m_backgroundIsBlack = !m_backdropEnabled;
    if (!m_backdropEnabled) {
        m_background.Fill(0);
        return;
    }
    if (m_backdrop.Loaded()) {
        m_backdrop.SetDestRect(0, 0, m_frameWidth, m_frameHeight);
        m_backdrop.Draw(m_background);
        return;
    }
    m_background.Fill(0);
    platform::CurrentTextPainter().DrawText(m_background, 0, 0, kBadBackdropText,
                                            platform::MakeColour(255, 0, 0),
                                            platform::MakeColour(0, 0, 0));
}

void CVectorDisplay::SetBackdrop(bool enabled, const std::string& path) {
    m_backdropEnabled = enabled ? 1 : 0;
    if (enabled) {
        m_backdropPath = path;
        m_backdrop.LoadFile(path);
        m_backdrop.SetStretch(true);
    } else {
        m_backdropPath.clear();
    }
    m_recompositePending = 1;
    Layout({0, 0, m_frameWidth, m_frameHeight});
    m_recompositePending = 0;
    RefreshWindowFromBackground();
}

void CVectorDisplay::Redraw() {
    if (m_recompositePending) {
        Layout({0, 0, m_frameWidth, m_frameHeight});
        m_recompositePending = 0;
    }
    RefreshWindowFromBackground();
}

void CVectorDisplay::RefreshWindowFromBackground() {
    if (!HasBuffers()) return;
    CopyRect(m_frame.Pixels(), m_background.Pixels(), 0, 0, m_frameWidth + 1, m_frameHeight + 1);
    ResetChangedPixels();
    // Row and column 0 are never drawn or erased, so the copy, which leaves
    // them out, makes every pixel that matters equal to the background.
    m_frameMatchesBackground = true;
    if (!m_window) return;
    platform::CWindowSurface::CUpdate update(*m_window);
    update.Copy(m_frame, 0, 0, m_frameWidth + 1, m_frameHeight + 1, 0, 0);
    m_windowInSync = true;
    m_syncedGeneration = update.Generation();
}

void CVectorDisplay::ClearChangedPixels() {
    std::fill(m_changedPixels.begin(), m_changedPixels.end(), 0);
    std::fill(m_changedWords.begin(), m_changedWords.end(), 0);
}

void CVectorDisplay::ResetChangedPixels() {
    const size_t pixels = static_cast<size_t>(m_frame.Width()) * m_frame.Height();
    const size_t words = (pixels + 63) / 64;
    m_changedPixels.assign(words, 0);
    m_changedWords.assign((words + 63) / 64, 0);
    m_drawnPixels.assign(words, 0);
    m_frameMatchesBackground = false;
    m_tileColumns = (m_frame.Width() >> kTileShift) + 1;
    m_tileRows = (m_frame.Height() >> kTileShift) + 1;
    m_touchedTiles.assign(static_cast<size_t>(m_tileColumns) * m_tileRows, 0);
    m_frameHoldsPrevious = false;
}

uint16_t CVectorDisplay::ReadWord(uint32_t address) const {
    const uint32_t low = m_memoryBase[address & 0xFFFF];
    const uint32_t high = m_memoryBase[(address + 1) & 0xFFFF];
    return static_cast<uint16_t>(low | (high << 8));
}

// ---------------------------------------------------------------------------
// Display lists

void CVectorDisplay::BeginDisplayList() {
    std::swap(m_currentList, m_previousList);
    m_currentList[0].isEnd = 1;
    m_writeCursor = m_currentList;
    std::fill_n(m_lookup.get(), kDisplayListSize, nullptr);
    const int quality = core::g_appSettings.vectorQuality.load();
    m_insertIntoLookup = quality == kLineNormal || quality == kLineAntiAliased;
}

void CVectorDisplay::AddVector(int x0, int y0, int x1, int y1, int value) {
    // The generator still spends the time on a vector that does not fit.
    const int work = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    m_vectorWork = static_cast<int32_t>(static_cast<uint32_t>(m_vectorWork) +
                                        static_cast<uint32_t>(work));
    // The last record is kept for the end marker; vectors beyond it are dropped.
    if (m_writeCursor >= m_currentList + (kDisplayListSize - 1)) return;
    DisplayVector& v = *m_writeCursor;
    v.x0 = x0;
    v.y0 = y0;
    v.x1 = x1;
    v.y1 = y1;
    v.value = static_cast<uint8_t>(value);
    v.isDot = (x0 == x1 && y0 == y1) ? 1 : 0;
    v.isEnd = 0;
    if (m_insertIntoLookup) InsertIntoLookup(&v);
    ++m_writeCursor;
}

void CVectorDisplay::EndDisplayList() { m_writeCursor->isEnd = 1; }

int CVectorDisplay::CurrentListLength() const {
    int n = 0;
    while (!m_currentList[n].isEnd) ++n;
    return n;
}

void CVectorDisplay::InsertIntoLookup(DisplayVector* record) {
    const int home = LookupSlot(record->x0, record->y0, record->x1, record->y1);
    for (int probe = 0; probe < 10; ++probe) {
        DisplayVector*& slot = m_lookup[(home + probe) % kDisplayListSize];
        if (!slot) {
            slot = record;
            return;
        }
    }
    m_lookup[(home + 10) % kDisplayListSize] = record;
}

const DisplayVector* CVectorDisplay::FindInLookup(const DisplayVector& v) const {
    const int home = LookupSlot(v.x0, v.y0, v.x1, v.y1);
    for (int probe = 0; probe <= 10; ++probe) {
        const DisplayVector* slot = m_lookup[(home + probe) % kDisplayListSize];
        if (slot && slot->x0 == v.x0 && slot->y0 == v.y0 && slot->x1 == v.x1 && slot->y1 == v.y1)
            return slot;
    }
    return nullptr;
}

// The inclusive corners of every pixel a rasteriser may touch for a vector.
CVectorDisplay::Corners CVectorDisplay::DrawnBox(int px0, int py0, int px1, int py1, int isDot,
                                                 int dotExtent) {
    Corners c{std::min(px0, px1), std::min(py0, py1), std::max(px0, px1), std::max(py0, py1)};
    if (isDot) {
        c.left -= dotExtent >> 1;
        c.top -= dotExtent >> 1;
        c.right += dotExtent >> 1;
        c.bottom += dotExtent >> 1;
    }
    return c;
}

void CVectorDisplay::MarkKeepCandidates(int dotExtent) {
    int32_t lastCandidate = -1;
    for (const DisplayVector* v = m_currentList; !v->isEnd; ++v) {
        const int index = static_cast<int>(v - m_currentList);
        const int32_t previous = m_matchedPrevious[index];
        const bool candidate = v->value != 0 && previous > lastCandidate;
        m_keepCandidate[index] = candidate;
        if (candidate) {
            lastCandidate = previous;
            continue;
        }
        const MappedVector& m = m_mappedCurrent[index];
        const Corners c = DrawnBox(m.px0, m.py0, m.px1, m.py1, v->isDot, dotExtent);
        TouchTiles(c.left, c.top, c.right, c.bottom);
    }
}

void CVectorDisplay::TouchTiles(int left, int top, int right, int bottom) {
    const int c0 = std::max(left, 0) >> kTileShift, r0 = std::max(top, 0) >> kTileShift;
    const int c1 = std::min(right >> kTileShift, m_tileColumns - 1);
    const int r1 = std::min(bottom >> kTileShift, m_tileRows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) m_touchedTiles[static_cast<size_t>(r) * m_tileColumns + c] = 1;
}

bool CVectorDisplay::TilesTouched(int left, int top, int right, int bottom) const {
    const int c0 = std::max(left, 0) >> kTileShift, r0 = std::max(top, 0) >> kTileShift;
    const int c1 = std::min(right >> kTileShift, m_tileColumns - 1);
    const int r1 = std::min(bottom >> kTileShift, m_tileRows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (m_touchedTiles[static_cast<size_t>(r) * m_tileColumns + c]) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Mapping and clipping

int CVectorDisplay::MapX(int x) const {
    return TruncToInt(static_cast<float>(TruncToInt(static_cast<float>(x) * m_scaleX)) +
                      m_pixelOffsetX);
}

int CVectorDisplay::MapY(int y) const {
    return TruncToInt(static_cast<float>(TruncToInt(static_cast<float>(y) * m_scaleY)) +
                      m_pixelOffsetY);
}

namespace {

// One edge of the clip: `a` is the coordinate tested against the edge, `b`
// the other one. `beyond` tells whether a coordinate lies past the edge.
template <typename Beyond>
bool ClipEdge(int& sa, int& sb, int& ea, int& eb, int edge, Beyond beyond) {
    const bool startOut = beyond(sa), endOut = beyond(ea);
    if (startOut && endOut) return false;
    if (startOut || endOut) {
        const int cut = TruncToInt(static_cast<float>(eb - sb) / static_cast<float>(ea - sa) *
                                       static_cast<float>(edge - sa) +
                                   static_cast<float>(sb));
        if (endOut) {
            ea = edge;
            eb = cut;
        } else {
            sa = edge;
            sb = cut;
        }
    }
    return true;
}

}  // namespace

bool CVectorDisplay::ClipLine(int& sx, int& sy, int& ex, int& ey) const {
    const int maxX = m_clipMaxX, minX = m_clipMinX, maxY = m_clipMaxY, minY = m_clipMinY;
    return ClipEdge(sx, sy, ex, ey, maxX, [maxX](int v) { return v >= maxX; }) &&
           ClipEdge(sx, sy, ex, ey, minX, [minX](int v) { return v <= minX; }) &&
           ClipEdge(sy, sx, ey, ex, maxY, [maxY](int v) { return v >= maxY; }) &&
           ClipEdge(sy, sx, ey, ex, minY, [minY](int v) { return v <= minY; });
}

void CVectorDisplay::CopyRect(uint16_t* dest, const uint16_t* source, int left, int top,
                              int width, int height) const {
    int right = left + width;
    int bottom = top + height;
    left = std::max(left, m_clipMinX);
    top = std::max(top, m_clipMinY);
    right = std::min(right, m_clipMaxX);
    bottom = std::min(bottom, m_clipMaxY);
    if (right <= left) return;
    const size_t count = static_cast<size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * m_frameWidth + left;
        std::memcpy(dest + at, source + at, count * sizeof(uint16_t));
    }
}

// ---------------------------------------------------------------------------
// Render

void CVectorDisplay::BuildEraseList(bool additiveDots) {
    DisplayVector* out = m_eraseList.get();
    for (const DisplayVector* v = m_previousList; !v->isEnd; ++v) {
        const DisplayVector* match = (v->isDot && additiveDots) ? nullptr : FindInLookup(*v);
        if (match) {
            // A second previous record on the same vector, or another value,
            // spoils the match (-2): the pixels there are not simply its own.
            int32_t& previous = m_matchedPrevious[match - m_currentList];
            previous = (previous == -1 && match->value == v->value)
                           ? static_cast<int32_t>(v - m_previousList)
                           : -2;
        }
        if (!match) {
            out->x0 = v->x0;
            out->y0 = v->y0;
            out->x1 = v->x1;
            out->y1 = v->y1;
            out->isDot = v->isDot;
            out->isEnd = 0;
            ++out;
        }
    }
    out->isEnd = 1;
}

// Asks the memory system for the rows an erase box will read, so that the
// misses of many rows overlap instead of queueing one after another.
void CVectorDisplay::PrefetchBox(const MappedVector& m) const {
    if (!m_frameMatchesBackground) return;
    const int top = std::max(std::min(m.py0, m.py1), m_clipMinY);
    const int bottom = std::min(std::max(m.py0, m.py1) + 1, m_clipMaxY);
    const int left = std::clamp(std::min(m.px0, m.px1), 0, m_frameWidth - 1);
    for (int y = top; y <= bottom; ++y) {
        const size_t i = static_cast<size_t>(y) * m_frameWidth + left;
        __builtin_prefetch(&m_drawnPixels[i >> 6], 1);
        __builtin_prefetch(&m_changedPixels[i >> 6], 1);
        __builtin_prefetch(m_frame.Pixels() + i, 1);
    }
}

int CVectorDisplay::MapList(const DisplayVector* list, MappedVector* out) const {
    int n = 0;
    for (const DisplayVector* v = list; !v->isEnd; ++v, ++n)
        out[n] = {MapX(v->x0), MapY(v->y0), MapX(v->x1), MapY(v->y1)};
    return n;
}

void CVectorDisplay::EraseList(const DisplayVector* list, const MappedVector* mapped,
                               int dotExtent) {
    const int count = static_cast<int>(std::find_if(list, list + kDisplayListSize,
                                                    [](const DisplayVector& v) { return v.isEnd != 0; }) - list);
    constexpr int kAhead = 3;
    for (int k = 0; k < std::min(kAhead, count); ++k) PrefetchBox(mapped[k]);
    for (const DisplayVector* v = list; !v->isEnd; ++v, ++mapped) {
        if (v - list + kAhead < count) PrefetchBox(mapped[kAhead]);
        const int px0 = mapped->px0, py0 = mapped->py0, px1 = mapped->px1, py1 = mapped->py1;
        int left = std::min(px0, px1), top = std::min(py0, py1);
        int width = std::abs(px1 - px0) + 1, height = std::abs(py1 - py0) + 1;
        if (v->isDot) {
            left -= dotExtent >> 1;
            top -= dotExtent >> 1;
            width += dotExtent + 1;
            height += dotExtent + 1;
        }
        TouchTiles(left, top, left + width, top + height);
        EraseRect(left, top, width, height);
    }
}

// CopyRect from the background to the frame, noting the pixels it changes.
void CVectorDisplay::EraseRect(int left, int top, int width, int height) {
    int right = left + width;
    int bottom = top + height;
    left = std::max(left, m_clipMinX);
    top = std::max(top, m_clipMinY);
    right = std::min(right, m_clipMaxX);
    bottom = std::min(bottom, m_clipMaxY);
    if (right <= left) return;
    uint16_t* frame = m_frame.Pixels();
    const uint16_t* background = m_background.Pixels();
    for (int y = top; y <= bottom; ++y) {
        const size_t rowStart = static_cast<size_t>(y) * m_frameWidth;
        if (m_frameMatchesBackground && !m_plainAlgorithm) {
            EraseDrawnPixels(rowStart + left, rowStart + right + 1);
            continue;
        }
        for (size_t i = rowStart + left; i <= rowStart + right; ++i)
            if (frame[i] != background[i]) {
                frame[i] = background[i];
                MarkChanged(i);
            }
    }
}

// Restores the drawn pixels with indices from..to-1; the others already
// show the background.
void CVectorDisplay::EraseDrawnPixels(size_t from, size_t to) {
    uint16_t* frame = m_frame.Pixels();
    const uint16_t* background = m_background.Pixels();
    for (size_t word = from >> 6; word <= (to - 1) >> 6; ++word) {
        uint64_t mask = ~uint64_t{0};
        if (word == from >> 6) mask &= ~uint64_t{0} << (from & 63);
        if (word == (to - 1) >> 6) mask &= ~uint64_t{0} >> (63 - ((to - 1) & 63));
        uint64_t bits = m_drawnPixels[word] & mask;
        if (!bits) continue;
        m_drawnPixels[word] &= ~bits;
        // A drawn pixel is restored without looking at it first: should it
        // already show the background, copying it on to the window is
        // harmless.
        m_changedPixels[word] |= bits;
        m_changedWords[word >> 6] |= uint64_t{1} << (word & 63);
        while (bits) {
            const size_t i = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            frame[i] = m_backgroundIsBlack ? 0 : background[i];
        }
    }
}

void CVectorDisplay::PresentChangedPixels(platform::CWindowSurface::CUpdate& update) {
    using Run = platform::CWindowSurface::CUpdate::Run;
    const size_t width = static_cast<size_t>(m_frameWidth);
    m_presentRuns.clear();
    // A run of changed pixels is copied from its first to its last pixel;
    // the unchanged pixels between are equal in frame and window already.
    size_t runFirst = 0, runLast = 0;
    bool inRun = false;
    auto flush = [&] {
        // One division per run (32-bit, the quick one, whenever the index
        // fits), then the run is cut at row ends by stepping along.
        size_t y = runFirst <= UINT32_MAX
                       ? static_cast<uint32_t>(runFirst) / static_cast<uint32_t>(width)
                       : runFirst / width;
        size_t x = runFirst - y * width;
        size_t left = runLast - runFirst + 1;
        while (left) {
            const size_t count = std::min(left, width - x);
            m_presentRuns.push_back(
                Run{static_cast<int>(x), static_cast<int>(y), static_cast<int>(count)});
            left -= count;
            x = 0;
            ++y;
        }
    };
    for (size_t group = 0; group < m_changedWords.size(); ++group) {
        uint64_t words = m_changedWords[group];
        m_changedWords[group] = 0;
        while (words) {
            const size_t word = group * 64 + static_cast<size_t>(std::countr_zero(words));
            words &= words - 1;
            const uint64_t bits = m_changedPixels[word];
            m_changedPixels[word] = 0;
            if (!bits) continue;
            const size_t first = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            const size_t last = word * 64 + 63 - static_cast<size_t>(std::countl_zero(bits));
            // Runs of neighbouring words are joined when the gap is short.
            if (inRun && first <= runLast + 16) {
                runLast = last;
                continue;
            }
            if (inRun) flush();
            runFirst = first;
            runLast = last;
            inRun = true;
        }
    }
    if (inRun) flush();
    update.CopyRunsUnrecorded(m_frame, m_presentRuns.data(), m_presentRuns.size());
}

void CVectorDisplay::PresentList(platform::CWindowSurface::CUpdate& update,
                                 const DisplayVector* list, const MappedVector* mapped,
                                 int dotExtent, int blitQuality, bool copyWholeBoxes,
                                 int reportMargin) const {
    for (const DisplayVector* v = list; !v->isEnd; ++v, ++mapped) {
        const int px0 = mapped->px0, py0 = mapped->py0, px1 = mapped->px1, py1 = mapped->py1;
        int left = std::min(px0, px1), top = std::min(py0, py1);
        int width = std::abs(px1 - px0), height = std::abs(py1 - py0);
        if (v->isDot) {
            left -= dotExtent >> 1;
            top -= dotExtent >> 1;
            width += dotExtent + 1;
            height += dotExtent + 1;
        } else if (blitQuality == 1) {
            left -= 10;
            top -= 10;
            width += 20;
            height += 20;
        } else {
            width += 1;
            height += 1;
        }
        if (copyWholeBoxes)
            update.Copy(m_frame, left, top, width, height, left, top);
        else
            update.MarkChanged({left, top, width + reportMargin, height + reportMargin});
    }
}

void CVectorDisplay::Render() {
    if (!HasBuffers()) return;

    int vectorQuality = core::g_appSettings.vectorQuality.load();
    if (vectorQuality < kLineNormal || vectorQuality > kLineAntiAliasedTranslucent) {
        vectorQuality = kLineNormal;
        core::g_appSettings.vectorQuality.store(kLineNormal);
    }
    using LineRoutine = void (*)(const RasterTarget&, int, int, int, int, uint32_t);
    static constexpr LineRoutine kLines[] = {DrawLineNormal, DrawLineAntiAliased,
                                             DrawLineTranslucent, DrawLineAntiAliasedTranslucent};
    const LineRoutine drawLine = kLines[vectorQuality];

    // A dot quality outside the settings' range draws normal dots.
    int dotQuality = core::g_appSettings.dotQuality.load();
    if (dotQuality < kDotNormal || dotQuality > kDotGlowing) dotQuality = kDotNormal;
    const int dotExtent = dotQuality == kDotNormal ? 2
                          : dotQuality == kDotGlowing ? m_glowMask.Radius()
                                                      : 6;
    const bool translucent = vectorQuality == kLineTranslucent ||
                             vectorQuality == kLineAntiAliasedTranslucent;
    const bool additiveDots = dotQuality == kDotAntiAliasedTranslucent || dotQuality == kDotGlowing;
    const int blitQuality = core::g_appSettings.blitQuality.load();

    // Whether vectors that stayed may be left as they are this frame.
    const bool mayKeep = !translucent && !m_plainAlgorithm && m_frameHoldsPrevious &&
                         vectorQuality == m_lastVectorQuality && dotQuality == m_lastDotQuality;
    const int currentLength = CurrentListLength();
    std::fill_n(m_matchedPrevious.begin(), currentLength + 1, -1);
    std::fill(m_touchedTiles.begin(), m_touchedTiles.end(), 0);

    // Erase what went.
    const DisplayVector* eraseList = m_previousList;
    if (!translucent) {
        BuildEraseList(additiveDots);
        eraseList = m_eraseList.get();
    }
    MapList(eraseList, m_mappedErase.get());
    EraseList(eraseList, m_mappedErase.get(), dotExtent);
    MapList(m_currentList, m_mappedCurrent.get());

    // Which vectors may be left as they are: those that stayed with their
    // value, in their order, and share no tile with anything erased, with a
    // vector that is drawn anew or with a stale vector left undrawn.
    if (mayKeep) MarkKeepCandidates(dotExtent);

    // Draw.
    const RasterTarget target{m_frame.Pixels(),        m_frameWidth,
                              m_frameHeight,           m_changedPixels.data(),
                              m_changedWords.data(),   m_drawnPixels.data()};
    for (DisplayVector* v = m_currentList; !v->isEnd; ++v) {
        if (v->value == 0) continue;
        const int index = static_cast<int>(v - m_currentList);
        const MappedVector& m = m_mappedCurrent[index];
        const int px0 = m.px0, py0 = m.py0, px1 = m.px1, py1 = m.py1;
        if (mayKeep && m_keepCandidate[index]) {
            const Corners c = DrawnBox(px0, py0, px1, py1, v->isDot, dotExtent);
            if (!TilesTouched(c.left, c.top, c.right, c.bottom)) continue;
            TouchTiles(c.left, c.top, c.right, c.bottom);
        }
        int sx = px0, sy = py0, ex = px1, ey = py1;
        if (!ClipLine(sx, sy, ex, ey)) {
            v->value = 0;
            continue;
        }
        const uint32_t colour = m_palette[v->value & 0x0F];
        if (v->isDot) {
            switch (dotQuality) {
                case kDotNormal: DrawDotNormal(target, ex, ey, colour); break;
                case kDotEnlarged: DrawDotEnlarged(target, ex, ey, colour); break;
                case kDotAntiAliased: DrawDotAntiAliased(target, ex, ey, colour); break;
                case kDotAntiAliasedTranslucent:
                    DrawDotAntiAliasedTranslucent(target, ex, ey, colour);
                    break;
                default: DrawDotGlowing(target, m_glowMask, ex, ey, colour); break;
            }
        } else {
            drawLine(target, sx, sy, ex, ey, colour);
        }
    }

    m_frameHoldsPrevious = true;
    m_lastVectorQuality = vectorQuality;
    m_lastDotQuality = dotQuality;

    // Present the boxes of what was drawn and what was erased.
    if (!m_window) {
        ClearChangedPixels();
        return;
    }
    platform::CWindowSurface::CUpdate update(*m_window);
    const bool copyWholeBoxes =
        m_plainAlgorithm || !m_windowInSync || update.Generation() != m_syncedGeneration;
    // Erasing restores one column and row more than an erase box presents;
    // when those pixels are copied too, the reported boxes include them, so
    // a painter of the reported boxes shows every pixel the window got.
    PresentList(update, m_currentList, m_mappedCurrent.get(), dotExtent, blitQuality,
                copyWholeBoxes, 0);
    PresentList(update, eraseList, m_mappedErase.get(), dotExtent, blitQuality, copyWholeBoxes,
                1);
    if (copyWholeBoxes) {
        ClearChangedPixels();
        m_windowInSync = false;
    } else {
        PresentChangedPixels(update);
    }
}

}  // namespace display
