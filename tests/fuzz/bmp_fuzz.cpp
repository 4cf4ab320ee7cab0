// The BMP reader on any bytes, then the picture drawn both ways: stretched
// (the halftone filter) and plain, onto a small surface.
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/bitmap_image.h"
#include "platform/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    display::CBitmapImage image;
    if (!image.LoadMemory(std::span<const uint8_t>(data, size))) return 0;
    platform::CMemorySurface target;
    if (!target.Create(37, 23)) return 0;
    image.SetStretch(true);
    image.SetDestRect(0, 0, 37, 23);
    image.Draw(target);
    image.SetStretch(false);
    image.SetDestOrigin(-3, 5);
    image.DrawPart(target, image.Width() / 2, image.Height() / 3, 40, 20);
    return 0;
}
