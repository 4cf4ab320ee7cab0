/*
 * Keeps the current state of keys, mouse and two joysticks in global storage that input handlers
 * write and the machine reads. Setters always write the live state. Readers going through
 * MachineInput or MachineLiveKeyDown get either that state or a separate latched copy, depending
 * on one flag. Indexes and key codes from callers are range-checked, so out-of-range writes are
 * dropped and such keys read as up.
 */
#include "platform/input_state.h"

#include <algorithm>

namespace platform {

InputState g_inputState;

namespace {

// Borrowed, not owned: the source must stay alive from CaptureJoysticks until ReleaseJoysticks.
CJoystickSource* g_joystickSource = nullptr;
std::atomic<int> g_gamepadDeadZone{kDefaultGamepadDeadZone};
std::array<std::atomic<int32_t>, kKeyCount> g_liveKeys{};
LatchedInput g_latched;
std::atomic<bool> g_isLatched{false};

bool IsKeyCode(int virtualKey) { return virtualKey >= 0 && virtualKey < kKeyCount; }

// The joystick a message is about, or -1 for a message not about one.
int JoystickOfMove(unsigned message) {
    if (message == kJoy1Move) return 0;
    if (message == kJoy2Move) return 1;
    return -1;
}

int JoystickOfButton(unsigned message) {
    if (message == kJoy1ButtonDown || message == kJoy1ButtonUp) return 0;
    if (message == kJoy2ButtonDown || message == kJoy2ButtonUp) return 1;
    return -1;
}

// Each axis is the high byte of its 16-bit half of position, x in the low half and y in the high.
// For example, 0x40FFC000 gives x = 0xC0 (192) and y = 0x40 (64). The comparisons are strict, so a
// value equal to a threshold presses neither direction.
void MoveJoystick(JoystickState& joy, unsigned position) {
    const int x = static_cast<int>((position >> 8) & 0xFF);
    const int y = static_cast<int>((position >> 24) & 0xFF);
    joy.x = x;
    joy.y = y;
    joy.left = x < kJoystickLowThreshold ? 1 : 0;
    joy.right = x > kJoystickHighThreshold ? 1 : 0;
    joy.up = y < kJoystickLowThreshold ? 1 : 0;
    joy.down = y > kJoystickHighThreshold ? 1 : 0;
}

}  // namespace

void JoystickState::Reset() {
    x = kJoystickCentre;
    y = kJoystickCentre;
    left = 0;
    up = 0;
    right = 0;
    down = 0;
    button1 = 0;
    button2 = 0;
    present = 0;
    gamepad = 0;
    rightX = kJoystickCentre;
    rightY = kJoystickCentre;
    rightTrigger = 0;
    start = 0;
    back = 0;
}

bool InputState::KeyDown(int virtualKey) const {
    return IsKeyCode(virtualKey) && keyDown[virtualKey].load() != 0;
}

// This also clears each joystick's present flag, but leaves the separate live key table alone;
// ClearLiveKeys empties that.
void InputState::Reset() {
    for (JoystickState& j : joy) j.Reset();
    mouseX = 0;
    mouseY = 0;
    mouseLeft = 0;
    mouseRight = 0;
    mouseTurn = 0;
    for (auto& k : keyDown) k = 0;
}

void SetKey(int virtualKey, bool down) {
    if (IsKeyCode(virtualKey)) g_inputState.keyDown[virtualKey] = down ? 1 : 0;
}

void OnJoystickMessage(unsigned message, unsigned buttons, unsigned position) {
    if (int index = JoystickOfMove(message); index >= 0) {
        MoveJoystick(g_inputState.joy[index], position);
        return;
    }
    if (int index = JoystickOfButton(message); index >= 0) {
        JoystickState& joy = g_inputState.joy[index];
        // Both buttons are taken from the mask on every button message, down or up, so one message
        // corrects both. The stored value is the masked bit itself; test it for nonzero, not for
        // 1.
        joy.button1 = static_cast<int32_t>(buttons & kJoyButton1);
        joy.button2 = static_cast<int32_t>(buttons & kJoyButton2);
    }
}

void TurnWithMouse(int steps) {
    // Wraps around rather than overflowing; readers take differences.
    const auto turned = static_cast<uint32_t>(g_inputState.mouseTurn.load()) + static_cast<uint32_t>(steps);
    // From 2147483647 one step gives -2147483648, and the unsigned difference between the two is
    // still 1.
    g_inputState.mouseTurn = static_cast<int32_t>(turned);
}

void SetGamepadExtras(int index, const GamepadExtras& extras) {
    if (index < 0 || index > 1) return;
    JoystickState& joy = g_inputState.joy[index];
    joy.gamepad = extras.gamepad ? 1 : 0;
    joy.rightX = extras.rightX;
    joy.rightY = extras.rightY;
    joy.rightTrigger = extras.rightTrigger;
    joy.start = extras.start ? 1 : 0;
    joy.back = extras.back ? 1 : 0;
}

bool GamepadStartHeld() { return MachineInput().joy[0].start || MachineInput().joy[1].start; }

bool GamepadBackHeld() { return MachineInput().joy[0].back || MachineInput().joy[1].back; }

void SetGamepadDeadZone(int percent) { g_gamepadDeadZone = std::clamp(percent, 0, kMaxGamepadDeadZone); }

int GamepadDeadZone() { return g_gamepadDeadZone.load(); }

void CaptureJoysticks(CJoystickSource* source) {
    for (JoystickState& joy : g_inputState.joy) joy.present = 1;
    g_joystickSource = source;
    std::array<bool, 2> captured{false, false};
    if (source) captured = source->Capture();
    // This loop only clears flags, so a joystick marked absent while Capture ran stays absent.
    // With a null source both end up absent.
    for (int i = 0; i < 2; ++i) {
        if (!captured[i]) g_inputState.joy[i].present = 0;
    }
}

void ReleaseJoysticks() {
    if (g_joystickSource) g_joystickSource->Release();
    g_joystickSource = nullptr;
}

void SetJoystickPresent(int index, bool present) {
    if (index < 0 || index > 1) return;
    JoystickState& joy = g_inputState.joy[index];
    if (!present) {
        // A joystick pulled out lets go of everything it held.
        OnJoystickMessage(index == 0 ? kJoy1Move : kJoy2Move, 0, kJoyCentrePosition);
        // A button message with an empty mask clears both buttons, so one is enough.
        OnJoystickMessage(index == 0 ? kJoy1ButtonUp : kJoy2ButtonUp, 0, kJoyCentrePosition);
    }
    if (!present) SetGamepadExtras(index, GamepadExtras{});
    joy.present = present ? 1 : 0;
}

void SetLiveKey(int virtualKey, bool down) {
    if (IsKeyCode(virtualKey)) g_liveKeys[virtualKey] = down ? 1 : 0;
}

void ClearLiveKeys() {
    for (auto& k : g_liveKeys) k = 0;
}

bool LiveKeyDown(int virtualKey) {
    return IsKeyCode(virtualKey) && g_liveKeys[virtualKey].load() != 0;
}

void LatchedInput::Reset() {
    input.Reset();
    for (auto& k : liveKeys) k = 0;
}

// Flips the flag only and copies nothing: fill the copy through LatchedMachineInput before turning
// it on.
void LatchMachineInput(bool latched) { g_isLatched = latched; }

bool MachineInputLatched() { return g_isLatched.load(); }

LatchedInput& LatchedMachineInput() { return g_latched; }

// The choice is made at the call; a reference kept across a change of the flag still points at the
// earlier state.
const InputState& MachineInput() { return g_isLatched.load() ? g_latched.input : g_inputState; }

bool MachineLiveKeyDown(int virtualKey) {
    if (!g_isLatched.load()) return LiveKeyDown(virtualKey);
    return IsKeyCode(virtualKey) && g_latched.liveKeys[virtualKey].load() != 0;
}

}  // namespace platform
