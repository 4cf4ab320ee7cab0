/*
 * Measures a loaded backdrop picture and turns its source rectangle into an aspect.
 */
#include "machine/backdrop_aspect.h"

#include "display/bitmap_image.h"

std::optional<float> BackdropAspect(const std::string& path) {
    if (path.empty()) return std::nullopt;
    display::CBitmapImage picture;
    if (!picture.LoadFile(path)) return std::nullopt;
    const display::BitmapRect& source = picture.SourceRect();
    const int width = source.right - source.left;
    const int height = source.bottom - source.top;
    // A one-pixel side measures 0 here, so this also prevents a division by zero.
    if (width < 1 || height < 1) return std::nullopt;
    return static_cast<float>(width) / static_cast<float>(height);
}
