#include "display/rasterisers.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace display {

namespace {

constexpr uint16_t Pack5(int r, int g, int b) {
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// Colour arithmetic in lanes. A pixel's channels are spread over a 32-bit
// word in six-bit lanes: blue bits 0-4, red 10-14 (both where the pixel
// has them) and green 21-25. The bit above each lane (5, 15, 26) is free,
// so a channel can go past 31 (or, holding 32 + channel, below 0) without
// reaching its neighbour, and that bit tells afterwards whether it did.
constexpr uint64_t kLaneOne = 0x00200401;     // 1 in every lane
constexpr uint64_t kLaneGuards = 0x04008020;  // the bit above every lane
constexpr uint64_t kLaneBits = 0x03E07C1F;    // the channels' bits

// p * 0x10001 is p beside a copy of itself sixteen bits up: red and blue
// are taken from the first, green from the copy.
inline uint64_t ToLanes(uint16_t p) { return (uint64_t{p} * 0x10001) & kLaneBits; }

// Green back from bits 21-25 to 5-9; the cast drops everything from bit 16
// up, so only the low 32-bit half counts and nothing may sit in it outside
// the lanes.
inline uint16_t FromLanes(uint64_t lanes) {
    return static_cast<uint16_t>(lanes | (lanes >> 16));
}

// Five one bits below each guard bit g that is set: g - g / 32.
inline uint64_t LanesUnder(uint64_t guards) { return guards - (guards >> 5); }

// Per-channel min(31, pixel + colour), the same as AddPixels(pixel, c) for
// colourLanes = ToLanes(c). A sum of two channels (at most 62) stays in its
// lane; a lane that reached 32 is set to 31. Only the low 32-bit half of
// colourLanes counts.
inline uint16_t AddLanes(uint16_t pixel, uint64_t colourLanes) {
    const uint64_t sum = ToLanes(pixel) + colourLanes;
    return FromLanes((sum | LanesUnder(sum & kLaneGuards)) & kLaneBits);
}

// The two shades of an anti-aliased line's step, for a weight w (0..15):
// the main pixel is the colour darkened by w, the side pixel the colour
// darkened by 20 - w, each channel floored at 0.
//
// Both come out of one 64-bit word of lanes, main in the low half and side
// in the high half. A lane starts at 32 + channel (its guard bit set), and
// subtracting at most 20 leaves its guard bit set exactly when the channel
// did not go below 0; the lanes whose guard bit went are then cleared, as
// the floor wants.
class CStepShades {
public:
    explicit CStepShades(uint16_t c5) {
        const uint64_t lanes = ToLanes(c5) | kLaneGuards;
        m_base = lanes | ((lanes - 20 * kLaneOne) << 32);
    }

    // Both shades for weight w. Before the floor the low half falls by w
    // and the high half rises by w from colour - 20; no lane leaves 0..63,
    // so the halves do not reach into each other.
    uint64_t Shades(int w) const {
        const uint64_t lanes =
            m_base + static_cast<uint64_t>(w) * ((kLaneOne << 32) - kLaneOne);
        return lanes & LanesUnder(lanes & (kLaneGuards | (kLaneGuards << 32)));
    }

private:
    uint64_t m_base;
};

inline uint16_t& PixelAt(const RasterTarget& t, int x, int y) {
    return t.pixels[static_cast<ptrdiff_t>(y) * t.frameWidth + x];
}

// A pixel a routine comes to: its place in the frame and its position. The
// routines step both together, so the writer finds the pixel's tile from
// its position instead of working the position out of the place.
struct Spot {
    uint16_t* p;
    int x, y;
};

// A move from one pixel to another: in the frame and in position.
struct Move {
    ptrdiff_t p;
    int x, y;
};

inline Spot SpotAt(const RasterTarget& t, int x, int y) { return {&PixelAt(t, x, y), x, y}; }
inline Move MoveBy(const RasterTarget& t, int dx, int dy) {
    return {static_cast<ptrdiff_t>(dy) * t.frameWidth + dx, dx, dy};
}
inline void Advance(Spot& s, const Move& m) {
    s.p += m.p;
    s.x += m.x;
    s.y += m.y;
}

// The bookkeeping bits of the 8 x 8 tile a writer is filling, written to
// the maps once the pixels move on to another tile (and at the end): a
// line's pixels come several to each tile, so the maps are written, and
// the tile's word found, once per tile instead of once per pixel. It keeps
// its own copies of the target and the map layout: writes to pixels and
// maps cannot change a local, so the compiler keeps them in registers
// instead of reloading them for every pixel.
//
// With kErasing the bits are of pixels erased, and go to the maps as such
// (RasterTarget::MarkErased).
template <bool kErasing = false>
class CTileMarks {
public:
    explicit CTileMarks(const RasterTarget& target)
        : m_target(target), m_tiles(target.tiles ? *target.tiles : platform::PixelTiles()) {}
    ~CTileMarks() { Flush(); }
    CTileMarks(const CTileMarks&) = delete;
    CTileMarks& operator=(const CTileMarks&) = delete;

    const RasterTarget& Target() const { return m_target; }

    // Makes the tile of s the one being filled and returns the bit of s in
    // it; `entered` tells whether that tile was another.
    uint64_t Enter(const Spot& s, bool& entered) {
        // The column and row of s in the tile being filled: another tile
        // when either lies outside 0..7.
        int column = s.x - m_tileX, row = s.y - m_tileY;
        entered = ((column | row) & ~7) != 0;
        if (entered) {
            Flush();
            m_word = m_tiles.WordOf(s.x, s.y);
            m_tileX = s.x & ~7;
            m_tileY = s.y & ~7;
            column = s.x & 7;
            row = s.y & 7;
        }
        return uint64_t{1} << (row * 8 + column);
    }
    size_t Word() const { return m_word; }
    void Mark(uint64_t bit) { m_bits |= bit; }

private:
    void Flush() {
        if (m_bits) {
            if constexpr (kErasing)
                m_target.MarkErased(m_word, m_bits);
            else
                m_target.MarkWritten(m_word, m_bits);
        }
        m_bits = 0;
    }

    const RasterTarget m_target;
    const platform::PixelTiles m_tiles;
    // The tile being filled: its top-left pixel (-8 before the first, which
    // no pixel's tile has), its word and the bits not written out yet.
    int m_tileX = -8;
    int m_tileY = -8;
    size_t m_word = 0;
    uint64_t m_bits = 0;
};

// Writes the pixels of one routine, as RasterTarget::Store does, with the
// bookkeeping gathered per tile (CTileMarks).
class CPixelWriter {
public:
    explicit CPixelWriter(const RasterTarget& target) : m_marks(target) {}

    const RasterTarget& Target() const { return m_marks.Target(); }

    void Store(const Spot& s, uint16_t value) {
        Update(s, [value](uint16_t) { return value; });
    }

    // Sets the pixel to change(what it holds). When only dirty pixels are
    // drawn, the pixel is read only once it is known to be one of them.
    template <typename Change>
    void Update(const Spot& s, Change change) {
        const RasterTarget& t = m_marks.Target();
        if (!t.tiles) {
            *s.p = change(*s.p);
            return;
        }
        bool entered;
        const uint64_t bit = m_marks.Enter(s, entered);
        if (entered && t.onlyDirty) m_dirtyBefore = t.DirtyBits(m_marks.Word());
        if (t.onlyDirty && !(m_dirtyBefore & bit)) return;
        const uint16_t value = change(*s.p);
        *s.p = value;
        m_marks.Mark(bit);
        t.ShowInWindow(static_cast<size_t>(s.p - t.pixels), value);
    }

private:
    CTileMarks<> m_marks;
    uint64_t m_dirtyBefore = 0;  // the tile's dirty bits when it was entered
};

// The pixels of a window of the frame's row width, with pixels of type
// WindowPixel (or none, for NoWindow), found from the frame's: the window
// pixel of frame pixel p, window + (p - pixels), lies at the address of p
// times the ratio of the pixel sizes plus a constant. A writer then keeps
// one register and stores with one scaled store, instead of keeping two
// pointers and subtracting. (Unsigned address arithmetic: the constant may
// wrap.)
struct NoWindow {};

template <typename WindowPixel>
class CWindowOfFrame {
public:
    CWindowOfFrame(WindowPixel* window, const uint16_t* frame)
        : m_offset(reinterpret_cast<uintptr_t>(window) -
                   kSizeRatio * reinterpret_cast<uintptr_t>(frame)) {}

    // A frame pixel as the window holds it.
    static WindowPixel Convert(uint16_t pixel) {
        if constexpr (std::is_same_v<WindowPixel, uint32_t>)
            return platform::WidePixel(pixel);
        else if constexpr (std::is_same_v<WindowPixel, uint16_t>)
            return pixel;
        else
            return {};
    }
    // Sets the window pixel of a frame pixel.
    void Store(const uint16_t* framePixel, WindowPixel value) const {
        if constexpr (!std::is_same_v<WindowPixel, NoWindow>)
            *reinterpret_cast<WindowPixel*>(
                m_offset + kSizeRatio * reinterpret_cast<uintptr_t>(framePixel)) = value;
    }

private:
    static constexpr uintptr_t kSizeRatio = sizeof(WindowPixel) == 4 ? 2 : 1;
    const uintptr_t m_offset;
};

// The tile marks of a writer that writes every pixel a routine comes to,
// or with kOnlyDirty only those already marked dirty, as CPixelWriter does
// for a vector drawn again.
template <bool kOnlyDirty>
class CWriteMarks {
public:
    explicit CWriteMarks(const RasterTarget& target) : m_marks(target) {}

    const RasterTarget& Target() const { return m_marks.Target(); }

    // The bit of s in its tile; with kOnlyDirty 0 when s is not to be
    // written.
    uint64_t Enter(const Spot& s) {
        bool entered;
        const uint64_t bit = m_marks.Enter(s, entered);
        if constexpr (!kOnlyDirty) return bit;
        if (entered) m_dirtyBefore = m_marks.Target().DirtyBits(m_marks.Word());
        return m_dirtyBefore & bit;
    }
    void Mark(uint64_t bit) { m_marks.Mark(bit); }

private:
    CTileMarks<> m_marks;
    uint64_t m_dirtyBefore = 0;  // the tile's dirty bits when it was entered
};

// Erases the pixels a routine comes to (see EraseLineNormal), whatever
// value the routine hands over, in the frame and in a window of its row
// width (CWindowOfFrame). kBlack: the target has no background, so every
// pixel erased is 0.
//
// It does not ask whether a pixel is marked drawn: one that is not already
// shows the background, so restoring it changes nothing, and marking it
// dirty only has a vector over it drawn again there, to the same effect.
template <typename WindowPixel, bool kBlack = false>
class CEraseWriter {
public:
    CEraseWriter(const RasterTarget& target, WindowPixel* window)
        : m_marks(target),
          m_window(window, target.pixels),
          m_background(target.background),
          m_black(Window::Convert(0)) {}

    const RasterTarget& Target() const { return m_marks.Target(); }

    void Erase(const Spot& s) {
        bool entered;
        m_marks.Mark(m_marks.Enter(s, entered));
        uint16_t pixel = 0;
        WindowPixel windowPixel = m_black;
        if (!kBlack && m_background) {
            pixel = m_background[s.p - m_marks.Target().pixels];
            windowPixel = Window::Convert(pixel);
        }
        *s.p = pixel;
        m_window.Store(s.p, windowPixel);
    }

private:
    using Window = CWindowOfFrame<WindowPixel>;

    CTileMarks<true> m_marks;
    const Window m_window;
    const uint16_t* const m_background;
    const WindowPixel m_black;
};

template <typename WindowPixel, bool kBlack = false>
struct ErasePixel {
    CEraseWriter<WindowPixel, kBlack>& w;
    template <typename Value>
    void operator()(const Spot& s, Value) const {
        w.Erase(s);
    }
};

// Writes one value to every pixel a routine comes to (CWriteMarks), with
// the bookkeeping of CPixelWriter, and to a window (never null) of the
// frame's row width (CWindowOfFrame). With no pixel to read, the window's
// pixel type fixed and its value worked out once, the walk's loop keeps
// what it needs in registers.
template <typename WindowPixel, bool kOnlyDirty>
class CSolidWriter {
public:
    CSolidWriter(const RasterTarget& target, uint16_t value, WindowPixel* window)
        : m_marks(target),
          m_window(window, target.pixels),
          m_value(value),
          m_windowValue(CWindowOfFrame<WindowPixel>::Convert(value)) {}

    void Store(const Spot& s) {
        const uint64_t bit = m_marks.Enter(s);
        if constexpr (kOnlyDirty)
            if (!bit) return;
        m_marks.Mark(bit);
        *s.p = m_value;
        m_window.Store(s.p, m_windowValue);
    }

private:
    CWriteMarks<kOnlyDirty> m_marks;
    const CWindowOfFrame<WindowPixel> m_window;
    const uint16_t m_value;
    const WindowPixel m_windowValue;
};

// Changes the pixels a routine comes to, as CPixelWriter::Update does, for
// a frame with tiles and a window of its row width, as CSolidWriter writes
// them.
template <typename WindowPixel, bool kOnlyDirty>
class CChangeWriter {
public:
    CChangeWriter(const RasterTarget& target, WindowPixel* window)
        : m_marks(target), m_window(window, target.pixels) {}

    template <typename Change>
    void Update(const Spot& s, Change change) {
        const uint64_t bit = m_marks.Enter(s);
        if constexpr (kOnlyDirty)
            if (!bit) return;
        const uint16_t value = change(*s.p);
        *s.p = value;
        m_marks.Mark(bit);
        m_window.Store(s.p, CWindowOfFrame<WindowPixel>::Convert(value));
    }

private:
    CWriteMarks<kOnlyDirty> m_marks;
    const CWindowOfFrame<WindowPixel> m_window;
};

template <typename WindowPixel, bool kOnlyDirty>
struct WriteSolid {
    CSolidWriter<WindowPixel, kOnlyDirty>& w;
    void operator()(const Spot& s, uint16_t) const { w.Store(s); }
};

struct WritePixel {
    CPixelWriter& w;
    void operator()(const Spot& s, uint16_t c) const { w.Store(s, c); }
};
// The lanes of a colour drawn in a loop are worked out once, before it.
template <typename Writer>
struct AddPixelWith {
    Writer& w;
    void operator()(const Spot& s, uint16_t c) const {
        const uint64_t lanes = ToLanes(c);
        w.Update(s, [lanes](uint16_t p) { return AddLanes(p, lanes); });
    }
};
using AddPixel = AddPixelWith<CPixelWriter>;
// The same for the anti-aliased interior, which hands over a shade in the
// low half of a word of lanes.
struct WriteShade {
    CPixelWriter& w;
    void operator()(const Spot& s, uint64_t shade) const { w.Store(s, FromLanes(shade)); }
};
template <typename Writer>
struct AddShadeWith {
    Writer& w;
    void operator()(const Spot& s, uint64_t shade) const {
        w.Update(s, [shade](uint16_t p) { return AddLanes(p, shade); });
    }
};
using AddShade = AddShadeWith<CPixelWriter>;

// The endpoints ordered downwards and the line's measures.
struct LineFrame {
    int x0, y0, x1, y1;
    int xstep, adx, dy;
};

LineFrame MakeFrame(int x0, int y0, int x1, int y1) {
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0;
    return {x0, y0, x1, y1, dx >= 0 ? 1 : -1, std::abs(dx), y1 - y0};
}

// Horizontal, vertical and diagonal lines, plain colour. True when the
// line was one of those. The walk steps from the top end down.
// Always inlined: as a call it cost a short line a fifth of its
// instructions (the line's measures passed through memory, registers saved).
template <typename Put>
[[gnu::always_inline]] inline bool DrawSpecialCase(const RasterTarget& t, const LineFrame& f,
                                                   uint16_t c5, Put put) {
    if (f.dy == 0) {
        const int from = std::min(f.x0, f.x1), to = std::max(f.x0, f.x1);
        const Move right = MoveBy(t, 1, 0);
        Spot s = SpotAt(t, from, f.y0);
        for (int x = from; x <= to; ++x, Advance(s, right)) put(s, c5);
        return true;
    }
    if (f.adx != 0 && f.adx != f.dy) return false;
    // Vertical (no step across) or diagonal (one column per row).
    const Move down = MoveBy(t, f.adx == 0 ? 0 : f.xstep, 1);
    Spot s = SpotAt(t, f.x0, f.y0);
    for (int y = f.y0; y <= f.y1; ++y, Advance(s, down)) put(s, c5);
    return true;
}

// Fraction step of the minor axis per major step, in 1/65536. A minor
// length below 65536 (every line on a screen) takes the quicker 32-bit
// division; the quotient is the same.
uint32_t DdaStep(int minor, int major) {
    if (minor >= 0 && minor <= 0xFFFF && major > 0)
        return (static_cast<uint32_t>(minor) << 16) / static_cast<uint32_t>(major);
    return static_cast<uint32_t>((static_cast<int64_t>(minor) << 16) / major);
}

// The moves of a line's walk: along the major axis every step, and across
// it when the fraction says so. A steep line's major axis runs down, a
// shallow line's across. The walks are built for each kind, so their moves
// have no zero parts to add and the loop keeps fewer values in registers.
template <bool kSteep>
struct Walk {
    int count;          // major-axis length
    uint32_t fraction;  // DdaStep of the minor over the major length
    ptrdiff_t stride;   // a row down, in pixels
    int xstep;          // a column across: 1 or -1

    Walk(const RasterTarget& t, const LineFrame& f)
        : count(kSteep ? f.dy : f.adx),
          fraction(kSteep ? DdaStep(f.adx, f.dy) : DdaStep(f.dy, f.adx)),
          stride(t.frameWidth),
          xstep(f.xstep) {}
    void Major(Spot& s) const {
        if constexpr (kSteep) Down(s); else Across(s);
    }
    void Minor(Spot& s) const {
        if constexpr (kSteep) Across(s); else Down(s);
    }
    // The next pixel across the major axis: right (or left) of a steep
    // line's pixel, below a shallow line's. That is a minor move.
    Spot Side(Spot s) const {
        Minor(s);
        return s;
    }

private:
    void Down(Spot& s) const {
        s.p += stride;
        s.y += 1;
    }
    void Across(Spot& s) const {
        s.p += xstep;
        s.x += xstep;
    }
};

// The two steps of a line's walk. The minor coordinate advances when the
// low half of the accumulator wraps: for the plain lines when its signed
// value does not grow (the fraction passes one half), for the anti-aliased
// lines when its unsigned value does not.
template <bool kSteep>
void PlainStep(const Walk<kSteep>& walk, Spot& s, uint32_t& acc) {
    const uint32_t old = acc;
    acc += walk.fraction;
    if (static_cast<int16_t>(acc & 0xFFFF) <= static_cast<int16_t>(old & 0xFFFF)) walk.Minor(s);
    walk.Major(s);
}
template <bool kSteep>
void AntiAliasedStep(const Walk<kSteep>& walk, Spot& s, uint32_t& acc) {
    const uint32_t old = acc;
    acc += walk.fraction;
    if ((acc & 0xFFFF) <= (old & 0xFFFF)) walk.Minor(s);
    walk.Major(s);
}
// Where a walk is after `steps` of those steps, worked out directly: the
// fraction is below 65536, so the minor coordinate has moved once for each
// multiple of 65536 that steps * fraction, counted on from the low half's
// wrapping point (one half for the plain lines, 0 for the anti-aliased
// ones), has passed.
constexpr uint32_t kPlainWrapFrom = 0x8000;
constexpr uint32_t kAntiAliasedWrapFrom = 0;
template <bool kSteep>
Spot SpotAfter(const Walk<kSteep>& walk, const RasterTarget& t, const LineFrame& f, int steps,
               uint32_t wrapFrom) {
    const int minor = static_cast<int>((uint64_t{walk.fraction} * steps + wrapFrom) >> 16);
    if constexpr (kSteep)
        return SpotAt(t, f.x0 + walk.xstep * minor, f.y0 + steps);
    else
        return SpotAt(t, f.x0 + walk.xstep * steps, f.y0 + minor);
}

// Whether the tile of a pixel may hold dirty pixels, from the dirty map's
// summary, which stays in the cache.
inline bool TileMayBeDirty(const RasterTarget& t, const Spot& s) {
    return t.MayBeDirty(t.tiles->WordOf(s.x, s.y));
}

// A line drawn again only at its dirty pixels goes from tile to tile along
// its major axis: for the steps from..to-1 this calls walkSteps(spot, k,
// end) for each run k..end-1 of them within one tile row (steep) or column
// (shallow) whose tiles may hold a dirty pixel, with the pixel of step k,
// and passes over the other runs at once. Eight steps move the minor
// coordinate by at most seven, so a run's pixels, with the side pixels one
// further along the minor axis when `withSide`, lie in the tiles of its
// first pixel and of its last (side) pixel.
template <bool kSteep, typename WalkSteps>
void WalkWhereDirty(const Walk<kSteep>& walk, const RasterTarget& t, const LineFrame& f, int from,
                    int to, uint32_t wrapFrom, bool withSide, WalkSteps walkSteps) {
    for (int k = from; k < to;) {
        const Spot s = SpotAfter(walk, t, f, k, wrapFrom);
        const int major = kSteep ? s.y : s.x;
        const int toEdge = kSteep || walk.xstep > 0 ? 8 - (major & 7) : (major & 7) + 1;
        const int end = std::min(to, k + toEdge);
        const Spot last = SpotAfter(walk, t, f, end - 1, wrapFrom);
        if (TileMayBeDirty(t, s) || TileMayBeDirty(t, withSide ? walk.Side(last) : last))
            walkSteps(s, k, end);
        k = end;
    }
}

// The Bresenham-like interior of DrawLineNormal / DrawLineTranslucent.
template <bool kSteep, typename Put>
void WalkPlainInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put,
                       bool skipFirst) {
    const Walk<kSteep> walk(t, f);
    auto walkSteps = [&](Spot s, int from, int to) {
        uint32_t acc = walk.fraction * static_cast<uint32_t>(from);
        for (int k = from; k < to; ++k) {
            if (k > 0 || !skipFirst) put(s, c5);
            PlainStep(walk, s, acc);
        }
    };
    if (t.tiles && t.onlyDirty)
        WalkWhereDirty(walk, t, f, 0, walk.count, kPlainWrapFrom, false, walkSteps);
    else
        walkSteps(SpotAt(t, f.x0, f.y0), 0, walk.count);
}

template <typename Put>
void DrawPlainInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put,
                       bool skipFirst) {
    if (f.dy > f.adx)
        WalkPlainInterior<true>(t, f, c5, put, skipFirst);
    else
        WalkPlainInterior<false>(t, f, c5, put, skipFirst);
}

// The interior of the anti-aliased lines: from the first step after the
// start on, a main pixel darkened by the fraction's top four bits and a
// side pixel lit by them.
template <bool kSteep, typename PutShade>
void WalkAntiAliasedInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5,
                             PutShade putShade) {
    const Walk<kSteep> walk(t, f);
    const CStepShades shades(c5);
    auto walkSteps = [&](Spot s, int from, int to) {
        uint32_t acc = walk.fraction * static_cast<uint32_t>(from);
        for (int k = from; k < to; ++k) {
            const uint64_t both = shades.Shades(static_cast<int>((acc & 0xFFFF) >> 12));
            putShade(s, both);
            putShade(walk.Side(s), both >> 32);
            AntiAliasedStep(walk, s, acc);
        }
    };
    if (t.tiles && t.onlyDirty)
        WalkWhereDirty(walk, t, f, 1, walk.count, kAntiAliasedWrapFrom, true, walkSteps);
    else
        walkSteps(SpotAfter(walk, t, f, 1, kAntiAliasedWrapFrom), 1, walk.count);
}

template <typename PutShade>
void DrawAntiAliasedInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5,
                             PutShade putShade) {
    if (f.dy > f.adx)
        WalkAntiAliasedInterior<true>(t, f, c5, putShade);
    else
        WalkAntiAliasedInterior<false>(t, f, c5, putShade);
}

template <typename Put>
void DrawPlainLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                   Put put, bool skipFirst) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(SpotAt(t, f.x0, f.y0), c5);
    put(SpotAt(t, f.x1, f.y1), c5);
    DrawPlainInterior(t, f, c5, put, skipFirst);
}

template <typename Put, typename PutShade>
void DrawAntiAliasedLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                         Put put, PutShade putShade) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(SpotAt(t, f.x0, f.y0), c5);
    put(SpotAt(t, f.x1, f.y1), c5);
    DrawAntiAliasedInterior(t, f, c5, putShade);
}

template <typename Put>
void DrawNinePixelDot(const RasterTarget& t, int x, int y, uint32_t colour, Put put) {
    const uint16_t full = ColourToPixel(colour);
    const uint16_t half = HalfColourToPixel(colour);
    const uint16_t quarter = QuarterColourToPixel(colour);
    put(SpotAt(t, x - 1, y - 1), quarter);
    put(SpotAt(t, x, y - 1), half);
    put(SpotAt(t, x + 1, y - 1), quarter);
    put(SpotAt(t, x - 1, y), half);
    put(SpotAt(t, x, y), full);
    put(SpotAt(t, x + 1, y), half);
    put(SpotAt(t, x - 1, y + 1), quarter);
    put(SpotAt(t, x, y + 1), half);
    put(SpotAt(t, x + 1, y + 1), quarter);
}

// The pixels of DrawPlainLine, for a writer of one value, where their order
// does not matter: the start is left to the walk's first step and the far
// end comes after the walk, beside its last pixel, so the writer enters
// each tile once instead of going to the far end's tile and back.
template <typename Put>
void PutPlainLineInOnePass(const RasterTarget& t, int x0, int y0, int x1, int y1, uint16_t c5,
                           Put put) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    if (DrawSpecialCase(t, f, c5, put)) return;
    DrawPlainInterior(t, f, c5, put, false);
    put(SpotAt(t, f.x1, f.y1), c5);
}

// A Normal line drawn into the frame and a window of its row width, in full
// or (kOnlyDirty) again at its dirty pixels. Flattened: with the walk
// inlined the line's measures stay in registers.
template <typename WindowPixel, bool kOnlyDirty>
[[gnu::flatten]] void DrawSolidLine(const RasterTarget& target, int x0, int y0, int x1, int y1,
                                    uint32_t colour, WindowPixel* window,
                                    std::bool_constant<kOnlyDirty>) {
    const uint16_t c5 = ColourToPixel(colour);
    CSolidWriter<WindowPixel, kOnlyDirty> w(target, c5, window);
    PutPlainLineInOnePass(target, x0, y0, x1, y1, c5, WriteSolid<WindowPixel, kOnlyDirty>{w});
}

// Calls draw(window, onlyDirty) with the target's window of its row width
// (32- or 16-bit pixels) and whether only dirty pixels are drawn, both as
// compile-time choices, for the writers made for them. False, with nothing
// drawn, when the target has no tiles or no such window.
template <typename Draw>
bool WithWindowWriter(const RasterTarget& target, Draw draw) {
    if (!target.tiles) return false;
    auto withMode = [&](auto* window) {
        if (target.onlyDirty)
            draw(window, std::true_type{});
        else
            draw(window, std::false_type{});
    };
    if (target.window32) {
        withMode(target.window32);
        return true;
    }
    if (target.window16) {
        withMode(target.window16);
        return true;
    }
    return false;
}

uint16_t ConvertShifted(uint32_t colour, int shift) {
    const int r = static_cast<int>(colour & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
              b = static_cast<int>((colour >> 16) & 0xFF);
    return Pack5(r >> shift, g >> shift, b >> shift);
}

}  // namespace

uint16_t ColourToPixel(uint32_t colour) { return ConvertShifted(colour, 3); }
uint16_t HalfColourToPixel(uint32_t colour) { return ConvertShifted(colour, 4); }
uint16_t QuarterColourToPixel(uint32_t colour) { return ConvertShifted(colour, 5); }
uint16_t GlowColourToPixel(uint32_t colour) { return ConvertShifted(colour, 7); }

uint16_t AddPixels(uint16_t a, uint16_t b) {
    // All three channels at once: the low four bits of each add without
    // reaching the next channel, the top bits then give each channel's sum
    // bit 4 and its carry, and a channel that carried is set to 31.
    constexpr uint32_t kLow = 0x3DEF;   // bits 0-3 of each channel
    constexpr uint32_t kHigh = 0x4210;  // bit 4 of each channel
    const uint32_t x = a, y = b;
    const uint32_t low = (x & kLow) + (y & kLow);
    const uint32_t sum = (low ^ ((x ^ y) & kHigh)) & 0x7FFF;
    const uint32_t carry = ((x & y) | ((x ^ y) & low)) & kHigh;
    return static_cast<uint16_t>(sum | ((carry >> 4) * 0x1F));
}

// Each routine draws through its own writer (see CPixelWriter).

void DrawLineNormal(const RasterTarget& target, int x0, int y0, int x1, int y1, uint32_t colour) {
    if (WithWindowWriter(target, [&](auto* window, auto onlyDirty) {
            DrawSolidLine(target, x0, y0, x1, y1, colour, window, onlyDirty);
        }))
        return;
    CPixelWriter w(target);
    DrawPlainLine(w.Target(), x0, y0, x1, y1, colour, WritePixel{w}, false);
}

namespace {

// Translucent lines into a frame with tiles and a window of its row width.
// Flattened, as DrawSolidLine.
template <typename WindowPixel, bool kOnlyDirty>
[[gnu::flatten]] void AddPlainLine(const RasterTarget& target, int x0, int y0, int x1, int y1,
                                   uint32_t colour, WindowPixel* window,
                                   std::bool_constant<kOnlyDirty>) {
    using Writer = CChangeWriter<WindowPixel, kOnlyDirty>;
    Writer w(target, window);
    // The loop starts on the start point, which is already added.
    DrawPlainLine(target, x0, y0, x1, y1, colour, AddPixelWith<Writer>{w}, true);
}

template <typename WindowPixel, bool kOnlyDirty>
[[gnu::flatten]] void AddAntiAliasedLine(const RasterTarget& target, int x0, int y0, int x1,
                                         int y1, uint32_t colour, WindowPixel* window,
                                         std::bool_constant<kOnlyDirty>) {
    using Writer = CChangeWriter<WindowPixel, kOnlyDirty>;
    Writer w(target, window);
    DrawAntiAliasedLine(target, x0, y0, x1, y1, colour, AddPixelWith<Writer>{w},
                        AddShadeWith<Writer>{w});
}

}  // namespace

void DrawLineTranslucent(const RasterTarget& target, int x0, int y0, int x1, int y1,
                         uint32_t colour) {
    if (WithWindowWriter(target, [&](auto* window, auto onlyDirty) {
            AddPlainLine(target, x0, y0, x1, y1, colour, window, onlyDirty);
        }))
        return;
    CPixelWriter w(target);
    // The loop starts on the start point, which is already added.
    DrawPlainLine(w.Target(), x0, y0, x1, y1, colour, AddPixel{w}, true);
}

void DrawLineAntiAliased(const RasterTarget& target, int x0, int y0, int x1, int y1,
                         uint32_t colour) {
    CPixelWriter w(target);
    DrawAntiAliasedLine(w.Target(), x0, y0, x1, y1, colour, WritePixel{w}, WriteShade{w});
}

void DrawLineAntiAliasedTranslucent(const RasterTarget& target, int x0, int y0, int x1, int y1,
                                    uint32_t colour) {
    if (WithWindowWriter(target, [&](auto* window, auto onlyDirty) {
            AddAntiAliasedLine(target, x0, y0, x1, y1, colour, window, onlyDirty);
        }))
        return;
    CPixelWriter w(target);
    DrawAntiAliasedLine(w.Target(), x0, y0, x1, y1, colour, AddPixel{w}, AddShade{w});
}

namespace {

template <typename Put>
void DrawEnlargedDot(const RasterTarget& t, int x, int y, uint32_t colour, Put put) {
    const uint16_t c5 = ColourToPixel(colour);
    put(SpotAt(t, x - 1, y), c5);
    put(SpotAt(t, x, y - 1), c5);
    put(SpotAt(t, x, y), c5);
}

// Adds the glow to the dirty pixels of columns from..to of a row.
void AddGlowToDirtyPixels(const RasterTarget& t, int from, int to, int y, uint16_t glow) {
    t.tiles->ForEachMarkedTileOfBox(
        from, y, to, y, t.dirtyWords, [&](size_t word, uint64_t bits, int tileX, int) {
            uint64_t wanted = t.Dirty(word) & bits;
            if (!wanted) return false;
            t.MarkWritten(word, wanted);
            for (; wanted; wanted &= wanted - 1) {
                const int x = tileX + (std::countr_zero(wanted) & 7);
                uint16_t& pixel = PixelAt(t, x, y);
                pixel = AddPixels(pixel, glow);
                t.ShowInWindow(static_cast<size_t>(&pixel - t.pixels), pixel);
            }
            return false;
        });
}

}  // namespace

void DrawDotNormal(const RasterTarget& t, int x, int y, uint32_t colour) {
    t.Store(PixelAt(t, x, y), ColourToPixel(colour));
}

void DrawDotEnlarged(const RasterTarget& target, int x, int y, uint32_t colour) {
    CPixelWriter w(target);
    DrawEnlargedDot(w.Target(), x, y, colour, WritePixel{w});
}

void DrawDotAntiAliased(const RasterTarget& target, int x, int y, uint32_t colour) {
    CPixelWriter w(target);
    DrawNinePixelDot(w.Target(), x, y, colour, WritePixel{w});
}

void DrawDotAntiAliasedTranslucent(const RasterTarget& target, int x, int y, uint32_t colour) {
    CPixelWriter w(target);
    DrawNinePixelDot(w.Target(), x, y, colour, AddPixel{w});
}

// The glow adds to whole runs of a row at a time; the bookkeeping marks
// each run's tiles at once instead of pixel by pixel.
void DrawDotGlowing(const RasterTarget& target, const CGlowMask& mask, int x, int y,
                    uint32_t colour) {
    CPixelWriter w(target);
    const RasterTarget& t = w.Target();
    const int r = mask.Radius();
    if (x < r || y < r || x > t.frameWidth - r || y > t.frameHeight - r) return;
    // AddPixels with the constant glow folds to fewer instructions here
    // than the lane addition.
    const uint16_t glow = GlowColourToPixel(colour);
    const int half = r >> 1;
    for (int j = 0; j < r; ++j) {
        const int rowY = y + j - half, left = x - half;
        uint16_t* row = &PixelAt(t, left, rowY);
        const CGlowMask::RowRun& run = mask.Run(j);
        if (!run.isRun) {
            for (int i = 0; i < r; ++i)
                if (mask.IsSet(j, i))
                    w.Update(SpotAt(t, left + i, rowY), [glow](uint16_t p) { return AddPixels(p, glow); });
            continue;
        }
        if (t.tiles && t.onlyDirty) {
            AddGlowToDirtyPixels(t, left + run.first, left + run.last, rowY, glow);
            continue;
        }
        // Two plain loops over the run, which the compiler turns into
        // vector code: the addition, then the copy to the window.
        for (int i = run.first; i <= run.last; ++i) row[i] = AddPixels(row[i], glow);
        const size_t rowIndex = static_cast<size_t>(rowY) * t.frameWidth + left;
        if (t.tiles && run.first <= run.last) {
            t.ShowRunInWindow(rowIndex + run.first, &row[run.first], run.last - run.first + 1);
            t.tiles->ForEachTileOfBox(left + run.first, rowY, left + run.last, rowY,
                                      [&t](size_t word, uint64_t bits, int, int) {
                                          t.MarkWritten(word, bits);
                                          return false;
                                      });
        }
    }
    DrawEnlargedDot(t, x, y, colour, WritePixel{w});
}

namespace {

// Calls erase(target, put) with the eraser for the target's window (and
// for a black background on a 32-bit one, the usual case, one of its own).
template <typename Erase>
void WithEraser(const RasterTarget& target, Erase erase) {
    if (target.window32 && !target.background) {
        CEraseWriter<uint32_t, true> w(target, target.window32);
        erase(w.Target(), ErasePixel<uint32_t, true>{w});
    } else if (target.window32) {
        CEraseWriter<uint32_t> w(target, target.window32);
        erase(w.Target(), ErasePixel<uint32_t>{w});
    } else if (target.window16) {
        CEraseWriter<uint16_t> w(target, target.window16);
        erase(w.Target(), ErasePixel<uint16_t>{w});
    } else {
        CEraseWriter<NoWindow> w(target, nullptr);
        erase(w.Target(), ErasePixel<NoWindow>{w});
    }
}

}  // namespace

// Flattened, as DrawSolidLine: the walks keep their measures in registers.
[[gnu::flatten]] void EraseLineNormal(const RasterTarget& target, int x0, int y0, int x1, int y1) {
    WithEraser(target, [&](const RasterTarget& t, auto put) {
        PutPlainLineInOnePass(t, x0, y0, x1, y1, 0, put);
    });
}

[[gnu::flatten]] void EraseLineAntiAliased(const RasterTarget& target, int x0, int y0, int x1,
                                           int y1) {
    WithEraser(target, [&](const RasterTarget& t, auto put) {
        DrawAntiAliasedLine(t, x0, y0, x1, y1, 0, put, put);
    });
}

void EraseDotNormal(const RasterTarget& target, int x, int y) {
    WithEraser(target, [&](const RasterTarget& t, auto put) { put(SpotAt(t, x, y), 0); });
}

void EraseDotEnlarged(const RasterTarget& target, int x, int y) {
    WithEraser(target, [&](const RasterTarget& t, auto put) { DrawEnlargedDot(t, x, y, 0, put); });
}

void EraseDotAntiAliased(const RasterTarget& target, int x, int y) {
    WithEraser(target, [&](const RasterTarget& t, auto put) { DrawNinePixelDot(t, x, y, 0, put); });
}

void CGlowMask::Build(int radius) {
    const int r = std::max(radius, 0);
    m_radius = r;
    m_entries.assign(static_cast<size_t>(r + 1) * static_cast<size_t>(r), 0);
    m_runs.clear();
    if (r == 0) return;
    const int c = r >> 1;
    auto setRun = [&](int row, int from, int to) {
        if (row < 0 || row > r) return;
        for (int col = std::max(from, 0); col <= std::min(to, r - 1); ++col)
            m_entries[static_cast<size_t>(row) * r + col] = 1;
    };
    // Midpoint circle walk on doubled coordinates.
    int x = 0, y = r, d = -r;
    while (x <= y) {
        if ((x & 1) == 0) {
            const int hx = x >> 1, hy = y >> 1;
            setRun(c + hy, c - hx, c + hx - 1);
            setRun(c - hy, c - hx, c + hx - 1);
            setRun(c + hx, c - hy, c + hy - 1);
            setRun(c - hx, c - hy, c + hy - 1);
        }
        d += x;
        x += 1;
        if (d >= 0) {
            d -= y;
            y -= 1;
        }
    }
    FindRuns();
}

void CGlowMask::FindRuns() {
    m_runs.assign(static_cast<size_t>(m_radius), RowRun{});
    for (int row = 0; row < m_radius; ++row) {
        const uint8_t* entries = &m_entries[static_cast<size_t>(row) * m_radius];
        RowRun& run = m_runs[static_cast<size_t>(row)];
        int set = 0;
        for (int col = 0; col < m_radius; ++col) {
            if (!entries[col]) continue;
            if (set == 0) run.first = col;
            run.last = col;
            ++set;
        }
        // One run when every entry from the first to the last set one is set.
        run.isRun = set == 0 || set == run.last - run.first + 1;
    }
}

}  // namespace display
