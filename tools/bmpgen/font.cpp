/*
 * Draws text into a canvas in two ways: scalable letters made of line strokes, and tiny letters of
 * three by five pixels. Both look up each character, in upper case, in a constant table and place
 * it by its index in the string, so an unknown character or a space leaves a gap of normal width.
 * The stroke letters go through the canvas's line functions, the pixel letters set single pixels.
 * The width functions follow the same spacing as the drawing, and the centred variants depend on
 * that match.
 */
#include "tools/bmpgen/font.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace bmpgen {

namespace {

// Strokes as polylines "x,y x,y ...", separated by '|'; y grows downwards.
const std::map<char, const char*>& StrokeGlyphs() {
    // Coordinates lie on a grid 4 units wide and 6 high, with 0,0 at the top left. The spacing in
    // StrokeText and StrokeTextWidth is built on this size, so a wider glyph would run into its
    // neighbour.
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

// Splits first at '|' into strokes, then at spaces into points. 'A' gives two strokes, one of five
// points and one of two; the pen is lifted between them.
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
            // atof follows the C locale's decimal sign, so values such as 1.8 need a locale that
            // uses a point.
            stroke.push_back({std::atof(point.substr(0, comma).c_str()), std::atof(point.substr(comma + 1).c_str())});
        }
        strokes.push_back(stroke);
    }
    return strokes;
}

// Rows of three pixels, top to bottom, most significant bit on the left.
const std::map<char, const char*>& PixelGlyphs() {
    // Each string must hold 15 digits, since PixelText indexes it without checking its length. 'L'
    // reads as 100, 100, 100, 100, 111.
    static const std::map<char, const char*> kGlyphs = {
        {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"},
        {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
        {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"},
        {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
        {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "010101101101010"},
        {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
        {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"},
        {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
        {'Y', "101101010010010"}, {'Z', "111001010100111"}, {'0', "111101101101111"},
        {'1', "010110010010111"}, {'2', "110001010100111"}, {'3', "110001010001110"},
        {'4', "101101111001001"}, {'5', "111100110001110"}, {'6', "011100111101111"},
        {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
        {'-', "000000111000000"}, {'.', "000000000000010"}, {kCentSign, "010111100111010"},
    };
    return kGlyphs;
}

}  // namespace

double StrokeTextWidth(const std::string& text, double size) {
    if (text.empty()) return 0.0;
    const double unit = size / 6.0;
    // Each letter advances 6 units, 4 for itself and 2 for the gap, and the gap after the last one
    // is taken off. Two letters at size 12 have a unit of 2 and measure 20. Empty text is handled
    // above, as it would give a negative width.
    return unit * (6.0 * text.size() - 2.0);
}

void StrokeText(CCanvas& c, const std::string& text, double x, double y, double size, double width, Rgb colour,
                double glow) {
    const double unit = size / 6.0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast to unsigned char is required because toupper is undefined for negative values,
        // which a plain char may hold.
        const auto found = StrokeGlyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
        if (found == StrokeGlyphs().end()) continue;
        const double left = x + i * 6.0 * unit;
        for (const auto& stroke : ParseGlyph(found->second)) {
            // Joins each point to the one before it, so a stroke of n points gives n - 1 lines.
            for (size_t p = 1; p < stroke.size(); ++p) {
                const double x0 = left + stroke[p - 1].x * unit, y0 = y + stroke[p - 1].y * unit;
                const double x1 = left + stroke[p].x * unit, y1 = y + stroke[p].y * unit;
                // A glow of zero or less selects the plain line without a halo.
                if (glow > 0.0) {
                    c.GlowLine(x0, y0, x1, y1, width, colour, glow);
                } else {
                    c.Line(x0, y0, x1, y1, width, colour);
                }
            }
        }
    }
}

void StrokeTextCentred(CCanvas& c, const std::string& text, double centreX, double y, double size, double width,
                       Rgb colour, double glow) {
    StrokeText(c, text, centreX - StrokeTextWidth(text, size) / 2.0, y, size, width, colour, glow);
}

int PixelTextWidth(const std::string& text) {
    // Three pixels and a gap of one per letter, without the last gap: three letters measure 11.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

void PixelText(CCanvas& c, const std::string& text, int x, int y, Rgb colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto found = PixelGlyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
        if (found == PixelGlyphs().end()) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (found->second[row * 3 + col] == '1') c.Set(x + static_cast<int>(i) * 4 + col, y + row, colour);
    }
}

void PixelTextCentred(CCanvas& c, const std::string& text, int centreX, int y, Rgb colour) {
    // The width of text that is not empty is odd, so halving it leaves a true middle pixel: 11
    // wide reaches 5 to each side of centreX.
    PixelText(c, text, centreX - PixelTextWidth(text) / 2, y, colour);
}

}  // namespace bmpgen
