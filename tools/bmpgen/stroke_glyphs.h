// The stroke letters of the program's own lettering, in the style of the
// arcade machines' vector letters: the build draws its pictures with them
// (tools/bmpgen/font.h) and the window paints its hints with the same
// strokes at run time, so both letter alike.
//
// A glyph is 4 units wide and 6 tall, y downwards, and a letter advances 6
// units; lower-case letters are drawn as capitals and characters without a
// glyph leave a blank.
#pragma once

#include <string>
#include <vector>

namespace bmpgen {

inline constexpr double kStrokeHeight = 6.0;
inline constexpr double kStrokeAdvance = 6.0;

// One straight stroke of letter number `letter` of a text, in units from
// that letter's top-left corner.
struct StrokeSegment {
    int letter;
    double x0, y0, x1, y1;
};

std::vector<StrokeSegment> StrokeSegments(const std::string& text);
// The width of the text in units (0 for an empty text).
double StrokeTextUnits(const std::string& text);

}  // namespace bmpgen
