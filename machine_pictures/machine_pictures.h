// The machines dialog's pictures: bitmap 289 holds the six machines as
// 100 x 120 pictures side by side in registry order (600 x 120, 24 bits),
// bitmap 288 the matching one-bit mask (a set bit, white, is transparent).
// Each picture is the machine's cabinet whose screen shows a frame the
// machine drew from the demo ROM set.
//
// They are made at build time by tools/machinepics, which runs the machines,
// and so cannot live in the resources library that the machines themselves
// link; this library carries them instead, for the program and its dialogs.
// The bytes are whole BMP file images, alive for the whole run; any thread
// may call.
#pragma once

#include <cstdint>
#include <span>

namespace machine_pictures {

constexpr int kPicturesBitmapId = 289;
constexpr int kMaskBitmapId = 288;

// The BMP file image of bitmap 289 or 288; empty for any other id.
std::span<const uint8_t> FindMachinePictureBitmap(int id);

}  // namespace machine_pictures
