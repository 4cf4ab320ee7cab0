// Screen captures as PNG files, written through libpng's simplified API.
//
// SaveWindowPng writes the window's picture as an 8-bit RGB PNG (a 16-bit
// window's 5-5-5 pixels widened as the blit widens them, a 32-bit window's
// 0x00RRGGBB pixels as they are), replacing any file of that name. The
// path is relative to the program directory. As with the bitmap captures
// the file is written beside its name and renamed when complete. False when
// the picture is empty or the file cannot be written.
//
// EncodePng gives the file's bytes for 0x00RRGGBB pixels, top row first
// (empty when libpng refuses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace display {

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height);
bool SaveWindowPng(const std::string& path, const platform::CWindowSurface& window);

}  // namespace display
