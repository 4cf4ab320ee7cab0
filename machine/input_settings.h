// InputSettings: how one machine's analog controls feel, kept beside its
// configuration record (whose layout does not change) in the text file
// "Configuration/<machine>.input", read and written together with it:
//
//     # Lumenfold analog controls
//     mouse-sensitivity=100
//     dead-zone=20
//
// mouse-sensitivity: percent, 10..400; at 100 the mouse turns a spinner one
// step per kPixelsPerMouseStep pixels of horizontal motion.
// dead-zone: percent of a full deflection, 0..90, that a gamepad's sticks
// and trigger must pass before they count.
//
// A missing file or line means the default; a value out of range is pulled
// into it; lines that are not "name=number" (comments, unknown names) are
// ignored, so a file written by a later version still reads.
#pragma once

#include <string>

#include "platform/input_state.h"

namespace machine {

constexpr int kDefaultMouseSensitivity = 100;
constexpr int kMinMouseSensitivity = 10;
constexpr int kMaxMouseSensitivity = 400;
constexpr int kPixelsPerMouseStep = 4;
constexpr int kMinDeadZone = 0;
constexpr int kMaxDeadZone = platform::kMaxGamepadDeadZone;

struct InputSettings {
    int mouseSensitivity = kDefaultMouseSensitivity;
    int deadZone = platform::kDefaultGamepadDeadZone;
};

// The file's name inside the program directory.
std::string InputSettingsPath(const std::string& machineName);
// Reads the file (defaults for whatever it does not say).
InputSettings LoadInputSettings(const std::string& machineName);
// Writes it; false when it cannot be written.
bool SaveInputSettings(const std::string& machineName, const InputSettings& settings);
// The settings as the file holds them, and read back from such text.
std::string FormatInputSettings(const InputSettings& settings);
InputSettings ParseInputSettings(const std::string& text);

}  // namespace machine
