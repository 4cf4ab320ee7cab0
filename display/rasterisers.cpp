#include "display/rasterisers.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace display {

namespace {

constexpr int Red5(uint16_t p) { return (p >> 10) & 0x1F; }
constexpr int Green5(uint16_t p) { return (p >> 5) & 0x1F; }
constexpr int Blue5(uint16_t p) { return p & 0x1F; }
constexpr uint16_t Pack5(int r, int g, int b) {
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// The channels of c5, each moved by `delta` and floored at 0.
uint16_t ShiftChannels(uint16_t c5, int delta) {
    return Pack5(std::max(0, Red5(c5) + delta), std::max(0, Green5(c5) + delta),
                 std::max(0, Blue5(c5) + delta));
}

inline uint16_t& PixelAt(const RasterTarget& t, int x, int y) {
    return t.pixels[static_cast<ptrdiff_t>(y) * t.frameWidth + x];
}

struct WritePixel {
    const RasterTarget& t;
    void operator()(uint16_t& p, uint16_t c) const { t.Store(p, c); }
};
struct AddPixel {
    const RasterTarget& t;
    void operator()(uint16_t& p, uint16_t c) const { t.Store(p, AddPixels(p, c)); }
};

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
// line was one of those.
template <typename Put>
bool DrawSpecialCase(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put) {
    if (f.dy == 0) {
        const int from = std::min(f.x0, f.x1), to = std::max(f.x0, f.x1);
        uint16_t* row = &PixelAt(t, 0, f.y0);
        for (int x = from; x <= to; ++x) put(row[x], c5);
        return true;
    }
    if (f.adx == 0) {
        for (int y = f.y0; y <= f.y1; ++y) put(PixelAt(t, f.x0, y), c5);
        return true;
    }
    if (f.adx == f.dy) {
        int x = f.x0;
        for (int y = f.y0; y <= f.y1; ++y, x += f.xstep) put(PixelAt(t, x, y), c5);
        return true;
    }
    return false;
}

// Fraction step of the minor axis per major step, in 1/65536.
uint32_t DdaStep(int minor, int major) {
    return static_cast<uint32_t>((static_cast<int64_t>(minor) << 16) / major);
}

// The Bresenham-like interior of DrawLineNormal / DrawLineTranslucent. The
// minor coordinate advances when the signed low half of the accumulator
// does not grow, that is when the fraction passes one half.
template <typename Put>
void DrawPlainInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put,
                       bool skipFirst) {
    int x = f.x0, y = f.y0;
    uint32_t acc = 0;
    if (f.dy > f.adx) {
        const uint32_t step = DdaStep(f.adx, f.dy);
        for (int i = 0; i < f.dy; ++i) {
            if (i > 0 || !skipFirst) put(PixelAt(t, x, y), c5);
            const uint32_t old = acc;
            acc += step;
            if (static_cast<int16_t>(acc & 0xFFFF) <= static_cast<int16_t>(old & 0xFFFF))
                x += f.xstep;
            y += 1;
        }
    } else {
        const uint32_t step = DdaStep(f.dy, f.adx);
        for (int i = 0; i < f.adx; ++i) {
            if (i > 0 || !skipFirst) put(PixelAt(t, x, y), c5);
            const uint32_t old = acc;
            acc += step;
            if (static_cast<int16_t>(acc & 0xFFFF) <= static_cast<int16_t>(old & 0xFFFF))
                y += 1;
            x += f.xstep;
        }
    }
}

// The interior of the anti-aliased lines: a main pixel darkened by the
// fraction's top four bits and a side pixel lit by them.
template <typename Put>
void DrawAntiAliasedInterior(const RasterTarget& t, const LineFrame& f, uint16_t c5, Put put) {
    int x = f.x0, y = f.y0;
    uint32_t acc = 0;
    if (f.dy > f.adx) {
        const uint32_t step = DdaStep(f.adx, f.dy);
        for (int i = 0; i < f.dy - 1; ++i) {
            const uint32_t old = acc;
            acc += step;
            if ((acc & 0xFFFF) <= (old & 0xFFFF)) x += f.xstep;
            y += 1;
            const int w = static_cast<int>((acc & 0xFFFF) >> 12);
            put(PixelAt(t, x, y), ShiftChannels(c5, -w));
            put(PixelAt(t, x + f.xstep, y), ShiftChannels(c5, w - 20));
        }
    } else {
        const uint32_t step = DdaStep(f.dy, f.adx);
        for (int i = 0; i < f.adx - 1; ++i) {
            const uint32_t old = acc;
            acc += step;
            if ((acc & 0xFFFF) <= (old & 0xFFFF)) y += 1;
            x += f.xstep;
            const int w = static_cast<int>((acc & 0xFFFF) >> 12);
            put(PixelAt(t, x, y), ShiftChannels(c5, -w));
            put(PixelAt(t, x, y + 1), ShiftChannels(c5, w - 20));
        }
    }
}

template <typename Put>
void DrawPlainLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                   Put put, bool skipFirst) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(PixelAt(t, f.x0, f.y0), c5);
    put(PixelAt(t, f.x1, f.y1), c5);
    DrawPlainInterior(t, f, c5, put, skipFirst);
}

template <typename Put>
void DrawAntiAliasedLine(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour,
                         Put put) {
    const LineFrame f = MakeFrame(x0, y0, x1, y1);
    const uint16_t c5 = ColourToPixel(colour);
    if (DrawSpecialCase(t, f, c5, put)) return;
    put(PixelAt(t, f.x0, f.y0), c5);
    put(PixelAt(t, f.x1, f.y1), c5);
    DrawAntiAliasedInterior(t, f, c5, put);
}

template <typename Put>
void DrawNinePixelDot(const RasterTarget& t, int x, int y, uint32_t colour, Put put) {
    const uint16_t full = ColourToPixel(colour);
    const uint16_t half = HalfColourToPixel(colour);
    const uint16_t quarter = QuarterColourToPixel(colour);
    put(PixelAt(t, x - 1, y - 1), quarter);
    put(PixelAt(t, x, y - 1), half);
    put(PixelAt(t, x + 1, y - 1), quarter);
    put(PixelAt(t, x - 1, y), half);
    put(PixelAt(t, x, y), full);
    put(PixelAt(t, x + 1, y), half);
    put(PixelAt(t, x - 1, y + 1), quarter);
    put(PixelAt(t, x, y + 1), half);
    put(PixelAt(t, x + 1, y + 1), quarter);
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

void DrawLineNormal(const RasterTarget& t, int x0, int y0, int x1, int y1, uint32_t colour) {
    DrawPlainLine(t, x0, y0, x1, y1, colour, WritePixel{t}, false);
}

void DrawLineTranslucent(const RasterTarget& t, int x0, int y0, int x1, int y1,
                         uint32_t colour) {
    // The loop starts on the start point, which is already added.
    DrawPlainLine(t, x0, y0, x1, y1, colour, AddPixel{t}, true);
}

void DrawLineAntiAliased(const RasterTarget& t, int x0, int y0, int x1, int y1,
                         uint32_t colour) {
    DrawAntiAliasedLine(t, x0, y0, x1, y1, colour, WritePixel{t});
}

void DrawLineAntiAliasedTranslucent(const RasterTarget& t, int x0, int y0, int x1, int y1,
                                    uint32_t colour) {
    DrawAntiAliasedLine(t, x0, y0, x1, y1, colour, AddPixel{t});
}

void DrawDotNormal(const RasterTarget& t, int x, int y, uint32_t colour) {
    t.Store(PixelAt(t, x, y), ColourToPixel(colour));
}

void DrawDotEnlarged(const RasterTarget& t, int x, int y, uint32_t colour) {
    const uint16_t c5 = ColourToPixel(colour);
    t.Store(PixelAt(t, x - 1, y), c5);
    t.Store(PixelAt(t, x, y - 1), c5);
    t.Store(PixelAt(t, x, y), c5);
}

void DrawDotAntiAliased(const RasterTarget& t, int x, int y, uint32_t colour) {
    DrawNinePixelDot(t, x, y, colour, WritePixel{t});
}

void DrawDotAntiAliasedTranslucent(const RasterTarget& t, int x, int y, uint32_t colour) {
    DrawNinePixelDot(t, x, y, colour, AddPixel{t});
}

void DrawDotGlowing(const RasterTarget& t, const CGlowMask& mask, int x, int y,
                    uint32_t colour) {
    const int r = mask.Radius();
    if (x < r || y < r || x > t.frameWidth - r || y > t.frameHeight - r) return;
    const uint16_t glow = GlowColourToPixel(colour);
    const int half = r >> 1;
    for (int j = 0; j < r; ++j) {
        uint16_t* row = &PixelAt(t, x - half, y + j - half);
        for (int i = 0; i < r; ++i)
            if (mask.IsSet(j, i)) t.Store(row[i], AddPixels(row[i], glow));
    }
    DrawDotEnlarged(t, x, y, colour);
}

void CGlowMask::Build(int radius) {
    const int r = std::max(radius, 0);
    m_radius = r;
    m_entries.assign(static_cast<size_t>(r + 1) * static_cast<size_t>(r), 0);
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
}

}  // namespace display
