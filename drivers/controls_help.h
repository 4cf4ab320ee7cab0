// The default controls of the six machines as text, for the Help text and
// the README: each machine's keys (from its description's key controls and
// default key codes, named as the settings dialog names them) and what the
// joystick, the gamepad and the mouse do on it.
#pragma once

#include <string>

// One paragraph per machine, lines ending in "\r\n", in registry order:
//   "Asteroids" line, then "  Keys: Rotate Left Z, ...", then
//   "  Joystick: ...", "  Gamepad: ..." (and "  Mouse: ..." where the
//   mouse plays).
std::string DefaultControlsText();

// The default keys of the machine of `index` (registry order), as
// "Rotate Left Z, Rotate Right X, ..." in the settings dialog's order.
std::string DefaultKeys(int index);
// What the joystick does on it, or "".
const char* JoystickControls(int index);
// What a gamepad does on it (its Start and Back included), or "".
std::string GamepadControls(int index);
// What the mouse does on it, or "" where it plays no part.
const char* MouseControls(int index);

// The emulator's own keys, held rather than pressed, which no machine uses
// by default.
struct EmulatorKey {
    int code;          // Windows virtual-key code
    const char* name;  // the menu item's name
    const char* what;
};
constexpr int kFastForwardKey = 0x09;  // TAB
constexpr int kRewindKey = 0x08;       // BACKSPACE
constexpr EmulatorKey kEmulatorKeys[] = {
    {kFastForwardKey, "Fast Forward", "while held, the machine runs as fast as the host allows, without sound"},
    {kRewindKey, "Rewind",
     "while held, the game runs backwards as fast as it was played, up to a minute back, without sound; "
     "let go and it plays on from there"},
};
// One line per key: "  TAB: Fast Forward: while held, ...\r\n".
std::string EmulatorKeysText();
