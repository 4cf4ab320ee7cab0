// Lettering for the program's pictures: a stroke font in the style of the
// arcade machines' vector letters (drawn with anti-aliased or glowing lines at
// any size), and a 3 x 5 pixel font for the tiny labels of the panels.
#pragma once

#include <string>

#include "tools/bmpgen/canvas.h"

namespace bmpgen {

// Stroke letters: each glyph is 4 units wide and 6 tall, advancing 6 units.
// `size` is the height in pixels; (x, y) the top-left corner.
double StrokeTextWidth(const std::string& text, double size);
void StrokeText(CCanvas& c, const std::string& text, double x, double y, double size, double width, Rgb colour,
                double glow = 0.0);
void StrokeTextCentred(CCanvas& c, const std::string& text, double centreX, double y, double size, double width,
                       Rgb colour, double glow = 0.0);

// Pixel letters, 3 x 5 with one pixel between letters; kCentSign draws "¢".
inline constexpr char kCentSign = '\x01';
int PixelTextWidth(const std::string& text);
void PixelText(CCanvas& c, const std::string& text, int x, int y, Rgb colour);
void PixelTextCentred(CCanvas& c, const std::string& text, int centreX, int y, Rgb colour);

}  // namespace bmpgen
