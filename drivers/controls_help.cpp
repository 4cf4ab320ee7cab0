#include "drivers/controls_help.h"

#include "drivers/registry.h"
#include "machine/key_names.h"

namespace {

struct PointerControls {
    const char* joystick;
    const char* mouse;
};

// In registry order: Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone,
// Red Baron, Tempest. The drivers' input handlers read them so.
constexpr PointerControls kPointerControls[kMachineCount] = {
    {"left and right rotate, pushing up gives thrust (the further, the more), button 2 aborts", ""},
    {"left and right rotate, up thrusts, button 1 fires, button 2 hyperspace", ""},
    {"left and right rotate, up thrusts, button 1 fires, button 2 shields", ""},
    {"joystick 1 up and down drive the right tread, joystick 2 the left one, any button fires", ""},
    {"the stick steers the plane, button 1 fires", ""},
    {"left and right turn the spinner, button 1 fires, button 2 is the Super Zapper",
     "moving it left and right turns the spinner while a game runs (Escape lets the pointer go, a click takes "
     "it again), left button fires, right button is the Super Zapper"},
};

}  // namespace

const char* JoystickControls(int index) {
    return index >= 0 && index < kMachineCount ? kPointerControls[index].joystick : "";
}

const char* MouseControls(int index) {
    return index >= 0 && index < kMachineCount ? kPointerControls[index].mouse : "";
}

std::string DefaultKeys(int index) {
    const MachineDescription* machine = GetMachineDescription(index);
    if (!machine) return "";
    const SettingsDialogInfo& dialog = machine->settingsDialog;
    std::string keys;
    for (int i = 0; i < dialog.keyControlCount; ++i) {
        const KeyControlInfo& control = dialog.keyControls[i];
        const char* key = KeyNameForCode(machine->defaultKeys[control.slot]);
        if (i > 0) keys += ", ";
        keys += std::string(control.label) + " " + (key ? key : "?");
    }
    return keys;
}

std::string DefaultControlsText() {
    std::string text;
    for (int index = 0; index < kMachineCount; ++index) {
        text += std::string(GetMachineName(index)) + "\r\n  Keys: " + DefaultKeys(index) + "\r\n";
        text += std::string("  Joystick: ") + JoystickControls(index) + "\r\n";
        if (*MouseControls(index)) text += std::string("  Mouse: ") + MouseControls(index) + "\r\n";
    }
    return text;
}
