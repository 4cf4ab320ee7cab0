// A 24-bit picture in memory with the few drawing operations the program's
// pictures need: rectangles, gradients, discs, anti-aliased lines (the
// vector look), blending and a writer for uncompressed Windows BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);   // t = 0 gives a, 1 gives b
Rgb Scale(Rgb c, double factor);  // brighter or darker, clamped

class CCanvas {
public:
    CCanvas(int width, int height, Rgb fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb c);
    // Blends `c` over the pixel with coverage `alpha` (0..1).
    void Blend(int x, int y, Rgb c, double alpha);
    // Adds light: each channel grows by c * amount, clamped.
    void AddLight(int x, int y, Rgb c, double amount);

    // Rectangles take left, top and exclusive right, bottom.
    void FillRect(int left, int top, int right, int bottom, Rgb c);
    void VerticalGradient(int left, int top, int right, int bottom, Rgb topColour, Rgb bottomColour);
    void FrameRect(int left, int top, int right, int bottom, Rgb c);
    // Raised or sunken bevel: light on the top and left edges, dark on the others.
    void Bevel(int left, int top, int right, int bottom, Rgb light, Rgb dark);
    void Disc(double cx, double cy, double radius, Rgb c, double alpha = 1.0);
    void Ring(double cx, double cy, double radius, double width, Rgb c, double alpha = 1.0);
    // An anti-aliased line of the given width (pixel centres at .5).
    void Line(double x0, double y0, double x1, double y1, double width, Rgb c, double alpha = 1.0);
    // A glowing line: a wide faint halo added as light, then a bright core.
    void GlowLine(double x0, double y0, double x1, double y1, double width, Rgb c, double glow);
    // Copies `source` with its top-left at (x, y).
    void Paste(const CCanvas& source, int x, int y);

    // The file image of a bottom-up, 24-bit, uncompressed BMP.
    std::vector<uint8_t> BmpImage() const;
    // The same as a one-bit BMP (black and white colour table): a pixel is
    // white when its brightness is at least half.
    std::vector<uint8_t> MonochromeBmpImage() const;

private:
    int m_width, m_height;
    std::vector<Rgb> m_pixels;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bmpgen
