// InputState: the one record the drivers read their controls from.
//
// The interface thread keeps it current: key presses of the main window
// (SetKey, indexed by Windows virtual-key code), the mouse, and the two
// joysticks (OnJoystickMessage, fed by a joystick source such as the SDL2
// one in platform/sdl/). The emulation thread reads it from inside 6502
// port reads. Every field is an atomic 32-bit value written whole, so a
// reader sees at worst a value one message old.
//
// Joystick positions are 0..255 (the high byte of a 16-bit position,
// 127 = centre); the digital directions have a dead zone of 107..147
// inclusive. `present` says whether a joystick is plugged in and captured;
// a joystick that is absent or pulled out reads centred and released.
//
// The live keyboard (SetLiveKey / LiveKeyDown) is a second key table that
// follows the physical keys only while our window has the keyboard: the
// shell clears it when the window loses the focus. The Red Baron driver
// reads its fire and start keys from it at the moment of the port read.
// keyDown, by contrast, keeps a key held during a focus change down until
// its key-up arrives.
//
// mouseTurn counts the spinner steps the mouse has turned since the program
// started (TurnWithMouse; positive to the right). It only grows or shrinks:
// a driver remembers how much of it it has taken up and takes the rest a
// few steps per port read, so every step arrives whatever the read rate.
//
// A joystick that is a gamepad (a game controller SDL knows the buttons of)
// also has the rest of the pad: the right stick (rightX, rightY, 0..255 with
// 127 the centre), the right trigger (0 released .. 255 fully pulled) and
// the start and back buttons. The gamepad source takes its dead zone off
// every axis before the values arrive here (SetGamepadDeadZone).
//
// The machine's view (MachineInput, MachineLiveKeyDown): what the drivers
// read. Normally that is the live record itself. While a demo records or
// plays back, the emulation loop latches it (LatchMachineInput): the
// drivers then read a copy that the loop sets only between two interrupt
// slices, from the live record or from the demo, so a slice sees the same
// inputs from its first cycle to its last whatever the interface thread
// does meanwhile.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

constexpr int kKeyCount = 256;
constexpr int kJoystickCentre = 127;
constexpr int kJoystickLowThreshold = 107;    // below: left / up
constexpr int kJoystickHighThreshold = 147;   // above: right / down

// The joystick messages, numbered as the multimedia joystick service does.
constexpr unsigned kJoy1Move = 0x3A0;
constexpr unsigned kJoy2Move = 0x3A1;
constexpr unsigned kJoy1ZMove = 0x3A2;
constexpr unsigned kJoy2ZMove = 0x3A3;
constexpr unsigned kJoy1ButtonDown = 0x3B5;
constexpr unsigned kJoy2ButtonDown = 0x3B6;
constexpr unsigned kJoy1ButtonUp = 0x3B7;
constexpr unsigned kJoy2ButtonUp = 0x3B8;
// Button bits of a message's button state.
constexpr unsigned kJoyButton1 = 0x0001;
constexpr unsigned kJoyButton2 = 0x0002;
// The 16-bit position of a joystick at rest (both axes packed: x low, y high).
constexpr unsigned kJoyCentrePosition = 0x7FFF7FFFu;
// The gamepad dead zone, in percent of a full deflection.
constexpr int kDefaultGamepadDeadZone = 20;
constexpr int kMaxGamepadDeadZone = 90;

struct JoystickState {
    std::atomic<int32_t> x{kJoystickCentre};
    std::atomic<int32_t> y{kJoystickCentre};
    std::atomic<int32_t> left{0};
    std::atomic<int32_t> up{0};
    std::atomic<int32_t> right{0};
    std::atomic<int32_t> down{0};
    std::atomic<int32_t> button1{0};
    std::atomic<int32_t> button2{0};
    std::atomic<int32_t> present{0};
    // Gamepads only.
    std::atomic<int32_t> gamepad{0};
    std::atomic<int32_t> rightX{kJoystickCentre};
    std::atomic<int32_t> rightY{kJoystickCentre};
    std::atomic<int32_t> rightTrigger{0};
    std::atomic<int32_t> start{0};
    std::atomic<int32_t> back{0};

    // Back to the constructed state: centred, released, not present.
    void Reset();
};

struct InputState {
    std::array<JoystickState, 2> joy;
    std::atomic<int32_t> mouseX{0};
    std::atomic<int32_t> mouseY{0};
    std::atomic<int32_t> mouseLeft{0};
    std::atomic<int32_t> mouseRight{0};
    std::atomic<int32_t> mouseTurn{0};
    std::array<std::atomic<int32_t>, kKeyCount> keyDown{};

    // Whether the key with this virtual-key code is down (false above 255).
    bool KeyDown(int virtualKey) const;
    // Back to the constructed state (tests).
    void Reset();
};

// The one record of the program.
extern InputState g_inputState;

// Stores `down` for codes 0..255; larger (and negative) codes are ignored.
void SetKey(int virtualKey, bool down);

// A message from a joystick source: moves (position = x in the low 16 bits,
// y in the high 16 bits) and button changes (buttons = kJoyButton1/2 bits of
// the state after the change). Z-axis and other messages are ignored.
void OnJoystickMessage(unsigned message, unsigned buttons, unsigned position);

// Adds spinner steps turned with the mouse to mouseTurn (negative: left).
void TurnWithMouse(int steps);

// The extras of a gamepad in joystick place `index` (0 or 1): whether it is
// a gamepad at all, its right stick and trigger (already past the dead
// zone), and its start and back buttons.
struct GamepadExtras {
    bool gamepad = false;
    int rightX = kJoystickCentre;
    int rightY = kJoystickCentre;
    int rightTrigger = 0;
    bool start = false;
    bool back = false;
};
void SetGamepadExtras(int index, const GamepadExtras& extras);

// Whether the start (back) button of a gamepad in either place is down:
// the machines' start and coin.
bool GamepadStartHeld();
bool GamepadBackHeld();

// The dead zone gamepad sources take off their axes, in percent of a full
// deflection (0..90; the current machine's setting).
void SetGamepadDeadZone(int percent);
int GamepadDeadZone();

// Where joystick messages come from.
class CJoystickSource {
public:
    virtual ~CJoystickSource() = default;
    // Starts delivering OnJoystickMessage calls. Tells which of the two
    // joysticks could be captured now; later plugging and pulling is
    // reported through SetJoystickPresent.
    virtual std::array<bool, 2> Capture() = 0;
    virtual void Release() = 0;
};

// Sets both joysticks present, captures them from `source` (none: both
// absent) and clears present for each one that could not be captured.
void CaptureJoysticks(CJoystickSource* source);
// Stops the source given to CaptureJoysticks.
void ReleaseJoysticks();
// A joystick plugged in (present) or pulled out (centred, released, absent).
void SetJoystickPresent(int index, bool present);

// The live keyboard state of our own window.
void SetLiveKey(int virtualKey, bool down);
void ClearLiveKeys();
bool LiveKeyDown(int virtualKey);

// The copy the drivers read while latched.
struct LatchedInput {
    InputState input;
    std::array<std::atomic<int32_t>, kKeyCount> liveKeys{};

    void Reset();
};

// Latching on makes the drivers read LatchedMachineInput(); off, the live
// record again.
void LatchMachineInput(bool latched);
bool MachineInputLatched();
LatchedInput& LatchedMachineInput();
const InputState& MachineInput();
bool MachineLiveKeyDown(int virtualKey);

}  // namespace platform
