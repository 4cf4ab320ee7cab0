// Runs one machine without a window and keeps a picture of one of its
// frames: the machine is made by the registry, initialised on the ROM
// directory of the settings, and run on its emulation thread through the
// normal loop, vector generator and renderer into a window surface of the
// given size; right after drawn frame `frameNumber` the surface is read and
// the run stopped. Speed regulation, sound and the control panel are off,
// and so is the backdrop, so the picture is the vectors alone on black.
//
// The caller sets up the process first: program directory, settings
// (romPath), random table and the sample player.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace machinepics {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// The picture, or nothing when the machine could not be made or
// initialised (its message has been shown) or stopped early.
std::optional<Frame> RenderMachineFrame(int machineIndex, int width, int height, int64_t frameNumber);

}  // namespace machinepics
