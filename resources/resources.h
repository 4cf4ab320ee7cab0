// The program's own resources: the WAVE sounds and bitmaps it carries inside
// the executable, found by their numeric ids.
//
// FindWaveResource(id) returns the whole RIFF/WAVE file image of that sound
// (8-bit unsigned PCM; mono at 22050 Hz, the splash sound stereo at
// 11025 Hz). FindBitmapResource(id) returns the whole BMP file image, file
// header included, so the bitmap loader reads it like a file. Both return an
// empty span for an id the program does not carry.
// FindDoubleSizeBitmapResource(id) returns the same picture drawn at twice
// its width and height, for screens of device pixel ratio 2; the program
// carries these for the dialogs' pictures only. The bytes live for the
// whole run and never change; any thread may call these.
//
// The data are made at build time by tools/wavegen and tools/bmpgen and
// compiled in by tools/embed. The machines dialog's pictures (bitmaps 289
// and 288) are not here: the machines render them, and the machines link
// this library, so they have a library of their own (machine_pictures/).
#pragma once

#include <cstdint>
#include <span>

namespace resources {

std::span<const uint8_t> FindWaveResource(int id);
std::span<const uint8_t> FindBitmapResource(int id);
std::span<const uint8_t> FindDoubleSizeBitmapResource(int id);

}  // namespace resources
