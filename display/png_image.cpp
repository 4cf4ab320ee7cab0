/*
 * Turns a window's pixels into PNG bytes in memory and puts them into a file. SaveWindowPng copies
 * the window row by row into a packed buffer of 32-bit pixels, whatever the window's depth, and
 * hands that to EncodePng. An empty result from EncodePng is the failure signal, checked before a
 * file is created.
 */
#include "display/png_image.h"

#include <png.h>

#include "core/file_access.h"
#include "core/program_dir.h"

namespace display {

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return {};
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Red goes first: 0x00102030 becomes the bytes 0x10, 0x20, 0x30, and the top byte is
        // dropped.
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // The second call sets size to the bytes actually written, so the vector is cut to that.
    file.resize(size);
    return file;
}

bool SaveWindowPng(const std::string& path, const platform::CWindowSurface& window) {
    // If the callback never runs, width and height stay 0 and EncodePng returns no bytes.
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    const int bits = window.BitsPerPixel();
    window.Read([&](const void* data, int strideBytes, int w, int h) {
        width = w;
        height = h;
        pixels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            // The stride counts bytes and may exceed the row's pixels, so the row is found before
            // the cast to a pixel type.
            const uint8_t* row = static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * strideBytes;
            uint32_t* to = &pixels[static_cast<size_t>(y) * w];
            if (bits == 16) {
                const auto* p16 = reinterpret_cast<const uint16_t*>(row);
                for (int x = 0; x < w; ++x) to[x] = platform::Pixel32From555(p16[x]);
            } else {
                const auto* p32 = reinterpret_cast<const uint32_t*>(row);
                for (int x = 0; x < w; ++x) to[x] = p32[x] & 0x00FFFFFFu;
            }
        }
    });
    const std::vector<uint8_t> bytes = EncodePng(pixels.data(), width, height);
    if (bytes.empty()) return false;
    core::CAtomicFile file(core::ResolvePath(path));
    // The chain stops at the first failure, so Commit runs only after every earlier step
    // succeeded.
    return file.Create() && file.Write(bytes.data(), bytes.size()) && file.Finish() && file.Commit();
}

}  // namespace display
