// The BMP reader on files written here in every supported format, a set of
// broken files, the halftone stretch, backdrops on the display and window
// captures.
#include "display/bitmap_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "display_test_support.h"
#include "display/vector_display.h"

using namespace display;
using display_test::TempProgramDir;

namespace {

// Builds BMP files in memory field by field, works out beside them the picture that the format can
// hold, and expects CBitmapImage to read exactly that or to refuse a damaged or oversized file.
// The stretch is compared with a slow area-weighted reference. The backdrop tests put files into a
// temporary program directory, which relative names resolve against, so that directory must exist
// before a load; they then compare the display's 555 background and its window.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Lowest byte first. A negative argument wraps modulo 2^32, which is how a top-down height is
// stored: -7 becomes 0xFFFFFFF9. The vector must already reach past at + 3, as nothing here grows
// it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 does
// not fit a signed int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A reference picture: 0x00RRGGBB per pixel, top row first.
struct Picture {
    int width, height;
    // Must hold width * height entries; At computes the index without a range check.
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[y * width + x]; }
};

// A repeatable pattern whose channels change differently with x and y, so swapped channels, rows
// or columns show up. Pixel (1, 2) has red 37 + 22 = 59, green 5 + 58 = 63 and blue 6 + 7 = 13,
// giving 0x3B3F0D.
Picture TestPicture(int w, int h) {
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 29) & 0xFF) << 8 |
                               ((x * y * 3 + 7) & 0xFF));
    return p;
}

struct Format {
    const char* name;
    int bits;
    // Selects both the sign of the written height and the order of the rows in the file; the two
    // must agree.
    bool topDown;
    uint32_t compression;         // 0 BI_RGB, 3 BI_BITFIELDS
    // Read when compression is 3. A mask must be one unbroken run of set bits and not zero, since
    // the packing counts its trailing zeros and its width.
    uint32_t masks[3];            // red, green, blue for BI_BITFIELDS
    // Zero stands for a full table of 1 << bits entries, both in the file and in WriteBmp.
    int clrUsed;                  // written biClrUsed (indexed formats)
};

// The colours a format can hold exactly, and how a pixel is packed.
uint32_t Quantise(const Format& f, uint32_t rgb, const std::vector<uint32_t>& palette, uint32_t& packed) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (f.bits <= 8) {
        // Nearest palette entry by index: the palette is a grey ramp of its size.
        const uint32_t n = static_cast<uint32_t>(palette.size());
        // The mean is below 256, so the index stays below n. With 12 colours a mean of 200 gives
        // 200 * 12 / 256 = 9.
        packed = ((r + g + b) / 3) * n / 256;
        return palette[packed];
    }
    if (f.bits == 24) {
        packed = rgb;
        return rgb;
    }
    // The order of these three lines matters: the 555 layout is the default, 32 bits replaces it,
    // and explicit masks override both.
    uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
    if (f.bits == 32) rm = 0xFF0000, gm = 0xFF00, bm = 0xFF;
    if (f.compression == 3) rm = f.masks[0], gm = f.masks[1], bm = f.masks[2];
    // Packs one 8-bit channel into its mask and reports in widened the 8-bit value that a reader
    // should get back from it.
    auto pack = [](uint32_t v, uint32_t mask, uint32_t& widened) {
        const int shift = __builtin_ctz(mask);
        const int bits = __builtin_popcount(mask);
        // Keeps the top bits of the channel. The limit of 8 stops the shift count from going
        // negative for wide masks.
        const uint32_t field = v >> (8 - std::min(bits, 8));
        uint32_t result = 0;
        int have = 0;
        if (bits >= 8) {
            widened = v;
            // A wide field carries the value in its top eight bits with zeros below, so nothing is
            // lost. With ten bits 0xAB becomes 0x2AC before it is moved into place.
            return (v << (bits - 8)) << shift;
        }
        // Widens a narrow field by repeating its bits, so that full scale maps to 255. For the
        // five bits 10110 (22), two rounds give ten bits, 726, and dropping the lowest two leaves
        // 181, or 0xB5.
        while (have < 8) {
            result = (result << bits) | field;
            have += bits;
        }
        widened = (result >> (have - 8)) & 0xFF;
        return field << shift;
    };
    uint32_t wr, wg, wb;
    packed = pack(r, rm, wr) | pack(g, gm, wg) | pack(b, bm, wb);
    return (wr << 16) | (wg << 8) | wb;
}

// Writes the picture in a format; returns the file bytes and the picture as
// the format holds it.
std::vector<uint8_t> WriteBmp(const Format& f, const Picture& in, Picture& expected) {
    std::vector<uint32_t> palette;
    if (f.bits <= 8) {
        const int n = f.clrUsed ? f.clrUsed : 1 << f.bits;
        for (int i = 0; i < n; ++i) {
            // Spreads the entries from 0 to 255; the test on n avoids dividing by zero for a table
            // of one colour.
            const uint32_t v = n > 1 ? i * 255 / (n - 1) : 0;
            // The three channels follow different ramps, so a table read in the wrong byte order
            // is noticed. Entry 1 of 12 has v = 23 and becomes 0x17E80B.
            palette.push_back((v << 16) | ((255 - v) << 8) | (v / 2));
        }
    }
    // The masks and the colour table both lie between the 40-byte header and the pixels, so both
    // move the pixel offset.
    const int tableBytes = 4 * static_cast<int>(palette.size()) + (f.compression == 3 ? 12 : 0);
    // Rows are padded to a multiple of four bytes. Thirteen pixels at 24 bits need 39 bytes and
    // take (312 + 31) / 32 * 4 = 40.
    const int stride = ((in.width * f.bits + 31) / 32) * 4;
    const int bitsAt = 14 + 40 + tableBytes;
    // Zero filling matters: the fields not written below, the row padding and the fourth byte of a
    // colour entry stay zero, and the indexed pixels are ORed in.
    std::vector<uint8_t> b(bitsAt + stride * in.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, bitsAt);
    Put32(b, 14, 40);
    Put32(b, 18, in.width);
    Put32(b, 22, f.topDown ? -in.height : in.height);
    Put16(b, 26, 1);
    Put16(b, 28, f.bits);
    Put32(b, 30, f.compression);
    Put32(b, 34, stride * in.height);
    Put32(b, 46, f.clrUsed);
    size_t at = 54;
    if (f.compression == 3) {
        for (uint32_t m : f.masks) Put32(b, at, m), at += 4;
    }
    for (uint32_t c : palette) {
        b[at] = c & 0xFF;
        b[at + 1] = (c >> 8) & 0xFF;
        b[at + 2] = (c >> 16) & 0xFF;
        at += 4;
    }
    expected = {in.width, in.height, std::vector<uint32_t>(in.pixels.size())};
    for (int y = 0; y < in.height; ++y) {
        // A bottom-up file stores the last picture row first: row 0 of a picture seven high goes
        // to file row 6.
        const int fileRow = f.topDown ? y : in.height - 1 - y;
        uint8_t* row = &b[bitsAt + fileRow * stride];
        for (int x = 0; x < in.width; ++x) {
            uint32_t packed;
            expected.pixels[y * in.width + x] = Quantise(f, in.At(x, y), palette, packed);
            switch (f.bits) {
                case 1: case 4: case 8: {
                    const int bit = x * f.bits;
                    // The leftmost pixel takes the highest bits of its byte. At 4 bits pixel 3
                    // starts at bit 12, so it lands in byte 1 with a shift of 8 - 4 - 4 = 0, the
                    // low half.
                    row[bit / 8] |= packed << (8 - f.bits - bit % 8);
                    break;
                }
                case 16: row[2 * x] = packed & 0xFF; row[2 * x + 1] = packed >> 8; break;
                // Blue comes first in the file, which is the low byte of the packed 0x00RRGGBB
                // value.
                case 24: row[3 * x] = packed & 0xFF; row[3 * x + 1] = (packed >> 8) & 0xFF; row[3 * x + 2] = packed >> 16; break;
                default: for (int i = 0; i < 4; ++i) row[4 * x + i] = (packed >> (8 * i)) & 0xFF; break;
            }
        }
    }
    return b;
}

// Opening truncates an existing file, so a test can write one name again and again without
// leftovers from a longer file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Tests below pick rows by index: 0 is 1 bit, 3 plain 8 bits, 7 plain 24 bits and 9 plain 32 bits.
// Add new formats at the end, or those tests change their meaning.
const Format kFormats[] = {
    {"1 bit", 1, false, 0, {}, 0},
    {"4 bits", 4, false, 0, {}, 0},
    {"4 bits, 12 colours", 4, true, 0, {}, 12},
    {"8 bits", 8, false, 0, {}, 0},
    {"8 bits top-down", 8, true, 0, {}, 0},
    {"16 bits 555", 16, false, 0, {}, 0},
    {"16 bits 565 bitfields", 16, true, 3, {0xF800, 0x07E0, 0x001F}, 0},
    {"24 bits", 24, false, 0, {}, 0},
    {"24 bits top-down", 24, true, 0, {}, 0},
    {"32 bits", 32, false, 0, {}, 0},
    {"32 bits bitfields", 32, false, 3, {0xFF0000, 0x00FF00, 0x0000FF}, 0},
    {"32 bits 10-10-10 bitfields", 32, true, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0},
};

}  // namespace

TEST(BitmapReader, ReadsEverySupportedFormat) {
    TempProgramDir dir;
    const Picture picture = TestPicture(13, 7);  // odd width: padded rows
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        Picture expected;
        WriteFile(dir.Path("picture.bmp"), WriteBmp(f, picture, expected));
        CBitmapImage image;
        ASSERT_TRUE(image.LoadFile("picture.bmp"));
        ASSERT_TRUE(image.Loaded());
        ASSERT_EQ(image.Width(), 13);
        ASSERT_EQ(image.Height(), 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(image.PixelAt(x, y), expected.At(x, y)) << x << "," << y;
        // The rectangles hold the last column and row, not one past them, so a width of 13 gives
        // right = 12.
        EXPECT_EQ(image.SourceRect().right, 12);
        EXPECT_EQ(image.SourceRect().bottom, 6);
        EXPECT_EQ(image.DestRect().right, 12);
        // A shortened table keeps its written length: the 12-colour format must report 12 entries,
        // not 16. Direct-colour formats here have none.
        const size_t paletteSize = f.bits <= 8 ? (f.clrUsed ? f.clrUsed : 1u << f.bits) : 0u;
        EXPECT_EQ(image.Palette().size(), paletteSize);
    }
}

TEST(BitmapReader, AcceptsBackslashPathsRelativeToTheProgramDirectory) {
    TempProgramDir dir;
    std::filesystem::create_directories(dir.Path("Backdrops"));
    Picture expected;
    WriteFile(dir.Path("Backdrops/Tempest.bmp"), WriteBmp(kFormats[7], TestPicture(4, 4), expected));
    CBitmapImage image;
    // The file lies in a real subdirectory, so the load succeeds only if the backslash is taken as
    // a separator.
    EXPECT_TRUE(image.LoadFile("Backdrops\\Tempest.bmp"));
}

TEST(BitmapReader, RefusesBrokenFiles) {
    TempProgramDir dir;
    Picture expected;
    const std::vector<uint8_t> good = WriteBmp(kFormats[3], TestPicture(16, 8), expected);  // 8 bits
    const std::vector<uint8_t> good24 = WriteBmp(kFormats[7], TestPicture(16, 8), expected);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Takes the bytes by value, so a change made for one case does not leak into the good file or
    // into the next case.
    auto with = [](std::vector<uint8_t> b, auto change) {
        change(b);
        return b;
    };
    cases.push_back({"empty file", {}});
    cases.push_back({"only part of the file header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"not BM", with(good, [](auto& b) { b[0] = 'X'; })});
    cases.push_back({"cut inside the info header", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    // With 256 colours the table covers bytes 54 to 1077, so 300 bytes end inside it.
    cases.push_back({"cut inside the colour table", std::vector<uint8_t>(good.begin(), good.begin() + 300)});
    // A single missing byte is enough: the last row of the file is one short of its stride.
    cases.push_back({"cut inside the bits", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"more rows than the file holds", with(good, [](auto& b) { Put32(b, 22, 9); })});
    // At 24 bits a row of 17 pixels takes 52 bytes where the file has 48, so eight rows run past
    // the end.
    cases.push_back({"wider than the file holds", with(good24, [](auto& b) { Put32(b, 18, 17); })});
    cases.push_back({"zero width", with(good, [](auto& b) { Put32(b, 18, 0); })});
    cases.push_back({"negative width", with(good, [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-16)); })});
    cases.push_back({"zero height", with(good, [](auto& b) { Put32(b, 22, 0); })});
    cases.push_back({"absurd width", with(good, [](auto& b) { Put32(b, 18, 16385); })});
    cases.push_back({"absurd height", with(good, [](auto& b) { Put32(b, 22, 0x7FFFFFFF); })});
    // This is the smallest 32-bit signed value; its positive counterpart does not fit an int, so a
    // reader cannot just negate it.
    cases.push_back({"absurd top-down height", with(good, [](auto& b) { Put32(b, 22, 0x80000000u); })});
    // The sides multiply to 268435456 pixels while the file holds 128, so the claim has to be
    // compared with the real length.
    cases.push_back({"huge claimed size", with(good, [](auto& b) { Put32(b, 18, 16384); Put32(b, 22, 16384); })});
    // An 8-bit index reaches 256 entries; this is one more.
    cases.push_back({"colour count beyond the table", with(good, [](auto& b) { Put32(b, 46, 257); })});
    // At four bytes an entry this count makes exactly 2^32 bytes, which wraps to zero in 32-bit
    // arithmetic and would then seem to fit.
    cases.push_back({"colour count beyond the file", with(good24, [](auto& b) { Put32(b, 46, 0x40000000); })});
    cases.push_back({"bit count 7", with(good, [](auto& b) { Put16(b, 28, 7); })});
    cases.push_back({"bit count 0", with(good, [](auto& b) { Put16(b, 28, 0); })});
    cases.push_back({"run-length compressed", with(good, [](auto& b) { Put32(b, 30, 1); })});
    cases.push_back({"bitfields on 24 bits", with(good24, [](auto& b) { Put32(b, 30, 3); })});
    cases.push_back({"two planes", with(good, [](auto& b) { Put16(b, 26, 2); })});
    cases.push_back({"header size too small", with(good, [](auto& b) { Put32(b, 14, 12); })});
    cases.push_back({"header size beyond the file", with(good, [](auto& b) { Put32(b, 14, 0x7FFFFFF0); })});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.Path("broken.bmp"), c.bytes);
        CBitmapImage image;
        EXPECT_FALSE(image.LoadFile("broken.bmp"));
        EXPECT_FALSE(image.Loaded());
        // The same bytes go through the memory route on the same object, so both ways of loading
        // must refuse alike.
        EXPECT_FALSE(image.LoadMemory(c.bytes));
        EXPECT_FALSE(image.Loaded());
    }
    // A held picture is dropped by a failed load.
    CBitmapImage image;
    // The load must succeed first, or the check that the picture is gone would prove nothing.
    ASSERT_TRUE(image.LoadMemory(good));
    EXPECT_FALSE(image.LoadFile("no such file.bmp"));
    EXPECT_FALSE(image.Loaded());
}

TEST(BitmapReader, AnAllOnesMaskTakesTheTopByteOfThePixel) {
    // Every channel's mask is all 32 bits: each channel reads the pixel's
    // top byte, so a grey picture comes back as it was written.
    Picture greys{9, 3, {}};
    // The largest value is 26 * 9 = 234, so the multiplication spreads it to three equal channels
    // without a carry.
    for (int i = 0; i < 27; ++i) greys.pixels.push_back(0x010101u * static_cast<uint32_t>(i * 9));
    Format f = {"32 bits, all-ones masks", 32, false, 3, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0};
    Picture expected;
    CBitmapImage image;
    // Under a 32-bit mask the packing shifts a channel left by 24, and the three results are ORed
    // together. That keeps the value because the channels are equal: grey 18 is stored as
    // 0x12000000.
    ASSERT_TRUE(image.LoadMemory(WriteBmp(f, greys, expected)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(image.PixelAt(x, y), greys.At(x, y)) << x << "," << y;
}

TEST(BitmapReader, RefusesPicturesAndFilesBeyondTheLimits) {
    TempProgramDir dir;
    struct Case {
        int width, height;
        bool loads;
    };
    const Case cases[] = {
        {kMaxBitmapSide, 1, true},      {1, kMaxBitmapSide, true},   {1, -kMaxBitmapSide, true},
        {kMaxBitmapSide + 1, 1, false}, {1, kMaxBitmapSide + 1, false}, {1, -kMaxBitmapSide - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Picture expected;
        // One bit per pixel keeps these long files small: a picture one pixel wide takes four
        // bytes a row.
        std::vector<uint8_t> bytes = WriteBmp(kFormats[0], TestPicture(c.width, std::abs(c.height)), expected);
        // WriteBmp is given the positive height and the signed one is patched in afterwards. The
        // row order then no longer matches the sign, which is harmless as just the outcome of the
        // load is checked.
        Put32(bytes, 22, static_cast<uint32_t>(c.height));
        CBitmapImage image;
        EXPECT_EQ(image.LoadMemory(bytes), c.loads);
        WriteFile(dir.Path("side.bmp"), bytes);
        EXPECT_EQ(image.LoadFile("side.bmp"), c.loads);
    }

    // A file one byte longer than the limit is refused before it is read,
    // although its header describes a picture within the limits (the rest
    // of the file is a hole, so it takes no disk space).
    Picture expected;
    const std::vector<uint8_t> header = WriteBmp(kFormats[9], TestPicture(kMaxBitmapSide, 1), expected);
    // Keeps the two headers, 14 + 40 bytes; a plain 32-bit file has no colour table after them.
    std::vector<uint8_t> start(header.begin(), header.begin() + 54);
    Put32(start, 22, kMaxBitmapSide);
    WriteFile(dir.Path("long.bmp"), start);
    std::filesystem::resize_file(dir.Path("long.bmp"), static_cast<uintmax_t>(kMaxBitmapFileBytes) + 1);
    CBitmapImage image;
    EXPECT_FALSE(image.LoadFile("long.bmp"));
    EXPECT_FALSE(image.Loaded());
}

TEST(BitmapReader, IndicesPastAShortColourTableAreBlack) {
    Picture expected;
    Format f = {"8 bits, 4 colours", 8, false, 0, {}, 4};
    std::vector<uint8_t> bytes = WriteBmp(f, TestPicture(4, 1), expected);
    // Four pixels at 8 bits fill a row of four bytes without padding, so the row is the last four
    // bytes of the file. Index 200 lies far past the four entries.
    bytes[bytes.size() - 4] = 200;  // first pixel of the only row
    CBitmapImage image;
    ASSERT_TRUE(image.LoadMemory(bytes));
    EXPECT_EQ(image.PixelAt(0, 0), 0u);
}

TEST(HalftoneStretch, UsesEverySourcePixelAndKeepsFlatColours) {
    // 640 x 480 onto 1000 x 700: a single bright pixel anywhere shows.
    std::vector<uint32_t> source(640 * 480, 0);
    // Two opposite corners and two places inside, where a stretch that skips source pixels could
    // lose the bright one.
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {321, 100}, {17, 463}}) {
        std::fill(source.begin(), source.end(), 0);
        source[y * 640 + x] = 0xFFFFFF;
        const auto out = StretchHalftone(source.data(), 640, 480, 1000, 700);
        ASSERT_EQ(out.size(), 1000u * 700u);
        int lit = 0;
        for (uint32_t p : out) lit += p != 0;
        EXPECT_GT(lit, 0) << x << "," << y;
        // A source pixel is 1.5625 destination pixels wide and about 1.46 high, so it can touch at
        // most three columns and three rows.
        EXPECT_LE(lit, 9);
    }
    std::vector<uint32_t> flat(7 * 5, 0x336699);
    // Shrinking, enlarging, keeping the size and going down to one pixel: rounding must not shift
    // a flat colour in these cases.
    for (auto [w, h] : {std::pair{3, 2}, {20, 11}, {7, 5}, {1, 1}})
        for (uint32_t p : StretchHalftone(flat.data(), 7, 5, w, h)) EXPECT_EQ(p, 0x336699u);
    // Halving averages pairs.
    const uint32_t pair[2] = {0x000000, 0xFEFEFE};
    // The mean of 0 and 0xFE is exactly 0x7F, so this result does not depend on rounding.
    EXPECT_EQ(StretchHalftone(pair, 2, 1, 1, 1)[0], 0x7F7F7Fu);
}

TEST(HalftoneStretch, EveryPixelIsTheAreaWeightedAverageOfWhatItCovers) {
    // The stretch against the definition, pixel by pixel: a destination
    // pixel covers [X * sw / dw, (X + 1) * sw / dw) of the source across and
    // the like down; each source pixel counts by the area it shares with it.
    auto overlap = [](int64_t cell, int64_t s, int64_t d, int64_t i) {  // in 1/d of a source pixel
        const int64_t lo = std::max(cell * s, i * d), hi = std::min((cell + 1) * s, (i + 1) * d);
        return std::max<int64_t>(hi - lo, 0);
    };
    struct Size {
        int sw, sh, dw, dh;
    };
    // The sizes cover enlarging, shrinking, an unchanged width, an unchanged size, one axis
    // growing while the other shrinks, and a single source pixel.
    for (const Size z : {Size{13, 7, 40, 23}, Size{40, 23, 13, 7}, Size{17, 30, 17, 11}, Size{9, 9, 9, 9},
                         Size{5, 64, 31, 3}, Size{1, 1, 6, 4}}) {
        SCOPED_TRACE(std::to_string(z.sw) + "x" + std::to_string(z.sh) + " to " + std::to_string(z.dw) +
                     "x" + std::to_string(z.dh));
        const Picture source = TestPicture(z.sw, z.sh);
        const std::vector<uint32_t> out = StretchHalftone(source.pixels.data(), z.sw, z.sh, z.dw, z.dh);
        ASSERT_EQ(out.size(), static_cast<size_t>(z.dw) * z.dh);
        // The column weights of a destination pixel add up to sw and the row weights to sh, so
        // their products add up to sw * sh, the divisor of the average.
        const uint64_t total = static_cast<uint64_t>(z.sw) * z.sh;
        for (int Y = 0; Y < z.dh; ++Y) {
            for (int X = 0; X < z.dw; ++X) {
                uint64_t sum[3] = {0, 0, 0};
                for (int y = 0; y < z.sh; ++y) {
                    for (int x = 0; x < z.sw; ++x) {
                        const uint64_t w = overlap(X, z.sw, z.dw, x) * overlap(Y, z.sh, z.dh, y);
                        for (int c = 0; c < 3; ++c) sum[c] += w * ((source.At(x, y) >> (16 - 8 * c)) & 0xFF);
                    }
                }
                uint32_t want = 0;
                // Adding half the divisor rounds to nearest. The comparison is exact, so a stretch
                // that truncates would fail.
                for (int c = 0; c < 3; ++c) want = (want << 8) | static_cast<uint32_t>((sum[c] + total / 2) / total);
                ASSERT_EQ(out[static_cast<size_t>(Y) * z.dw + X], want) << X << "," << Y;
            }
        }
    }
    // A zero destination width gives an empty result even with a null source.
    EXPECT_TRUE(StretchHalftone(nullptr, 1, 1, 0, 5).empty());
}

namespace {

class BackdropTest : public display_test::SettingsFixture {
protected:
    // Gives the fixture a new window and sets the display up on it again, so a test may call it
    // repeatedly. A failed assertion leaves this helper but does not stop the calling test.
    void Make(int w, int h) {
        window = std::make_unique<platform::CWindowSurface>(32, w, h);
        ASSERT_TRUE(d.Create(memory.data(), window.get(), {0, 0, w, h}, 1024, 768));
        d.Layout({0, 0, w, h});
    }
    // The display is handed plain pointers to this memory and to the window. Both are declared
    // before it, so they are destroyed after it.
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    std::unique_ptr<platform::CWindowSurface> window;
    display_test::CListDisplay d;
};

}  // namespace

TEST_F(BackdropTest, ABackdropIsStretchedOverTheWholeFrame) {
    TempProgramDir dir;
    // 0xF8 has no bits below the five that a 555 pixel keeps, so blue becomes exactly 0x001F and
    // the red corner 0x7C00.
    Picture flat{640, 480, std::vector<uint32_t>(640 * 480, 0x0000F8)};  // blue
    flat.pixels[0] = 0xF80000;  // a red corner pixel
    Picture expected;
    WriteFile(dir.Path("backdrop.bmp"), WriteBmp(kFormats[7], flat, expected));
    Make(1000, 700);
    d.SetBackdrop(true, "backdrop.bmp");
    EXPECT_TRUE(d.Backdrop().Loaded());
    EXPECT_EQ(d.Background().Row(699)[999], 0x001F);
    EXPECT_EQ(d.Background().Row(350)[500], 0x001F);
    // At this scale destination pixel (0, 0) covers 0.64 by about 0.69 of a source pixel, wholly
    // inside the red one, so no blue mixes in.
    EXPECT_EQ(d.Background().Row(0)[0], 0x7C00);
    // The window shows it (row and column 0 stay as the frame had them).
    EXPECT_EQ(window->PixelAt(500, 350), platform::Pixel32From555(0x001F));
    EXPECT_EQ(window->PixelAt(999, 699), platform::Pixel32From555(0x001F));
}

TEST_F(BackdropTest, AMissingOrBrokenBackdropShowsTheRedMessage) {
    TempProgramDir dir;
    WriteFile(dir.Path("bad.bmp"), {'B', 'X', 1, 2, 3});
    for (const char* path : {"missing.bmp", "bad.bmp"}) {
        Make(640, 480);
        d.SetBackdrop(true, path);
        EXPECT_FALSE(d.Backdrop().Loaded());
        int red = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 200; ++x) red += d.Background().Row(y)[x] == 0x7C00;
        // Counts red pixels in the strip where the text stands instead of comparing glyphs, so the
        // check does not hang on exact letter shapes.
        EXPECT_GT(red, 50) << path;
        EXPECT_EQ(d.Background().Row(100)[100], 0);
        // The path is kept although the load failed.
        EXPECT_EQ(d.BackdropPath(), path);
        // The message reaches the window through the frame.
        int redInWindow = 0;
        // Starts at 1 because row and column 0 of the window are not taken from the background,
        // which is also why the limit below is lower than the one above.
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < 200; ++x) redInWindow += window->PixelAt(x, y) == 0xFFFF0000u;
        EXPECT_GT(redInWindow, 40);
    }
}

TEST_F(BackdropTest, SwitchingTheBackdropOffBlacksTheWindowAtOnce) {
    TempProgramDir dir;
    Picture expected;
    WriteFile(dir.Path("grey.bmp"), WriteBmp(kFormats[7], Picture{4, 4, std::vector<uint32_t>(16, 0x808080)}, expected));
    Make(320, 240);
    d.SetBackdrop(true, "grey.bmp");
    EXPECT_NE(window->PixelAt(100, 100), 0xFF000000u);
    d.SetBackdrop(false, "grey.bmp");
    // Switching off clears the path, even though a name was passed along with it.
    EXPECT_EQ(d.BackdropPath(), "");
    EXPECT_EQ(window->PixelAt(100, 100), 0xFF000000u);
    EXPECT_EQ(d.Background().Row(100)[100], 0);
}

namespace {
// Returns a copy, because the reference display in the next test is gone once its pixels are
// compared. It reads the surface as one block, so the rows must lie back to back.
std::vector<uint16_t> BackgroundPixels(const display::CVectorDisplay& d) {
    const auto& b = d.Background();
    return std::vector<uint16_t>(b.Pixels(), b.Pixels() + static_cast<size_t>(b.Width()) * b.Height());
}
}  // namespace

TEST_F(BackdropTest, TheBackdropIsReadOnceAndStretchedOncePerSize) {
    TempProgramDir dir;
    Picture expected;
    const std::vector<uint8_t> gradient = WriteBmp(kFormats[7], TestPicture(64, 48), expected);
    // The same size and format as the gradient, so both files are 54 + 192 * 48 = 9270 bytes long
    // and the length cannot tell them apart.
    const std::vector<uint8_t> red =
        WriteBmp(kFormats[7], Picture{64, 48, std::vector<uint32_t>(64 * 48, 0xF80000)}, expected);
    // The background a display of this size composes from scratch.
    auto fresh = [&](int w, int h, const std::vector<uint8_t>& bytes) {
        // Uses its own file name, so composing a reference does not touch the file or the time
        // that the tested display goes by.
        WriteFile(dir.Path("fresh.bmp"), bytes);
        display_test::CListDisplay other;
        platform::CWindowSurface otherWindow(32, w, h);
        std::vector<uint8_t> otherMemory(65536, 0);
        EXPECT_TRUE(other.Create(otherMemory.data(), &otherWindow, {0, 0, w, h}, 1024, 768));
        other.Layout({0, 0, w, h});
        other.SetBackdrop(true, "fresh.bmp");
        return BackgroundPixels(other);
    };

    const std::string file = dir.Path("picture.bmp");
    WriteFile(file, gradient);
    Make(300, 200);
    d.SetBackdrop(true, "picture.bmp");
    EXPECT_EQ(BackgroundPixels(d), fresh(300, 200, gradient));

    // Another picture of the same length, given the old file's time: to the
    // display it is the file it has read, so redraws keep the picture they
    // hold instead of reading the file again.
    const auto written = std::filesystem::last_write_time(file);
    WriteFile(file, red);
    std::filesystem::last_write_time(file, written);
    d.SetBackdrop(true, "picture.bmp");
    d.Redraw();
    EXPECT_EQ(BackgroundPixels(d), fresh(300, 200, gradient));

    // A new size is stretched anew, exactly as a display of that size
    // composes it; so is the old size again.
    d.Layout({0, 0, 410, 250});
    EXPECT_EQ(BackgroundPixels(d), fresh(410, 250, gradient));
    d.Layout({0, 0, 300, 200});
    EXPECT_EQ(BackgroundPixels(d), fresh(300, 200, gradient));

    // A changed file (a new time) is read again.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(10));
    // The red bytes have been in the file since the earlier write; the moved time is what makes
    // the display read them now.
    d.SetBackdrop(true, "picture.bmp");
    EXPECT_EQ(BackgroundPixels(d), fresh(300, 200, red));
    // Guards the comparisons above: if both pictures composed alike, they could not show which one
    // was in use.
    EXPECT_NE(fresh(300, 200, red), fresh(300, 200, gradient));
    // So is a file that went away.
    std::filesystem::remove(file);
    d.SetBackdrop(true, "picture.bmp");
    EXPECT_FALSE(d.Backdrop().Loaded());
}

TEST_F(BackdropTest, RedrawRestoresVectorsOverTheBackground) {
    Make(320, 240);
    d.SetBackdrop(false, "");
    // One horizontal line through the middle, which the checks read at (160, 120) in the 320 x 240
    // window.
    d.next = {{-100, 0, 100, 0, 15}};
    d.RunVectorGenerator();
    d.Render();
    EXPECT_NE(window->PixelAt(160, 120), 0xFF000000u);
    d.Redraw();  // the background only
    EXPECT_EQ(window->PixelAt(160, 120), 0xFF000000u);
    // The generator is not run again, so the line must come from what the display kept through the
    // redraw.
    d.Render();
    EXPECT_NE(window->PixelAt(160, 120), 0xFF000000u);
}

TEST(BitmapDraw, PlainDrawCopiesFromTheSourcePositionToTheOrigin) {
    Picture expected;
    const std::vector<uint8_t> bytes = WriteBmp(kFormats[7], TestPicture(10, 6), expected);
    CBitmapImage image;
    ASSERT_TRUE(image.LoadMemory(bytes));
    platform::CMemorySurface target;
    ASSERT_TRUE(target.Create(20, 20));
    // A value other than black, so that a write outside the drawn part shows up in the loop below.
    target.Fill(0x1111);
    image.SetDestOrigin(5, 4);
    // Takes four by three pixels starting at source (2, 1) and puts them at (5, 4), hence the
    // offset of 3 on both axes in the comparison.
    ASSERT_TRUE(image.DrawPart(target, 2, 1, 4, 3));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 4 && y < 7;
            const uint16_t want = inside ? platform::Pixel555From32(expected.At(x - 3, y - 3)) : 0x1111;
            ASSERT_EQ(target.Row(y)[x], want) << x << "," << y;
        }
    // Draw uses the destination size: right - left by bottom - top.
    target.Fill(0);
    image.SetDestOrigin(0, 0);
    EXPECT_TRUE(image.Draw(target));
    EXPECT_NE(target.Row(4)[8], 0);
    EXPECT_EQ(target.Row(5)[8], 0);  // the destination rectangle is 9 x 5
    EXPECT_EQ(target.Row(4)[9], 0);
    // Onto a window surface as well.
    platform::CWindowSurface window(32, 20, 20);
    // Drops changes pending from before the draw, so the list below holds the drawing alone.
    window.ClearChanges();
    EXPECT_TRUE(image.Draw(window));
    // Unlike the bitmap's own rectangles, this one ends one past the last pixel: nine columns and
    // five rows.
    EXPECT_EQ(window.PendingChanges(), (std::vector<platform::SurfaceRect>{{0, 0, 9, 5}}));
    // The colour goes through 555 on its way to the window, so the low three bits of the channels
    // are lost even at 32 bits.
    EXPECT_EQ(window.PixelAt(3, 2), platform::Pixel32From555(platform::Pixel555From32(expected.At(3, 2))));
    CBitmapImage empty;
    EXPECT_FALSE(empty.Draw(target));
}

TEST(WindowCapture, WritesTheWindowAtItsDepth) {
    TempProgramDir dir;
    platform::CMemorySurface frame;
    ASSERT_TRUE(frame.Create(7, 3));
    // Red counts the columns and green the rows, so no two pixels are equal and a flipped or
    // shifted capture fails. Pixel (6, 2) is 0x185F.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) frame.Row(y)[x] = static_cast<uint16_t>((x << 10) | (y << 5) | 31);

    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        platform::CWindowSurface window(bits, 7, 3);
        window.Copy(frame, {0, 0, 7, 3});
        ASSERT_TRUE(SaveWindowBitmap("capture.bmp", window));
        std::ifstream in(dir.Path("capture.bmp"), std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
        // Seven pixels at 16 bits use 14 bytes and are padded to 16; at 32 bits they take 28. The
        // files are therefore 102 and 138 bytes long.
        const uint32_t stride = ((7 * bits + 31) / 32) * 4;
        ASSERT_EQ(b.size(), 54 + stride * 3);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(Get32(b, 2), b.size());
        EXPECT_EQ(Get32(b, 6), 0u);
        EXPECT_EQ(Get32(b, 10), 54u);  // no colour table
        EXPECT_EQ(Get32(b, 14), 40u);
        EXPECT_EQ(Get32(b, 18), 7u);
        // A positive height, so the rows are stored bottom-up.
        EXPECT_EQ(Get32(b, 22), 3u);
        EXPECT_EQ(b[26] | (b[27] << 8), 1);
        EXPECT_EQ(b[28] | (b[29] << 8), bits);
        EXPECT_EQ(Get32(b, 30), 0u);
        EXPECT_EQ(Get32(b, 34), stride * 3);
        // Reading it back gives the window's picture.
        CBitmapImage image;
        // The comparison is made in 555, the depth of the frame the window was filled from, so one
        // check serves both window depths.
        ASSERT_TRUE(image.LoadMemory(b));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(platform::Pixel555From32(image.PixelAt(x, y)), frame.Row(y)[x]);
    }
    platform::CWindowSurface window(32, 4, 4);
    // A target that cannot be opened is reported through the return value.
    EXPECT_FALSE(SaveWindowBitmap("no such dir/capture.bmp", window));
}

TEST(BitmapResources, LoadTheProgramsOwnBitmapsById) {
    CBitmapImage image;
    image.LoadResource(301);  // the placeholder control panel picture
    ASSERT_TRUE(image.Loaded());
    EXPECT_GT(image.Width(), 0);
    EXPECT_EQ(image.SourceRect().right, image.Width() - 1);
    // An id without a bitmap drops the picture held before, as a failed file load does.
    image.LoadResource(-1);
    EXPECT_FALSE(image.Loaded());
}
