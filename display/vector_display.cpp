#include "display/vector_display.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "core/app_settings.h"
#include "core/program_dir.h"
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
    // h modulo 8191 = 2^13 - 1: as 2^13 leaves 1, the bits from the 13th on
    // fold down onto the low ones. Twice brings h under 8191 + 65, and one
    // subtraction finishes.
    static_assert(kDisplayListSize == (1 << 13) - 1);
    h = (h & 0x1FFF) + (h >> 13);
    h = (h & 0x1FFF) + (h >> 13);
    return static_cast<int>(h >= 0x1FFF ? h - 0x1FFF : h);
}

CVectorDisplay::CVectorDisplay()
    : m_lookup(new DisplayVector*[kDisplayListSize]()),
      m_listA(new DisplayVector[kDisplayListSize]),
      m_listB(new DisplayVector[kDisplayListSize]),
      m_eraseList(new DisplayVector[kEraseListSize]),
      m_currentList(m_listA.get()),
      m_previousList(m_listB.get()),
      m_writeCursor(m_listA.get()),
      m_matchedPrevious(kDisplayListSize, -1),
      m_keepCandidate(kDisplayListSize, 0),
      m_mappedCurrent(new MappedVector[kDisplayListSize]),
      m_mappedErase(new MappedVector[kEraseListSize]) {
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
    m_backdropStamp.reset();
    m_composedBackdropValid = false;
    m_listA[0].isEnd = 1;
    m_listB[0].isEnd = 1;
    m_currentList = m_listA.get();
    m_previousList = m_listB.get();
    m_writeCursor = m_currentList;
    std::fill_n(m_lookup.get(), kDisplayListSize, nullptr);
    m_filledSlots.clear();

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
    ResetPixelMaps();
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

    ResetPixelMaps();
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
        ComposeBackdrop();
        return;
    }
    m_background.Fill(0);
    platform::CurrentTextPainter().DrawText(m_background, 0, 0, kBadBackdropText,
                                            platform::MakeColour(255, 0, 0),
                                            platform::MakeColour(0, 0, 0));
}

// The backdrop stretched over the whole background; the stretch is kept
// and reused until the backdrop or the frame size changes.
void CVectorDisplay::ComposeBackdrop() {
    const size_t pixels = static_cast<size_t>(m_frameWidth) * m_frameHeight;
    if (m_composedBackdropValid && m_composedBackdrop.Width() == m_frameWidth &&
        m_composedBackdrop.Height() == m_frameHeight) {
        std::copy_n(m_composedBackdrop.Pixels(), pixels, m_background.Pixels());
        return;
    }
    // What Draw does with the destination rectangle 0, 0, frame width,
    // frame height at origin 0, 0, with the stretched patch kept.
    m_backdrop.SetDestRect(0, 0, m_frameWidth, m_frameHeight);
    m_composedBackdropValid =
        m_backdrop.Render(m_composedBackdrop, 0, 0, m_frameWidth, m_frameHeight) &&
        m_composedBackdrop.IsValid();
    if (m_composedBackdropValid)
        std::copy_n(m_composedBackdrop.Pixels(), pixels, m_background.Pixels());
}

BackdropFileStamp StampBackdropFile(const std::string& path) {
    BackdropFileStamp stamp;
    stamp.path = path;
    const std::filesystem::path file = core::ResolvePath(path);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return stamp;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return stamp;
    stamp.exists = true;
    stamp.size = size;
    stamp.modified = modified.time_since_epoch().count();
    return stamp;
}

// Reads the backdrop file unless it is the one already read and has not
// changed since.
void CVectorDisplay::LoadBackdrop(const std::string& path) {
    const BackdropFileStamp stamp = StampBackdropFile(path);
    if (m_backdropStamp && *m_backdropStamp == stamp) return;
    m_backdrop.LoadFile(path);
    m_backdropStamp = stamp;
    m_composedBackdropValid = false;
}

void CVectorDisplay::SetBackdrop(bool enabled, const std::string& path) {
    m_backdropEnabled = enabled ? 1 : 0;
    if (enabled) {
        m_backdropPath = path;
        LoadBackdrop(path);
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
    ResetPixelMaps();
    // Row and column 0 are never drawn or erased, so the copy, which leaves
    // them out, makes every pixel that matters equal to the background.
    m_frameMatchesBackground = true;
    if (!m_window) return;
    platform::CWindowSurface::CUpdate update(*m_window);
    update.Copy(m_frame, 0, 0, m_frameWidth + 1, m_frameHeight + 1, 0, 0);
    m_windowInSync = true;
    m_syncedGeneration = update.Generation();
}

void CVectorDisplay::ClearDirtyPixels() {
    for (size_t group = 0; group < m_dirtyWords.size(); ++group) {
        uint64_t words = m_dirtyWords[group];
        m_dirtyWords[group] = 0;
        while (words) {
            DirtyWord(group * 64 + static_cast<size_t>(std::countr_zero(words))) = 0;
            words &= words - 1;
        }
    }
}

void CVectorDisplay::ResetPixelMaps() {
    m_pixelTiles = platform::PixelTiles(std::max(m_frame.Width(), 1), std::max(m_frame.Height(), 1));
    m_tileBitOffsets = platform::TileBitOffsets(static_cast<size_t>(m_frameWidth));
    m_pixelMarks.assign(2 * m_pixelTiles.Words(), 0);
    m_dirtyWords.assign(m_pixelTiles.SummaryWords(), 0);
    m_drawnWords.assign(m_pixelTiles.SummaryWords(), 0);
    m_frameMatchesBackground = false;
    m_frameHoldsPrevious = false;
}

uint16_t CVectorDisplay::ReadWord(uint32_t address) const {
    const uint32_t low = m_memoryBase[address & 0xFFFF];
    const uint32_t high = m_memoryBase[(address + 1) & 0xFFFF];
    return static_cast<uint16_t>(low | (high << 8));
}

// ---------------------------------------------------------------------------
// Display lists

void CVectorDisplay::MeasureVectorGenerator() {
    m_measureOnly = true;
    RunVectorGenerator();
    m_measureOnly = false;
}

void CVectorDisplay::BeginDisplayList() {
    if (m_measureOnly) return;
    std::swap(m_currentList, m_previousList);
    ++m_listGeneration;
    m_currentList[0].isEnd = 1;
    m_writeCursor = m_currentList;
    ClearLookup();
    const int quality = core::g_appSettings.vectorQuality.load();
    m_insertIntoLookup = quality == kLineNormal || quality == kLineAntiAliased;
}

void CVectorDisplay::AddVector(int x0, int y0, int x1, int y1, int value) {
    // The generator still spends the time on a vector that does not fit.
    const int work = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    m_vectorWork = static_cast<int32_t>(static_cast<uint32_t>(m_vectorWork) +
                                        static_cast<uint32_t>(work));
    if (m_measureOnly) return;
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

void CVectorDisplay::EndDisplayList() {
    if (!m_measureOnly) m_writeCursor->isEnd = 1;
}

int CVectorDisplay::CurrentListLength() const {
    int n = 0;
    while (!m_currentList[n].isEnd) ++n;
    return n;
}

void CVectorDisplay::InsertIntoLookup(DisplayVector* record) {
    DisplayVector** const table = m_lookup.get();
    int slot = LookupSlot(record->x0, record->y0, record->x1, record->y1);
    for (int probe = 0; probe < 10 && table[slot]; ++probe)
        if (++slot == kDisplayListSize) slot = 0;
    table[slot] = record;
    m_filledSlots.push_back(slot);
}

// Empties the table. A frame fills a small part of it, so clearing just
// the slots it filled spares touching all of it.
void CVectorDisplay::ClearLookup() {
    if (m_filledSlots.size() >= kDisplayListSize / 4) {
        std::fill_n(m_lookup.get(), kDisplayListSize, nullptr);
    } else {
        for (const int slot : m_filledSlots) m_lookup[slot] = nullptr;
    }
    m_filledSlots.clear();
}

// A record goes into the first empty slot of its probes, and slots are only
// emptied all together, so an empty slot ends the search: no record lies
// beyond it.
const DisplayVector* CVectorDisplay::FindInLookup(const DisplayVector& v) const {
    int slot = LookupSlot(v.x0, v.y0, v.x1, v.y1);
    for (int probe = 0; probe <= 10; ++probe) {
        const DisplayVector* record = m_lookup[slot];
        if (!record) return nullptr;
        if (record->x0 == v.x0 && record->y0 == v.y0 && record->x1 == v.x1 &&
            record->y1 == v.y1)
            return record;
        if (++slot == kDisplayListSize) slot = 0;
    }
    return nullptr;
}

// The inclusive corners of every pixel a rasteriser may touch for a vector:
// the endpoints' box for a line (an anti-aliased line's side pixels stay in
// it: its walk across stops a step short of the far end), and the dot's
// extent around a dot.
CVectorDisplay::Corners CVectorDisplay::DrawnBox(int px0, int py0, int px1, int py1, int isDot,
                                                 int dotExtent) {
    const int margin = isDot ? std::max(dotExtent >> 1, 1) : 0;
    return {std::min(px0, px1) - margin, std::min(py0, py1) - margin,
            std::max(px0, px1) + margin, std::max(py0, py1) + margin};
}

CVectorDisplay::Corners CVectorDisplay::ClipToFrame(Corners c) const {
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min(c.right, m_frameWidth - 1);
    c.bottom = std::min(c.bottom, m_frameHeight - 1);
    return c;
}

// Candidates to be left as they are: vectors that stayed with their value,
// in the order they had. A vector that is not drawn this frame (value 0)
// may have left its old pixels in place, so its box counts as dirty from
// the start; vectors that are drawn mark their pixels as they go.
void CVectorDisplay::MarkKeepCandidates(int dotExtent) {
    int32_t lastCandidate = -1;
    m_undrawnMatch = false;
    for (const DisplayVector* v = m_currentList; !v->isEnd; ++v) {
        const int index = static_cast<int>(v - m_currentList);
        const int32_t previous = m_matchedPrevious[index];
        const bool candidate = v->value != 0 && previous > lastCandidate;
        m_keepCandidate[index] = candidate;
        if (candidate) {
            lastCandidate = previous;
        } else if (v->value == 0) {
            const MappedVector& m = m_mappedCurrent[index];
            MarkBoxDirty(DrawnBox(m.px0, m.py0, m.px1, m.py1, v->isDot, dotExtent));
            if (previous != -1) m_undrawnMatch = true;
        }
    }
}

void CVectorDisplay::MarkBoxDirty(const Corners& box) {
    const Corners c = ClipToFrame(box);
    if (c.right < c.left || c.bottom < c.top) return;
    m_anyPixelDirty = true;
    m_pixelTiles.ForEachTileOfBox(c.left, c.top, c.right, c.bottom,
                                  [this](size_t word, uint64_t mask, int, int) {
                                      MarkDirty(word, mask);
                                      return false;
                                  });
}

// Whether any pixel inside the box was erased or written this frame.
bool CVectorDisplay::BoxDirty(const Corners& box) const {
    if (!m_anyPixelDirty) return false;
    const Corners c = ClipToFrame(box);
    if (c.right < c.left || c.bottom < c.top) return false;
    if (!m_pixelTiles.AnyBlockMarked(c.left, c.top, c.right, c.bottom, m_dirtyWords.data()))
        return false;
    return AnyTileDirty(c);
}

// The rest of BoxDirty for a box (inside the frame) in blocks with dirty
// tiles. Kept out of line: inlined, its walk would make every call save
// and restore registers, most of which end at the quick no before it.
[[gnu::noinline]] bool CVectorDisplay::AnyTileDirty(const Corners& c) const {
    return m_pixelTiles.ForEachMarkedTileOfBox(
        c.left, c.top, c.right, c.bottom, m_dirtyWords.data(),
        [this](size_t word, uint64_t mask, int, int) { return (DirtyWord(word) & mask) != 0; });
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
            out->value = v->value;
            out->isDot = v->isDot;
            out->isEnd = 0;
            ++out;
        }
    }
    out->isEnd = 1;
}

// The tables hold what MapX and MapY give, so mapping through them is the
// same arithmetic done once per coordinate instead of once per endpoint.
void CVectorDisplay::BuildMapTables() {
    const float made[4] = {m_scaleX, m_scaleY, m_pixelOffsetX, m_pixelOffsetY};
    if (!m_mapXTable.empty() && std::equal(made, made + 4, m_mapTableScale)) return;
    std::copy(made, made + 4, m_mapTableScale);
    m_mapXTable.resize(2 * kMapTableHalf);
    m_mapYTable.resize(2 * kMapTableHalf);
    for (int i = 0; i < 2 * kMapTableHalf; ++i) {
        m_mapXTable[i] = MapX(i - kMapTableHalf);
        m_mapYTable[i] = MapY(i - kMapTableHalf);
    }
}

int CVectorDisplay::MapList(const DisplayVector* list, MappedVector* out) {
    BuildMapTables();
    // The tables through locals: as far as the compiler knows, MapX and
    // MapY (for coordinates beyond the tables) could change the members, so
    // these would be read again for every coordinate.
    const int* const xTable = m_mapXTable.data();
    const int* const yTable = m_mapYTable.data();
    auto mapX = [this, xTable](int x) {
        const uint32_t at = static_cast<uint32_t>(x + kMapTableHalf);
        return at < 2u * kMapTableHalf ? xTable[at] : MapX(x);
    };
    auto mapY = [this, yTable](int y) {
        const uint32_t at = static_cast<uint32_t>(y + kMapTableHalf);
        return at < 2u * kMapTableHalf ? yTable[at] : MapY(y);
    };
    int n = 0;
    for (const DisplayVector* v = list; !v->isEnd; ++v, ++n) {
        MappedVector& m = out[n];
        m.px0 = mapX(v->x0);
        m.py0 = mapY(v->y0);
        m.px1 = mapX(v->x1);
        m.py1 = mapY(v->y1);
    }
    return n;
}

// Erasing restores the background, so the boxes (or, in EraseOwnPixels,
// the vectors) may go in any order. They go from the last to the first: a
// list keeps its objects in much the same order from frame to frame, and
// drawing runs from the first, so the first objects are erased just before
// they are drawn again nearby, while the frame's and the window's lines
// there are still in the cache.
void CVectorDisplay::EraseList(const DisplayVector* list, const MappedVector* mapped, int count,
                               int dotExtent) {
    for (int i = count - 1; i >= 0; --i) {
        const DisplayVector* v = list + i;
        const MappedVector* m = mapped + i;
        const int px0 = m->px0, py0 = m->py0, px1 = m->px1, py1 = m->py1;
        int left = std::min(px0, px1), top = std::min(py0, py1);
        int width = std::abs(px1 - px0) + 1, height = std::abs(py1 - py0) + 1;
        if (v->isDot) {
            left -= dotExtent >> 1;
            top -= dotExtent >> 1;
            width += dotExtent + 1;
            height += dotExtent + 1;
        }
        EraseRect(left, top, width, height);
    }
}

// CopyRect from the background to the frame, marking the pixels it restores
// dirty.
void CVectorDisplay::EraseRect(int left, int top, int width, int height) {
    int right = left + width;
    int bottom = top + height;
    left = std::max(left, m_clipMinX);
    top = std::max(top, m_clipMinY);
    right = std::min(right, m_clipMaxX);
    bottom = std::min(bottom, m_clipMaxY);
    if (right <= left || bottom < top) return;
    if (m_frameMatchesBackground && !m_plainAlgorithm) {
        EraseDrawnPixels({left, top, right, bottom});
        return;
    }
    CopyRect(m_frame.Pixels(), m_background.Pixels(), left, top, right - left, bottom - top);
    MarkBoxDirty({left, top, right, bottom});
    if (!m_window16 && !m_window32) return;
    for (int y = top; y <= bottom; ++y)
        for (size_t i = static_cast<size_t>(y) * m_frameWidth + left,
                    end = static_cast<size_t>(y) * m_frameWidth + right;
             i <= end; ++i) {
            if (m_window32)
                m_window32[i] = platform::WidePixel(m_frame.Pixels()[i]);
            else
                m_window16[i] = m_frame.Pixels()[i];
        }
}

// Restores the drawn pixels inside the box; the others already show the
// background. A drawn pixel is restored without looking at it first:
// should it already show the background, copying it on to the window is
// harmless. The usual case, a black background and a 32-bit window, has a
// loop of its own with both values fixed.
void CVectorDisplay::EraseDrawnPixels(const Corners& box) {
    uint16_t* frame = m_frame.Pixels();
    const platform::TileBitOffsets& offsets = m_tileBitOffsets;
    if (m_backgroundIsBlack && m_window32) {
        uint32_t* window = m_window32;
        const uint32_t black = platform::WidePixel(0);
        ForEachDrawnTileOfBox(box, [=, &offsets](size_t base, uint64_t bits) {
            for (; bits; bits &= bits - 1) {
                const size_t i = base + offsets[std::countr_zero(bits)];
                frame[i] = 0;
                window[i] = black;
            }
        });
        return;
    }
    const uint16_t* background = m_background.Pixels();
    const bool black = m_backgroundIsBlack;
    uint16_t* window16 = m_window16;
    uint32_t* window32 = m_window32;
    ForEachDrawnTileOfBox(box, [=, &offsets](size_t base, uint64_t bits) {
        for (; bits; bits &= bits - 1) {
            const size_t i = base + offsets[std::countr_zero(bits)];
            const uint16_t pixel = black ? 0 : background[i];
            frame[i] = pixel;
            if (window32)
                window32[i] = platform::WidePixel(pixel);
            else if (window16)
                window16[i] = pixel;
        }
    });
}

// Calls restore(index, bits) for each tile of the box with drawn pixels in
// it, with the frame index of the tile's top-left pixel and the drawn bits
// inside the box, after clearing them from the drawn map and marking them
// dirty.
template <typename Restore>
void CVectorDisplay::ForEachDrawnTileOfBox(const Corners& box, Restore restore) {
    const size_t stride = static_cast<size_t>(m_frameWidth);
    m_pixelTiles.ForEachMarkedTileOfBox(
        box.left, box.top, box.right, box.bottom, m_drawnWords.data(),
        [&](size_t word, uint64_t mask, int tileX, int tileY) {
            uint64_t& drawnWord = DrawnWord(word);
            const uint64_t drawn = drawnWord;
            const uint64_t bits = drawn & mask;
            if (!bits) return false;
            drawnWord = drawn & ~bits;
            if (drawn == bits) m_drawnWords[word >> 6] &= ~(uint64_t{1} << (word & 63));
            m_anyPixelDirty = true;
            MarkDirty(word, bits);
            restore(static_cast<size_t>(tileY) * stride + static_cast<size_t>(tileX), bits);
            return false;
        });
}

// The box the window gets for a vector: its bounding box, grown around a
// dot by its extent, and around a line by 10 pixels at High blit quality or
// by one column and row at Low.
platform::SurfaceRect CVectorDisplay::PresentedBox(const DisplayVector& v, const MappedVector& m,
                                                   int dotExtent, int blitQuality) {
    int left = std::min(m.px0, m.px1), top = std::min(m.py0, m.py1);
    int width = std::abs(m.px1 - m.px0), height = std::abs(m.py1 - m.py0);
    if (v.isDot) {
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
    return {left, top, width, height};
}

// Copies the box of every vector of a list from the frame to the window.
void CVectorDisplay::CopyPresentedBoxes(platform::CWindowSurface::CUpdate& update,
                                        const DisplayVector* list, const MappedVector* mapped,
                                        int dotExtent, int blitQuality) const {
    for (const DisplayVector* v = list; !v->isEnd; ++v, ++mapped) {
        const platform::SurfaceRect box = PresentedBox(*v, *mapped, dotExtent, blitQuality);
        update.Copy(m_frame, box.left, box.top, box.width, box.height, box.left, box.top);
    }
}

// Writes the box of each of the `count` vectors of a list, `margin` pixels
// wider and taller, as presented, to `out`; returns the end.
platform::SurfaceRect* CVectorDisplay::NotePresentedBoxes(const DisplayVector* list,
                                                          const MappedVector* mapped, int count,
                                                          int dotExtent, int blitQuality,
                                                          int margin, platform::SurfaceRect* out) {
    for (int i = 0; i < count; ++i, ++out) {
        *out = PresentedBox(list[i], mapped[i], dotExtent, blitQuality);
        out->width += margin;
        out->height += margin;
    }
    return out;
}

CVectorDisplay::RenderSettings CVectorDisplay::ReadRenderSettings() const {
    RenderSettings q;
    q.vectorQuality = core::g_appSettings.vectorQuality.load();
    if (q.vectorQuality < kLineNormal || q.vectorQuality > kLineAntiAliasedTranslucent) {
        q.vectorQuality = kLineNormal;
        core::g_appSettings.vectorQuality.store(kLineNormal);
    }
    static constexpr LineRoutine kLines[] = {DrawLineNormal, DrawLineAntiAliased,
                                             DrawLineTranslucent, DrawLineAntiAliasedTranslucent};
    q.drawLine = kLines[q.vectorQuality];
    // A dot quality outside the settings' range draws normal dots.
    q.dotQuality = core::g_appSettings.dotQuality.load();
    if (q.dotQuality < kDotNormal || q.dotQuality > kDotGlowing) q.dotQuality = kDotNormal;
    q.dotExtent = q.dotQuality == kDotNormal    ? 2
                  : q.dotQuality == kDotGlowing ? m_glowMask.Radius()
                                                : 6;
    q.translucent = q.vectorQuality == kLineTranslucent ||
                    q.vectorQuality == kLineAntiAliasedTranslucent;
    q.additiveDots = q.dotQuality == kDotAntiAliasedTranslucent || q.dotQuality == kDotGlowing;
    q.blitQuality = core::g_appSettings.blitQuality.load();
    return q;
}

// How the window gets the frame this time. While it holds an exact copy of
// the frame (from the last full refresh on), every pixel erased or drawn is
// written to it on the spot when its rows are as wide as the frame's, or
// copied at the end when they are not; otherwise the boxes are copied whole
// at the end.
CVectorDisplay::Presenting CVectorDisplay::ChoosePresenting(
    platform::CWindowSurface::CUpdate& update) {
    if (m_plainAlgorithm || !m_windowInSync || update.Generation() != m_syncedGeneration)
        return Presenting::kWholeBoxes;
    const platform::CWindowSurface::CUpdate::DirectPixels direct = update.Direct();
    if (direct.width != m_frameWidth || direct.height < m_frameHeight)
        return Presenting::kDirtyPixels;
    m_window16 = direct.pixels16;
    m_window32 = direct.pixels32;
    return Presenting::kAlong;
}

void CVectorDisplay::Render() {
    if (!HasBuffers()) return;
    const RenderSettings q = ReadRenderSettings();
    std::optional<platform::CWindowSurface::CUpdate> update;
    Presenting presenting = Presenting::kNothing;
    if (m_window) {
        update.emplace(*m_window);
        presenting = ChoosePresenting(*update);
    }

    const bool mayKeep = MayKeepUnchanged(q);
    std::fill_n(m_matchedPrevious.begin(), CurrentListLength() + 1, -1);
    m_anyPixelDirty = false;
    m_mappedCurrentCount = MapList(m_currentList, m_mappedCurrent.get());

    // Erase what went.
    const ErasePlan erase = PlanErase(q, mayKeep);
    // Which vectors may be left as they are: those that stayed with their
    // value, in their order, with no pixel inside their box erased, written
    // by a vector drawn before them, or left over by a vector not drawn.
    if (mayKeep && !q.translucent) MarkKeepCandidates(q.dotExtent);
    m_mappedEraseCount = MapList(erase.list, m_mappedErase.get());
    const bool eraseOwnPixels = ErasesOwnPixels(q, mayKeep);
    if (eraseOwnPixels)
        EraseOwnPixels(erase.list, m_mappedErase.get(), m_mappedEraseCount, q);
    else
        EraseList(erase.list, m_mappedErase.get(), m_mappedEraseCount, q.dotExtent);
    if (erase.presented != erase.list)
        m_mappedEraseCount = MapList(erase.presented, m_mappedErase.get());
    const bool showsList = WillShowList(q, mayKeep);

    DrawCurrentList(q, mayKeep);
    m_frameHoldsPrevious = true;
    m_frameShowsList = showsList;
    m_renderedGeneration = m_listGeneration;
    m_lastVectorQuality = q.vectorQuality;
    m_lastDotQuality = q.dotQuality;

    m_window16 = nullptr;
    m_window32 = nullptr;
    if (update) {
        Present(*update, presenting, erase.presented, q);
    } else {
        ClearDirtyPixels();
    }
}

// Whether the frame will show just this list over the background, once it
// is drawn (see m_frameShowsList). Asked after erasing. A frame with no
// drawn pixel left will; so will one that showed the previous list, when
// whatever that list drew and this one does not draw was erased: in the
// translucent modes every changed box is, and in the others every vector
// that went is, while no vector stays undrawn over its old pixels.
bool CVectorDisplay::WillShowList(const RenderSettings& q, bool mayKeep) const {
    if (!m_frameMatchesBackground || m_plainAlgorithm) return false;
    if (q.translucent) return mayKeep || NoPixelDrawn();
    if (q.additiveDots) return false;
    return (mayKeep && m_frameShowsList && !m_undrawnMatch) || NoPixelDrawn();
}

// Whether erasing may restore just the pixels the vectors that went drew
// themselves, instead of every drawn pixel inside their boxes. That gives
// the same picture when the frame shows just the previous list (drawn at
// these settings) and every routine writes without adding: a drawn pixel
// in a box that no vector that went drew belongs to a vector that is drawn
// again this frame, and keeps its value unless a vector drawn after that
// one there writes it. (One that stayed is drawn again where anything
// under it was erased or written first, as in the boxes' case.)
bool CVectorDisplay::ErasesOwnPixels(const RenderSettings& q, bool mayKeep) const {
    return mayKeep && !q.translucent && !q.additiveDots && m_frameShowsList && !m_undrawnMatch &&
           m_frameMatchesBackground && !m_plainAlgorithm;
}

// Erases the pixels each vector of the list drew (see ErasesOwnPixels),
// found by the erasing twin of the routine that drew it.
void CVectorDisplay::EraseOwnPixels(const DisplayVector* list, const MappedVector* mapped,
                                    int count, const RenderSettings& q) {
    RasterTarget t = FrameTarget();
    t.background = m_backgroundIsBlack ? nullptr : m_background.Pixels();
    for (int i = count - 1; i >= 0; --i) {  // last first, as in EraseList
        const DisplayVector* v = list + i;
        if (v->value == 0) continue;
        int sx = mapped[i].px0, sy = mapped[i].py0, ex = mapped[i].px1, ey = mapped[i].py1;
        if (!ClipLine(sx, sy, ex, ey)) continue;
        m_anyPixelDirty = true;
        if (!v->isDot) {
            if (q.vectorQuality == kLineAntiAliased)
                EraseLineAntiAliased(t, sx, sy, ex, ey);
            else
                EraseLineNormal(t, sx, sy, ex, ey);
            continue;
        }
        // (The dots that add to what lies under them are never erased so.)
        switch (q.dotQuality) {
            case kDotEnlarged: EraseDotEnlarged(t, ex, ey); break;
            case kDotAntiAliased: EraseDotAntiAliased(t, ex, ey); break;
            default: EraseDotNormal(t, ex, ey); break;
        }
    }
}

// The frame, its maps and the window pixels (when written along) for the
// routines.
RasterTarget CVectorDisplay::FrameTarget() {
    return {m_frame.Pixels(),    m_frameWidth,        m_frameHeight,
            &m_pixelTiles,       m_pixelMarks.data(), m_dirtyWords.data(),
            m_drawnWords.data(), m_window16,          m_window32};
}

// Whether vectors that stayed may be left as they are this frame: the frame
// must hold the picture of the previous list (the one drawn last, one list
// ago) at the same settings. The translucent modes add each vector to what
// lies under it, so there an unchanged vector's pixels are its own sum only
// while the frame shows just the previous list over the background.
bool CVectorDisplay::MayKeepUnchanged(const RenderSettings& q) const {
    const bool sameSettings = !m_plainAlgorithm && m_frameHoldsPrevious &&
                              m_renderedGeneration + 1 == m_listGeneration &&
                              q.vectorQuality == m_lastVectorQuality &&
                              q.dotQuality == m_lastDotQuality;
    return sameSettings && (!q.translucent || m_frameShowsList);
}

// What to erase, and the list whose boxes the window is told were erased:
// the previous vectors that no current one matches; in the translucent
// modes every previous vector, or, while unchanged vectors may stay, only
// what changed (BuildChangedList), though the window still hears of every
// previous box.
CVectorDisplay::ErasePlan CVectorDisplay::PlanErase(const RenderSettings& q, bool mayKeep) {
    if (!q.translucent) {
        BuildEraseList(q.additiveDots);
        return {m_eraseList.get(), m_eraseList.get()};
    }
    if (!mayKeep) return {m_previousList, m_previousList};
    // Here a dot that stayed is not added again over itself (the other
    // modes draw every vector that stays again), so dots may stay too.
    FillLookup();
    BuildEraseList(false);
    MarkKeepCandidates(q.dotExtent);
    BuildChangedList();
    return {m_eraseList.get(), m_previousList};
}

// The translucent modes append without the lookup; matching the previous
// list needs it.
void CVectorDisplay::FillLookup() {
    for (DisplayVector* v = m_currentList; !v->isEnd; ++v) InsertIntoLookup(v);
}

// The translucent modes' erase list while unchanged vectors stay: the
// previous vectors that no kept candidate stands for, and the current
// vectors that are not kept candidates. Every pixel of their boxes that
// was drawn is erased, and so drawn again from the background up by all
// the vectors on it, in their order. Anywhere else only unchanged vectors
// lie, in the order they had, over the background, so the pixels there
// already hold what drawing the list would give.
void CVectorDisplay::BuildChangedList() {
    int previousCount = 0;
    while (!m_previousList[previousCount].isEnd) ++previousCount;
    m_standsForPrevious.assign(static_cast<size_t>(previousCount), 0);
    for (const DisplayVector* v = m_currentList; !v->isEnd; ++v) {
        const int index = static_cast<int>(v - m_currentList);
        if (m_keepCandidate[index]) m_standsForPrevious[m_matchedPrevious[index]] = 1;
    }
    DisplayVector* out = m_eraseList.get();
    for (int i = 0; i < previousCount; ++i)
        if (!m_standsForPrevious[i]) *out++ = m_previousList[i];
    for (const DisplayVector* v = m_currentList; !v->isEnd; ++v)
        if (!m_keepCandidate[v - m_currentList]) *out++ = *v;
    out->isEnd = 1;
}

bool CVectorDisplay::NoPixelDrawn() const {
    return std::all_of(m_drawnWords.begin(), m_drawnWords.end(),
                       [](uint64_t word) { return word == 0; });
}

void CVectorDisplay::DrawCurrentList(const RenderSettings& q, bool mayKeep) {
    const RasterTarget target = FrameTarget();
    // A vector that stayed is drawn again only where something was erased
    // or written under it before it this frame; elsewhere its own pixels
    // are still there.
    RasterTarget redraw = target;
    redraw.onlyDirty = true;
    for (DisplayVector* v = m_currentList; !v->isEnd; ++v) {
        if (v->value == 0) continue;
        const int index = static_cast<int>(v - m_currentList);
        const MappedVector& m = m_mappedCurrent[index];
        const bool stayed = mayKeep && m_keepCandidate[index];
        if (stayed && !BoxDirty(DrawnBox(m.px0, m.py0, m.px1, m.py1, v->isDot, q.dotExtent)))
            continue;
        const RasterTarget& t = stayed ? redraw : target;
        int sx = m.px0, sy = m.py0, ex = m.px1, ey = m.py1;
        if (!ClipLine(sx, sy, ex, ey)) {
            v->value = 0;
            continue;
        }
        const uint32_t colour = m_palette[v->value & 0x0F];
        m_anyPixelDirty = true;
        if (!v->isDot) {
            q.drawLine(t, sx, sy, ex, ey, colour);
            continue;
        }
        switch (q.dotQuality) {
            case kDotNormal: DrawDotNormal(t, ex, ey, colour); break;
            case kDotEnlarged: DrawDotEnlarged(t, ex, ey, colour); break;
            case kDotAntiAliased: DrawDotAntiAliased(t, ex, ey, colour); break;
            case kDotAntiAliasedTranslucent:
                DrawDotAntiAliasedTranslucent(t, ex, ey, colour);
                break;
            default: DrawDotGlowing(t, m_glowMask, ex, ey, colour); break;
        }
    }
}

// Presents the boxes of what was drawn and what was erased.
void CVectorDisplay::Present(platform::CWindowSurface::CUpdate& update, Presenting presenting,
                             const DisplayVector* eraseList, const RenderSettings& q) {
    if (presenting == Presenting::kWholeBoxes) {
        CopyPresentedBoxes(update, m_currentList, m_mappedCurrent.get(), q.dotExtent,
                           q.blitQuality);
        CopyPresentedBoxes(update, eraseList, m_mappedErase.get(), q.dotExtent, q.blitQuality);
        ClearDirtyPixels();
        m_windowInSync = false;
        return;
    }
    // The window shows the frame now (or will, once the dirty pixels are
    // copied), so every box shows what it would if copied whole. Erasing
    // restores one column and row more than an erase box presents; the
    // reported boxes include them, so a painter of the reported boxes shows
    // every pixel the window got.
    m_presentedBoxes.resize(static_cast<size_t>(m_mappedCurrentCount + m_mappedEraseCount));
    platform::SurfaceRect* end =
        NotePresentedBoxes(m_currentList, m_mappedCurrent.get(), m_mappedCurrentCount, q.dotExtent,
                           q.blitQuality, 0, m_presentedBoxes.data());
    NotePresentedBoxes(eraseList, m_mappedErase.get(), m_mappedEraseCount, q.dotExtent,
                       q.blitQuality, 1, end);
    update.MarkChanged(m_presentedBoxes.data(), m_presentedBoxes.size());
    if (presenting == Presenting::kAlong)
        ClearDirtyPixels();
    else
        update.CopyMarkedPixelsUnrecorded(m_frame, m_pixelMarks.data(), 2, m_dirtyWords.data());
}

}  // namespace display
