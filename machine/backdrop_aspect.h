// The width-to-height ratio of a backdrop bitmap, as the machine uses it for
// m_backdropAspect: (width - 1) / (height - 1) of the picture, from the
// source rectangle 0, 0, width - 1, height - 1 of the loaded image.
//
// The bitmap is read by the same loader that draws the backdrop, so an
// aspect is given only for a picture the backdrop will show: a file that
// loader refuses (an old 12-byte header, a header without pixels) gives none.
#pragma once

#include <optional>
#include <string>

// The aspect of the Windows bitmap file at `path` (relative to the program
// directory or absolute), or nothing when it is missing, does not load as a
// backdrop, or is too small to have an aspect.
std::optional<float> BackdropAspect(const std::string& path);
