/*
 * Builds the plain text that describes the default controls, partly from the fixed table here and
 * partly from the registry's machine descriptions. DefaultControlsText walks the registry order
 * and calls the per-machine functions for each paragraph, while EmulatorKeysText stands apart and
 * reads only the emulator's own key table. Nothing is kept between calls, and an index outside the
 * registry gives an empty text.
 */
#include "drivers/controls_help.h"

#include "drivers/registry.h"
#include "machine/key_names.h"

namespace {

// One row per machine, picked by registry index, so the rows must keep that order. The pointers
// are read without a null check, so a device that plays no part needs "" and not a null pointer.
struct PointerControls {
    const char* joystick;
    const char* gamepad;  // before what every machine's Start and Back do
    const char* mouse;
};

constexpr const char* kGamepadStartAndBack = ", Start starts, Back is the coin";

// In registry order: Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone,
// Red Baron, Tempest. The drivers' input handlers read them so.
constexpr PointerControls kPointerControls[kMachineCount] = {
    {"left and right rotate, pushing up gives thrust (the further, the more), button 2 aborts",
     "left stick or d-pad as the joystick, the right trigger thrusts (the further, the more), B aborts", ""},
    {"left and right rotate, up thrusts, button 1 fires, button 2 hyperspace",
     "left stick or d-pad as the joystick, A fires, B hyperspace", ""},
    {"left and right rotate, up thrusts, button 1 fires, button 2 shields",
     "left stick or d-pad as the joystick, A fires, B shields", ""},
    {"joystick 1 up and down drive the right tread, joystick 2 the left one, any button fires",
     "the left stick up and down drives the left tread, the right stick the right one, A or B fires", ""},
    {"the stick steers the plane, button 1 fires", "the left stick or d-pad steers the plane, A fires", ""},
    {"left and right turn the spinner, button 1 fires, button 2 is the Super Zapper",
     "the right stick (or the left one, or the d-pad) turns the spinner, A fires, B is the Super Zapper",
     "moving it left and right turns the spinner while a game runs (Escape lets the pointer go, a click takes "
     "it again), left button fires, right button is the Super Zapper"},
};

}  // namespace

const char* JoystickControls(int index) {
    return index >= 0 && index < kMachineCount ? kPointerControls[index].joystick : "";
}

std::string GamepadControls(int index) {
    if (index < 0 || index >= kMachineCount) return "";
    return std::string(kPointerControls[index].gamepad) + kGamepadStartAndBack;
}

const char* MouseControls(int index) {
    return index >= 0 && index < kMachineCount ? kPointerControls[index].mouse : "";
}

// Labels come in the dialog's order but keys are looked up by slot: Lunar Lander's first control,
// Rotate Left, has slot 3, and defaultKeys[3] is 'Z', giving "Rotate Left Z".
std::string DefaultKeys(int index) {
    const MachineDescription* machine = GetMachineDescription(index);
    if (!machine) return "";
    const SettingsDialogInfo& dialog = machine->settingsDialog;
    std::string keys;
    for (int i = 0; i < dialog.keyControlCount; ++i) {
        const KeyControlInfo& control = dialog.keyControls[i];
        const char* key = KeyNameForCode(machine->defaultKeys[control.slot]);
        if (i > 0) keys += ", ";
        // A code without a name shows as "?", since a null pointer must not be appended to a
        // string.
        keys += std::string(control.label) + " " + (key ? key : "?");
    }
    return keys;
}

std::string EmulatorKeysText() {
    std::string text;
    for (const EmulatorKey& key : kEmulatorKeys) {
        const char* name = KeyNameForCode(key.code);
        text += std::string("  ") + (name ? name : "?") + ": " + key.name + ": " + key.what + "\r\n";
    }
    return text;
}

std::string DefaultControlsText() {
    std::string text;
    for (int index = 0; index < kMachineCount; ++index) {
        text += std::string(GetMachineName(index)) + "\r\n  Keys: " + DefaultKeys(index) + "\r\n";
        text += std::string("  Joystick: ") + JoystickControls(index) + "\r\n";
        text += "  Gamepad: " + GamepadControls(index) + "\r\n";
        // The first character decides: an empty text has only its terminator, so the line is left
        // out. Tempest alone has mouse text.
        if (*MouseControls(index)) text += std::string("  Mouse: ") + MouseControls(index) + "\r\n";
    }
    return text;
}
