/*
 * Turns a text into straight segments measured in glyph units. StrokeSegments looks up each
 * character in a fixed table, has its stroke string parsed into polylines and joins neighbouring
 * points into segments. Coordinates stay relative to their own letter, so whoever draws them must
 * add the letter's index times kStrokeAdvance and scale the result. StrokeTextUnits works from the
 * text's length alone, without the table.
 */
#include "tools/bmpgen/stroke_glyphs.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace bmpgen {
namespace {

// Strokes as polylines "x,y x,y ...", separated by '|'; y grows downwards.
const std::map<char, const char*>& StrokeGlyphs() {
    // Letters are keyed as capitals only, so a lookup must convert case first. Dots are dashes 0.4
    // units long, because a single point would yield no segment.
    static const std::map<char, const char*> kGlyphs = {
        {'A', "0,6 0,2 2,0 4,2 4,6|0,4 4,4"},
        {'B', "0,6 0,0 3,0 4,1 4,2 3,3 0,3|3,3 4,4 4,5 3,6 0,6"},
        {'C', "4,0 0,0 0,6 4,6"},
        {'D', "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},
        {'E', "4,0 0,0 0,6 4,6|0,3 3,3"},
        {'F', "4,0 0,0 0,6|0,3 3,3"},
        {'G', "4,1 4,0 0,0 0,6 4,6 4,3 2,3"},
        {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
        {'I', "0,0 4,0|2,0 2,6|0,6 4,6"},
        {'J', "4,0 4,6 2,6 0,4"},
        {'K', "0,0 0,6|4,0 0,3 4,6"},
        {'L', "0,0 0,6 4,6"},
        {'M', "0,6 0,0 2,2 4,0 4,6"},
        {'N', "0,6 0,0 4,6 4,0"},
        {'O', "0,0 4,0 4,6 0,6 0,0"},
        {'P', "0,6 0,0 4,0 4,3 0,3"},
        {'Q', "0,0 4,0 4,4 2,6 0,6 0,0|2,4 4,6"},
        {'R', "0,6 0,0 4,0 4,3 0,3|1,3 4,6"},
        {'S', "4,0 0,0 0,3 4,3 4,6 0,6"},
        {'T', "0,0 4,0|2,0 2,6"},
        {'U', "0,0 0,6 4,6 4,0"},
        {'V', "0,0 2,6 4,0"},
        {'W', "0,0 0,6 2,4 4,6 4,0"},
        {'X', "0,0 4,6|4,0 0,6"},
        {'Y', "0,0 2,2 4,0|2,2 2,6"},
        {'Z', "0,0 4,0 0,6 4,6"},
        {'0', "0,0 4,0 4,6 0,6 0,0|4,0 0,6"},
        {'1', "1,1 2,0 2,6|1,6 3,6"},
        {'2', "0,0 4,0 4,3 0,3 0,6 4,6"},
        {'3', "0,0 4,0 4,6 0,6|0,3 4,3"},
        {'4', "0,0 0,3 4,3|4,0 4,6"},
        {'5', "4,0 0,0 0,3 4,3 4,6 0,6"},
        {'6', "4,0 0,0 0,6 4,6 4,3 0,3"},
        {'7', "0,0 4,0 4,6"},
        {'8', "0,0 4,0 4,6 0,6 0,0|0,3 4,3"},
        {'9', "4,3 0,3 0,0 4,0 4,6"},
        {'-', "1,3 3,3"},
        {'.', "1.8,6 2.2,6"},
        {'!', "2,0 2,4|1.8,6 2.2,6"},
        {':', "1.8,1.5 2.2,1.5|1.8,4.5 2.2,4.5"},
        {'\'', "2,0 2,1.5"},
        {'/', "0,6 4,0"},
        {'(', "3,0 1,2 1,4 3,6"},
        {')', "1,0 3,2 3,4 1,6"},
    };
    return kGlyphs;
}

struct Point {
    double x, y;
};

// Expects well-formed table strings: a point without a comma, such as "3", would be read as (3,
// 3), since npos + 1 wraps to 0.
std::vector<std::vector<Point>> ParseGlyph(const char* strokesText) {
    std::vector<std::vector<Point>> strokes;
    std::istringstream parts(strokesText);
    std::string part;
    while (std::getline(parts, part, '|')) {
        std::vector<Point> stroke;
        std::istringstream points(part);
        std::string point;
        while (points >> point) {
            const size_t comma = point.find(',');
            stroke.push_back({std::atof(point.substr(0, comma).c_str()), std::atof(point.substr(comma + 1).c_str())});
        }
        strokes.push_back(stroke);
    }
    return strokes;
}

}  // namespace

std::vector<StrokeSegment> StrokeSegments(const std::string& text) {
    std::vector<StrokeSegment> segments;
    for (size_t i = 0; i < text.size(); ++i) {
        // The unsigned char cast matters because toupper is undefined for negative char values
        // other than EOF.
        const auto found = StrokeGlyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
        // The index still advances, so the skipped character keeps its blank cell.
        if (found == StrokeGlyphs().end()) continue;
        for (const auto& stroke : ParseGlyph(found->second)) {
            // A polyline of n points gives n - 1 segments: 'A' yields 4 + 1 = 5.
            for (size_t p = 1; p < stroke.size(); ++p) {
                segments.push_back({static_cast<int>(i), stroke[p - 1].x, stroke[p - 1].y, stroke[p].x, stroke[p].y});
            }
        }
    }
    return segments;
}

double StrokeTextUnits(const std::string& text) {
    // The last letter drops its 2-unit gap: "AB" measures 6 * 2 - 2 = 10. The empty case avoids a
    // width of -2.
    return text.empty() ? 0.0 : kStrokeAdvance * static_cast<double>(text.size()) - 2.0;
}

}  // namespace bmpgen
