/*
 * Decodes BMP data into 32-bit pixels, draws them onto surfaces, and writes a window's picture out
 * as a BMP file. LoadFile and LoadResource hand their bytes to LoadMemory, which lets DecodeHeader
 * check the whole layout, decodes into local vectors and fills the members last, so a refused
 * picture leaves the object unloaded. Draw calls DrawPart, which has Render build a temporary
 * patch and then copies the covered part of it to the target. StretchHalftone does the scaling for
 * Render and keeps no state between calls.
 */
#include "display/bitmap_image.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/file_access.h"
#include "core/program_dir.h"
#include "resources/resources.h"

namespace display {

namespace {

constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM"
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Putting the value together byte by byte works at any alignment and on any host byte order.
uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One colour mask of a BI_BITFIELDS picture: where the channel sits and how
// wide it is. A zero mask gives a channel that is always 0.
struct ChannelMask {
    int shift = 0;
    int bits = 0;

    static bool From(uint32_t mask, ChannelMask& out) {
        out = {};
        if (mask == 0) return true;
        // Mask 0x07E0 gives shift 5 and a run of 0x3F, so 6 bits, and is accepted. Mask 0x0505
        // gives a run of one bit with more bits left above it, and is refused.
        out.shift = std::countr_zero(mask);
        const uint32_t run = mask >> out.shift;
        out.bits = std::countr_one(run);
        // One contiguous run of bits. A run of all 32 bits is one too; it is
        // tested apart because shifting a 32-bit value by 32 is undefined.
        return out.bits == 32 || (run >> out.bits) == 0;
    }
    // The channel widened (or cut) to 8 bits; a narrow field repeats its
    // bits, so its largest value becomes 255.
    uint32_t Extract(uint32_t value) const {
        if (bits == 0) return 0;
        // The width of 32 is split off because shifting 1u by 32 is undefined.
        const uint32_t field = (value >> shift) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1));
        if (bits >= 8) return (field >> (bits - 8)) & 0xFF;
        // The 5-bit field 10001 is appended twice to give 1000110001 (561) with have at 10;
        // dropping the 2 surplus low bits leaves 140. A 1-bit field is repeated eight times and
        // yields 0 or 255.
        uint32_t result = 0;
        int have = 0;
        while (have < 8) {
            result = (result << bits) | field;
            have += bits;
        }
        return (result >> (have - 8)) & 0xFF;
    }
};

// What DecodeHeader passes to LoadMemory. It can be half filled when DecodeHeader returns false,
// so its contents count only after a true result.
struct DecodedHeader {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = 0;
    uint32_t colourCount = 0;   // biClrUsed, or 2^bits
    size_t tableOffset = 0;     // in the block after the file header
    size_t tableEntries = 0;
    size_t bitsOffset = 0;
    size_t stride = 0;
    ChannelMask red, green, blue;
};

// Reads and checks the info header of the block that follows the file
// header. Every offset and size is checked against the block.
bool DecodeHeader(const uint8_t* block, size_t size, DecodedHeader& h) {
    // This test has to come before the first read: the fields fetched below reach up to byte 35 of
    // the block.
    if (size < kInfoHeaderSize) return false;
    const uint32_t headerSize = GetLe32(block);
    if (headerSize < kInfoHeaderSize || headerSize > size) return false;
    const int32_t width = static_cast<int32_t>(GetLe32(block + 4));
    const int32_t height = static_cast<int32_t>(GetLe32(block + 8));
    const uint16_t planes = GetLe16(block + 12);
    h.bitCount = GetLe16(block + 14);
    h.compression = GetLe32(block + 16);
    const uint32_t clrUsed = GetLe32(block + 32);

    if (planes != 1) return false;
    if (width <= 0 || width > kMaxBitmapSide) return false;
    // The lower bound is tested before the height is negated, so the most negative 32-bit value,
    // which has no positive counterpart, is refused first.
    if (height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide) return false;
    h.width = width;
    h.height = height < 0 ? -height : height;
    h.topDown = height < 0;

    // Run-length compressed pictures are refused here, which is what lets the rows be found by a
    // fixed stride further down.
    switch (h.bitCount) {
        case 1: case 4: case 8: case 24:
            if (h.compression != kBiRgb) return false;
            break;
        case 16: case 32:
            if (h.compression != kBiRgb && h.compression != kBiBitfields) return false;
            break;
        default:
            return false;
    }

    // A biClrUsed of 0 stands for the full number of colours: 256 at 8 bits, 16777216 at 24. At 32
    // bits the shift would be undefined, so the largest value takes its place. LoadMemory later
    // uses this count to decide whether to keep a palette.
    h.colourCount = clrUsed != 0 ? clrUsed : (h.bitCount >= 32 ? 0xFFFFFFFFu : (1u << h.bitCount));
    size_t maskBytes = 0;
    if (h.bitCount <= 8) {
        if (h.colourCount > (1u << h.bitCount)) return false;  // more colours than indices
        h.tableEntries = h.colourCount;
    } else {
        // Above 8 bits a table exists only when biClrUsed names one. Pixels are not looked up in
        // it, but its bytes still push the picture rows further back.
        h.tableEntries = clrUsed;
        // Masks follow a plain 40-byte header; larger headers carry them inside.
        if (h.compression == kBiBitfields && headerSize < kInfoHeaderSize + 12) maskBytes = 12;
    }
    if (h.tableEntries > 256 && h.bitCount <= 8) return false;
    if (h.tableEntries > (size / 4)) return false;  // table longer than the file

    // With a 40-byte header the masks occupy bytes 40 to 51 and the table starts at 52. With a
    // 108-byte header the masks are also at 40, but inside the header, so maskBytes stays 0 and
    // the table starts at 108.
    size_t masksAt = headerSize;
    if (h.compression == kBiBitfields) {
        if (headerSize >= kInfoHeaderSize + 12) masksAt = kInfoHeaderSize;
        if (masksAt + 12 > size) return false;
        if (!ChannelMask::From(GetLe32(block + masksAt), h.red) ||
            !ChannelMask::From(GetLe32(block + masksAt + 4), h.green) ||
            !ChannelMask::From(GetLe32(block + masksAt + 8), h.blue))
            return false;
    } else if (h.bitCount == 16) {
        // Without masks, 16-bit pixels are 5-5-5 with the top bit unused.
        ChannelMask::From(0x7C00, h.red);
        ChannelMask::From(0x03E0, h.green);
        ChannelMask::From(0x001F, h.blue);
    } else if (h.bitCount == 32) {
        ChannelMask::From(0x00FF0000, h.red);
        ChannelMask::From(0x0000FF00, h.green);
        ChannelMask::From(0x000000FF, h.blue);
    }

    // The rows are taken to follow directly after the header, any separate masks and the table.
    h.tableOffset = headerSize + maskBytes;
    const uint64_t bitsOffset = uint64_t{h.tableOffset} + uint64_t{h.tableEntries} * 4;
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes for 15 bytes of pixels.
    h.stride = ((static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32) * 4;
    const uint64_t imageBytes = static_cast<uint64_t>(h.stride) * static_cast<uint64_t>(h.height);
    // The first comparison must stand before the second, whose unsigned subtraction would wrap if
    // the offset lay beyond the block.
    if (bitsOffset > size || imageBytes > size - bitsOffset) return false;
    h.bitsOffset = static_cast<size_t>(bitsOffset);
    return true;
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

}  // namespace

// Swapping with an empty vector gives the pixel memory back, which clear() need not do. The
// rectangles, the origin and the stretch setting are left as they were.
void CBitmapImage::Release() {
    m_loaded = false;
    m_width = m_height = 0;
    std::vector<uint32_t>().swap(m_pixels);
    m_palette.clear();
}

bool CBitmapImage::LoadFile(const std::string& path) {
    Release();
    std::unique_ptr<FILE, int (*)(FILE*)> file(core::OpenRegularFile(core::ResolvePath(path)), &std::fclose);
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long length = std::ftell(file.get());
    // A failing ftell returns -1, which the lower bound rejects along with files too short for a
    // file header.
    if (length < kFileHeaderSize || length > kMaxBitmapFileBytes) return false;
    std::rewind(file.get());
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    return LoadMemory(bytes);
}

bool CBitmapImage::LoadMemory(std::span<const uint8_t> file) {
    Release();
    if (file.size() < kFileHeaderSize || file.size() > static_cast<uint64_t>(kMaxBitmapFileBytes) ||
        GetLe16(file.data()) != kBitmapMagic)
        return false;
    const uint8_t* block = file.data() + kFileHeaderSize;
    const size_t size = file.size() - kFileHeaderSize;
    DecodedHeader h;
    if (!DecodeHeader(block, size, h)) return false;

    std::vector<uint32_t> table(h.tableEntries);  // 0x00BBGGRR
    for (size_t i = 0; i < h.tableEntries; ++i) {
        const uint8_t* q = block + h.tableOffset + 4 * i;  // blue, green, red, reserved
        // The file stores blue first while MakeColour takes red first, hence the reversed indices.
        table[i] = platform::MakeColour(q[2], q[1], q[0]);
    }

    std::vector<uint32_t> pixels(static_cast<size_t>(h.width) * h.height);
    for (int row = 0; row < h.height; ++row) {
        const uint8_t* src = block + h.bitsOffset + static_cast<size_t>(row) * h.stride;
        // Rows in the file run bottom-up unless the height was negative: with height 4, file row 0
        // lands in picture row 3.
        const int y = h.topDown ? row : h.height - 1 - row;
        uint32_t* out = &pixels[static_cast<size_t>(y) * h.width];
        for (int x = 0; x < h.width; ++x) {
            uint32_t colour = 0;
            switch (h.bitCount) {
                case 1: case 4: case 8: {
                    // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2
                    // gives bitPos 8 and shift 4, the high half of byte 1; x = 3 gives bitPos 12
                    // and shift 0, the low half.
                    const int bitPos = x * h.bitCount;
                    const int shift = 8 - h.bitCount - (bitPos & 7);
                    const uint32_t index = (src[bitPos >> 3] >> shift) & ((1u << h.bitCount) - 1);
                    if (index < table.size()) {  // indices past the table are black
                        const uint32_t c = table[index];
                        colour = Rgb(platform::ColourRed(c), platform::ColourGreen(c),
                                     platform::ColourBlue(c));
                    }
                    break;
                }
                case 16: {
                    const uint32_t v = GetLe16(src + 2 * x);
                    colour = Rgb(h.red.Extract(v), h.green.Extract(v), h.blue.Extract(v));
                    break;
                }
                case 24:
                    colour = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                    break;
                // Only 32 bits can arrive here, as DecodeHeader refuses every depth without a case
                // of its own.
                default: {
                    const uint32_t v = GetLe32(src + 4 * x);
                    colour = Rgb(h.red.Extract(v), h.green.Extract(v), h.blue.Extract(v));
                    break;
                }
            }
            out[x] = colour;
        }
    }

    m_pixels = std::move(pixels);
    m_width = h.width;
    m_height = h.height;
    if (h.colourCount <= 256) m_palette = table;
    // Loading overwrites both rectangles, so SetDestRect must be called after a load;
    // SetDestOrigin and SetStretch keep their effect across loads.
    m_source = {0, 0, m_width - 1, m_height - 1};
    m_dest = m_source;
    m_loaded = true;
    return true;
}

// There is no result to test; the caller learns from Loaded() whether the resource was found and
// accepted.
void CBitmapImage::LoadResource(int id) {
    const std::span<const uint8_t> image = resources::FindBitmapResource(id);
    if (image.empty()) {
        Release();
        return;
    }
    LoadMemory(image);
}

bool CBitmapImage::Draw(platform::CMemorySurface& target) const {
    // The corners are subtracted without adding 1. A freshly loaded 640 x 480 picture has its
    // corner at 639, 479 and is drawn 639 x 479; a caller who wants the last column and row sets
    // the rectangle to 0, 0, 640, 480.
    return DrawPart(target, 0, 0, m_dest.right - m_dest.left, m_dest.bottom - m_dest.top);
}

bool CBitmapImage::Draw(platform::CWindowSurface& target) const {
    return DrawPart(target, 0, 0, m_dest.right - m_dest.left, m_dest.bottom - m_dest.top);
}

bool CBitmapImage::Render(platform::CMemorySurface& patch, int sourceX, int sourceY, int width,
                          int height) const {
    if (!m_loaded) return false;
    // The patch is not touched on this path. DrawPart therefore passes a new one and recognises
    // the case by IsValid() being false.
    if (width <= 0 || height <= 0 || width > kMaxDrawSide || height > kMaxDrawSide)
        return true;  // nothing to draw
    if (!patch.Create(width, height)) return false;
    // Stretching ignores sourceX and sourceY. The result is copied as one run, which relies on the
    // patch's rows following each other without padding.
    if (m_stretch) {
        const std::vector<uint32_t> scaled =
            StretchHalftone(m_pixels.data(), m_width, m_height, width, height);
        for (size_t i = 0; i < scaled.size(); ++i)
            patch.Pixels()[i] = platform::Pixel555From32(scaled[i]);
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const int sy = sourceY + y;
        for (int x = 0; x < width; ++x) {
            const int sx = sourceX + x;
            // Pixels off the bitmap are left out when the patch is drawn.
            if (sx >= 0 && sy >= 0 && sx < m_width && sy < m_height)
                patch.Row(y)[x] = platform::Pixel555From32(PixelAt(sx, sy));
        }
    }
    return true;
}

namespace {
// The part of a sourceX/sourceY patch that lies on the bitmap, for the plain copy.
platform::SurfaceRect PlainCoverage(bool stretch, int bitmapWidth, int bitmapHeight, int sourceX,
                                    int sourceY, int width, int height) {
    if (stretch) return {0, 0, width, height};
    const platform::SurfaceRect onBitmap = platform::ClipRect(
        {sourceX, sourceY, width, height}, bitmapWidth, bitmapHeight);
    // Clipping works in bitmap coordinates, and subtracting the source position turns the result
    // into patch coordinates. With sourceX -10, width 100 and a bitmap 50 wide, bitmap columns 0
    // to 49 become patch columns 10 to 59. Copying only these leaves the target unchanged where
    // the bitmap has no pixels.
    return {onBitmap.left - sourceX, onBitmap.top - sourceY, onBitmap.width, onBitmap.height};
}
}  // namespace

bool CBitmapImage::DrawPart(platform::CMemorySurface& target, int sourceX, int sourceY, int width,
                            int height) const {
    platform::CMemorySurface patch;
    if (!Render(patch, sourceX, sourceY, width, height)) return false;
    if (!patch.IsValid()) return true;
    const platform::SurfaceRect part =
        PlainCoverage(m_stretch, m_width, m_height, sourceX, sourceY, width, height);
    for (int y = part.top; y < part.Bottom(); ++y) {
        const int ty = m_originY + y;
        // Testing each row and column against the target allows an origin that is negative or
        // places the picture partly outside.
        if (ty < 0 || ty >= target.Height()) continue;
        for (int x = part.left; x < part.Right(); ++x) {
            const int tx = m_originX + x;
            if (tx >= 0 && tx < target.Width()) target.Row(ty)[tx] = patch.Row(y)[x];
        }
    }
    return true;
}

bool CBitmapImage::DrawPart(platform::CWindowSurface& target, int sourceX, int sourceY, int width,
                            int height) const {
    platform::CMemorySurface patch;
    if (!Render(patch, sourceX, sourceY, width, height)) return false;
    if (!patch.IsValid()) return true;
    const platform::SurfaceRect part =
        PlainCoverage(m_stretch, m_width, m_height, sourceX, sourceY, width, height);
    // The target position is shifted by the same part.left and part.top as the patch position, so
    // a patch pixel lands at origin plus its patch coordinates, as in the other overload. Clipping
    // to the window is left to Copy.
    target.Copy(patch, part.left, part.top, part.width, part.height, m_originX + part.left,
                m_originY + part.top);
    return true;
}

// ---------------------------------------------------------------------------

std::vector<uint32_t> StretchHalftone(const uint32_t* source, int sourceWidth, int sourceHeight,
                                      int destWidth, int destHeight) {
    // Without a destination size the result is empty; without a source it is a black picture of
    // the full size, so it can still be indexed.
    if (destWidth <= 0 || destHeight <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(destWidth) * destHeight, 0);
    if (!source || sourceWidth <= 0 || sourceHeight <= 0) return out;

    // For one axis: each destination cell covers source positions
    // [d * S / D, (d + 1) * S / D). Weights are the covered lengths in units
    // of 1 / D of a source pixel, so they sum to S per cell.
    struct Tap {
        int index;
        uint32_t weight;
    };
    // Scaling 3 pixels to 2 gives cell 0 the span 0 to 3 in half pixels: pixel 0 with weight 2 and
    // pixel 1 with weight 1. Cell 1 gets pixel 1 with weight 1 and pixel 2 with weight 2. Taps of
    // a cell lie from first[cell] up to first[cell + 1], which is why first has one entry more
    // than there are cells.
    auto buildTaps = [](int s, int d, std::vector<int>& first, std::vector<Tap>& taps) {
        first.assign(d + 1, 0);
        taps.clear();
        for (int cell = 0; cell < d; ++cell) {
            first[cell] = static_cast<int>(taps.size());
            const int64_t from = int64_t{cell} * s, to = int64_t{cell + 1} * s;  // in 1/d units
            for (int64_t i = from / d; i * d < to; ++i) {
                const int64_t lo = std::max(from, i * d), hi = std::min(to, (i + 1) * d);
                if (hi > lo) taps.push_back({static_cast<int>(i), static_cast<uint32_t>(hi - lo)});
            }
        }
        first[d] = static_cast<int>(taps.size());
    };
    std::vector<int> firstX, firstY;
    std::vector<Tap> tapsX, tapsY;
    buildTaps(sourceWidth, destWidth, firstX, tapsX);
    buildTaps(sourceHeight, destHeight, firstY, tapsY);

    // The horizontal pass of one source row: per destination column and
    // channel, the weighted sum across (the weights sum to sourceWidth).
    std::vector<uint64_t> across(static_cast<size_t>(destWidth) * 3);
    // No source row has index -1, so the first destination row is sure to compute its horizontal
    // pass.
    int acrossRow = -1;
    auto sumAcross = [&](int row) {
        const uint32_t* src = source + static_cast<size_t>(row) * sourceWidth;
        for (int x = 0; x < destWidth; ++x) {
            uint64_t r = 0, g = 0, b = 0;
            for (int t = firstX[x]; t < firstX[x + 1]; ++t) {
                const uint32_t p = src[tapsX[t].index];
                r += uint64_t{(p >> 16) & 0xFF} * tapsX[t].weight;
                g += uint64_t{(p >> 8) & 0xFF} * tapsX[t].weight;
                b += uint64_t{p & 0xFF} * tapsX[t].weight;
            }
            across[3 * x] = r;
            across[3 * x + 1] = g;
            across[3 * x + 2] = b;
        }
        acrossRow = row;
    };

    // Each destination row adds up the horizontal passes of the source rows
    // it covers. Neighbouring destination rows share at most the source row
    // on their border, and the rows come in order, so keeping the last
    // horizontal pass computes every source row's pass once.
    std::vector<uint64_t> down(static_cast<size_t>(destWidth) * 3);
    const uint64_t total = uint64_t{static_cast<uint32_t>(sourceWidth)} *
                           static_cast<uint32_t>(sourceHeight);
    // The weights across and down multiply to a sum of total for each pixel, so this division
    // gives the mean; half of total is added to round. With total 4 and a sum of 510 the result is
    // 512 / 4 = 128. It cannot exceed 255, so the channels are packed below without masking.
    auto average = [total](uint64_t v) { return static_cast<uint32_t>((v + total / 2) / total); };
    for (int y = 0; y < destHeight; ++y) {
        for (int t = firstY[y]; t < firstY[y + 1]; ++t) {
            if (tapsY[t].index != acrossRow) sumAcross(tapsY[t].index);
            const uint64_t weight = tapsY[t].weight;
            // The first tap assigns instead of adding, which clears the sums left in down by the
            // previous destination row.
            if (t == firstY[y]) {
                for (size_t i = 0; i < down.size(); ++i) down[i] = across[i] * weight;
            } else {
                for (size_t i = 0; i < down.size(); ++i) down[i] += across[i] * weight;
            }
        }
        uint32_t* row = &out[static_cast<size_t>(y) * destWidth];
        for (int x = 0; x < destWidth; ++x)
            row[x] = (average(down[3 * x]) << 16) | (average(down[3 * x + 1]) << 8) |
                     average(down[3 * x + 2]);
    }
    return out;
}

// Copies the window's pixels inside the Read callback, then writes header and rows from that copy.
// Width and height stay 0 if the callback does not run, and the function then returns false
// without touching the file.
bool SaveWindowBitmap(const std::string& path, const platform::CWindowSurface& window) {
    const int bits = window.BitsPerPixel();
    std::vector<uint8_t> image;
    int width = 0, height = 0;
    window.Read([&](const void* pixels, int strideBytes, int w, int h) {
        width = w;
        height = h;
        // Row lengths are rounded up to 32 bits: 5 pixels at 16 bits are 80 bits, rounded to 96,
        // so 12 bytes. The padding bytes keep the zeros from assign.
        const size_t rowBytes = ((static_cast<size_t>(w) * bits + 31) & ~size_t{31}) / 8;
        image.assign(rowBytes * h, 0);
        // Rows bottom-up, as a bitmap with a positive height keeps them.
        for (int y = 0; y < h; ++y) {
            const uint8_t* from =
                static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * strideBytes;
            uint8_t* to = &image[rowBytes * (h - 1 - y)];
            // 16-bit pixels are copied unchanged under a BI_RGB header, which DecodeHeader reads
            // as 5-5-5, so the window must hold them in that layout.
            if (bits == 16) {
                std::memcpy(to, from, static_cast<size_t>(w) * 2);
            } else {
                // Blue, green, red and a zero byte per pixel.
                const auto* p32 = reinterpret_cast<const uint32_t*>(from);
                for (int x = 0; x < w; ++x) PutLe32(to + 4 * x, p32[x] & 0x00FFFFFFu);
            }
        }
    });
    if (width <= 0 || height <= 0) return false;

    constexpr uint32_t kBitsOffset = kFileHeaderSize + kInfoHeaderSize;
    // Fields not set below stay 0, among them the colour count, which means no table at these
    // depths.
    uint8_t header[kBitsOffset] = {};
    PutLe16(header, kBitmapMagic);
    PutLe32(header + 2, kBitsOffset + static_cast<uint32_t>(image.size()));
    PutLe32(header + 10, kBitsOffset);
    uint8_t* info = header + kFileHeaderSize;
    PutLe32(info, kInfoHeaderSize);
    PutLe32(info + 4, static_cast<uint32_t>(width));
    // The positive height declares bottom-up rows and must agree with the row order used in the
    // callback.
    PutLe32(info + 8, static_cast<uint32_t>(height));
    PutLe16(info + 12, 1);
    PutLe16(info + 14, static_cast<uint32_t>(bits));
    PutLe32(info + 16, kBiRgb);
    PutLe32(info + 20, static_cast<uint32_t>(image.size()));

    // Written beside the final name and renamed when complete, so a full
    // disk never leaves a half picture under a capture's name.
    core::CAtomicFile file(core::ResolvePath(path));
    // The chain stops at the first failure, so Commit is reached only after both writes and Finish
    // have succeeded.
    return file.Create() && file.Write(header, sizeof header) && file.Write(image.data(), image.size()) &&
           file.Finish() && file.Commit();
}

}  // namespace display
