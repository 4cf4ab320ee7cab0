/*
 * Draws text on a canvas in two ways: as scalable line segments, plain or glowing, and as fixed 3
 * by 5 pixel glyphs set without blending. Each way has a width function that its centring function
 * uses to find the left edge before handing over to the plain drawing function.
 */
#include "tools/bmpgen/font.h"

#include "tools/bmpgen/stroke_glyphs.h"

#include <cctype>
#include <map>

namespace bmpgen {

namespace {

// Rows of three pixels, top to bottom, most significant bit on the left.
const std::map<char, const char*>& PixelGlyphs() {
    // Each string holds five rows of three, so 'L', 100 100 100 100 111, is a left column with a
    // full bottom row. A new entry needs all 15 characters, because PixelText indexes up to 14
    // without checking.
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

double StrokeTextWidth(const std::string& text, double size) { return StrokeTextUnits(text) * size / kStrokeHeight; }

void StrokeText(CCanvas& c, const std::string& text, double x, double y, double size, double width, Rgb colour,
                double glow) {
    // Pixels per glyph unit: kStrokeHeight units span `size` pixels, while `width` stays in pixels
    // and does not grow with the text.
    const double unit = size / kStrokeHeight;
    for (const StrokeSegment& s : StrokeSegments(text)) {
        const double left = x + s.letter * kStrokeAdvance * unit;
        const double x0 = left + s.x0 * unit, y0 = y + s.y0 * unit;
        const double x1 = left + s.x1 * unit, y1 = y + s.y1 * unit;
        if (glow > 0.0) {
            c.GlowLine(x0, y0, x1, y1, width, colour, glow);
        } else {
            c.Line(x0, y0, x1, y1, width, colour);
        }
    }
}

void StrokeTextCentred(CCanvas& c, const std::string& text, double centreX, double y, double size, double width,
                       Rgb colour, double glow) {
    StrokeText(c, text, centreX - StrokeTextWidth(text, size) / 2.0, y, size, width, colour, glow);
}

int PixelTextWidth(const std::string& text) {
    // Each character takes a cell of 4 pixels, less the gap after the last: three characters give
    // 11. Empty text would otherwise give -1.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

void PixelText(CCanvas& c, const std::string& text, int x, int y, Rgb colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters because toupper is undefined for negative char values.
        const auto found = PixelGlyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
        // An unknown character, such as a space, draws nothing but keeps its cell, so the width
        // still agrees.
        if (found == PixelGlyphs().end()) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (found->second[row * 3 + col] == '1') c.Set(x + static_cast<int>(i) * 4 + col, y + row, colour);
    }
}

void PixelTextCentred(CCanvas& c, const std::string& text, int centreX, int y, Rgb colour) {
    // The halving rounds down: a width of 7 starts 3 pixels left of centreX.
    PixelText(c, text, centreX - PixelTextWidth(text) / 2, y, colour);
}

}  // namespace bmpgen
