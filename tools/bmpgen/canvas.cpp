/*
 * Keeps a picture as rows of RGB pixels, draws shapes into it and turns it into the bytes of a BMP
 * file. The drawing functions all end in Set, which drops coordinates outside the picture, so
 * callers may draw across the edges. Round and slanted shapes measure the distance from each
 * pixel's centre to the shape and use it as coverage or light. Later drawing changes what is
 * already there, so the order of calls matters. The two image functions only read the finished
 * pixels, and WriteFile stores their result.
 */
#include "tools/bmpgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bmpgen {

namespace {

// Rounds first and clamps afterwards, so 254.6 becomes 255 and negative or oversized sums cannot
// wrap around in the byte.
uint8_t Clamp8(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Low byte first, the order BMP headers use whatever the machine's own byte order is.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, 0 at the start and 1 at the end. A
    // segment of zero length uses t = 0 and becomes a point, which avoids a division by zero.
    double t = lengthSquared > 0.0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    // Measured from the segment's start, so that the same drawing moved by
    // whole pixels comes out exactly the same.
    const double ex = (px - x0) - t * dx, ey = (py - y0) - t * dy;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    // The differences are computed as int, so a falling channel works too. From 10 to 20 at t =
    // 0.25 gives 12.5, rounded to 13.
    return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double factor) {
    return {Clamp8(c.r * factor), Clamp8(c.g * factor), Clamp8(c.b * factor)};
}

CCanvas::CCanvas(int width, int height, Rgb fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

Rgb CCanvas::Get(int x, int y) const {
    // Outside the picture reads as black instead of touching memory beyond the array.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void CCanvas::Set(int x, int y, Rgb c) {
    // This test is the clipping that the shapes rely on; without it, a line past the edge would
    // write outside the array or into the next row.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = c;
}

void CCanvas::Blend(int x, int y, Rgb c, double alpha) {
    if (alpha <= 0.0) return;
    Set(x, y, Mix(Get(x, y), c, std::min(alpha, 1.0)));
}

void CCanvas::AddLight(int x, int y, Rgb c, double amount) {
    if (amount <= 0.0 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const Rgb p = Get(x, y);
    // Each channel is clamped on its own, so strong coloured light drifts towards white once one
    // channel is full.
    Set(x, y, {Clamp8(p.r + c.r * amount), Clamp8(p.g + c.g * amount), Clamp8(p.b + c.b * amount)});
}

void CCanvas::FillRect(int left, int top, int right, int bottom, Rgb c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Set(x, y, c);
}

void CCanvas::VerticalGradient(int left, int top, int right, int bottom, Rgb topColour, Rgb bottomColour) {
    // Dividing by one less than the height lets the last row reach bottomColour exactly: five rows
    // use 0, 0.25, 0.5, 0.75 and 1. The minimum of 1 keeps a single row from dividing by zero.
    const int h = std::max(1, bottom - top - 1);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Set(x, y, Mix(topColour, bottomColour, double(y - top) / h));
}

void CCanvas::FrameRect(int left, int top, int right, int bottom, Rgb c) {
    for (int x = left; x < right; ++x) {
        Set(x, top, c);
        Set(x, bottom - 1, c);
    }
    for (int y = top; y < bottom; ++y) {
        Set(left, y, c);
        Set(right - 1, y, c);
    }
}

void CCanvas::Bevel(int left, int top, int right, int bottom, Rgb light, Rgb dark) {
    for (int x = left; x < right; ++x) {
        Set(x, top, light);
        Set(x, bottom - 1, dark);
    }
    // The columns come after the rows and so decide the shared corners: bottom left ends up light
    // and top right dark.
    for (int y = top; y < bottom; ++y) {
        Set(left, y, light);
        Set(right - 1, y, dark);
    }
}

void CCanvas::Disc(double cx, double cy, double radius, Rgb c, double alpha) {
    const int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Coverage falls from 1 to 0 across one pixel around the edge. With radius 5 a pixel
            // centre at 4.5 is full, at 5 half and at 5.5 empty.
            Blend(x, y, c, alpha * std::clamp(radius + 0.5 - d, 0.0, 1.0));
        }
}

void CCanvas::Ring(double cx, double cy, double radius, double width, Rgb c, double alpha) {
    const double outer = radius + width / 2;
    const int x0 = static_cast<int>(std::floor(cx - outer - 1)), x1 = static_cast<int>(std::ceil(cx + outer + 1));
    const int y0 = static_cast<int>(std::floor(cy - outer - 1)), y1 = static_cast<int>(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The distance is taken from the circle's centre line, so the width spreads equally
            // inwards and outwards.
            const double d = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
            Blend(x, y, c, alpha * std::clamp(width / 2 + 0.5 - d, 0.0, 1.0));
        }
}

void CCanvas::Line(double x0, double y0, double x1, double y1, double width, Rgb c, double alpha) {
    const double half = width / 2;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double d = SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1);
            // Distance is measured to the segment and not to an endless line, so the ends come out
            // rounded. With width 1 a pixel centre on the line is full and one a whole pixel away
            // is untouched.
            Blend(x, y, c, alpha * std::clamp(half + 0.5 - d, 0.0, 1.0));
        }
}

void CCanvas::GlowLine(double x0, double y0, double x1, double y1, double width, Rgb c, double glow) {
    const double reach = width * 3.0 + 2.0;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - reach));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + reach));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - reach));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + reach));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double d = SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1);
            // The halo fades with the square of the remaining distance: halfway to reach, a
            // quarter of glow is left. A width of 2 gives a reach of 8 pixels.
            if (d < reach) AddLight(x, y, c, glow * (1.0 - d / reach) * (1.0 - d / reach));
        }
    // The core goes on last at full alpha, so it covers the halo with the plain colour.
    Line(x0, y0, x1, y1, width, c);
}

void CCanvas::Paste(const CCanvas& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) Set(x + sx, y + sy, source.Get(sx, sy));
}

std::vector<uint8_t> CCanvas::BmpImage() const {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(m_width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(m_height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels start right after
    // them.
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(m_width));
    Put32(out, static_cast<uint32_t>(m_height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The positive height in the header promises the bottom row first, and each pixel is stored as
    // blue, green, red.
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgb p = Get(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (uint32_t pad = static_cast<uint32_t>(m_width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> CCanvas::MonochromeBmpImage() const {
    // One bit per pixel, rounded up to whole 32-bit groups: a width of 33 takes 8 bytes.
    const uint32_t rowBytes = ((static_cast<uint32_t>(m_width) + 31) / 32) * 4;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(m_height);
    // The last 8 bytes are the colour table, two entries of four bytes between the headers and the
    // pixels.
    const uint32_t offset = 14 + 40 + 8;
    std::vector<uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(m_width));
    Put32(out, static_cast<uint32_t>(m_height));
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 2);  // colours used
    Put32(out, 2);
    Put32(out, 0x000000);    // index 0: black
    Put32(out, 0xFFFFFF);    // index 1: white
    for (int y = m_height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < m_width; ++x) {
            const Rgb p = Get(x, y);
            // The channels count equally, so pure green, with a sum of 255 against 384, turns
            // black. The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (p.r + p.g + p.b >= 3 * 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as well. It stands
    // first in the condition so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace bmpgen
