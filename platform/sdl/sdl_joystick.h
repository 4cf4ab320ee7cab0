// CSdlJoystickSource: the two joysticks of InputState, read through SDL2.
//
// Capture starts SDL's joystick and game controller subsystems on a thread
// of its own, opens the first two joysticks SDL lists and from then on turns
// SDL's events into InputState.
//
// A plain joystick (one SDL has no game controller mapping for) works as
// the Windows joystick service did: axis 0 and 1 are x and y, their signed
// positions moved to 0..65535 as the service's 16-bit positions and sent as
// OnJoystickMessage calls; buttons 0 and 1 are the two buttons; other axes,
// buttons and hats are ignored.
//
// A gamepad (a joystick SDL's game controller layer knows, through its
// built-in mapping database or SDL_GAMECONTROLLERCONFIG) is read by its
// standard positions instead: the left stick, or the d-pad, which wins
// while pressed, is x and y; the south button (A on most pads) is button 1,
// the east button (B) button 2; the right stick, the right trigger, start
// and back go to the pad's extras of InputState (SetGamepadExtras). Every
// stick and trigger axis first loses the dead zone of GamepadDeadZone():
// inside it the axis is at rest, outside it the remaining travel is spread
// over the whole range again.
//
// A joystick plugged in later takes the first free place (joystick 1 before
// 2); one pulled out returns to the centre, released, and its place becomes
// free. Release stops the thread and closes everything.
//
// The program keeps one for its whole run:
//     static platform::CSdlJoystickSource joysticks;
//     platform::CaptureJoysticks(&joysticks);   // main window creation
//     platform::ReleaseJoysticks();             // exit
//
// For tests, and for a program that runs SDL's event loop itself, the source
// can be used without its thread: CaptureHere() opens the joysticks on the
// calling thread and PumpEvents() handles whatever SDL has queued.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/input_state.h"

union SDL_Event;
struct _SDL_Joystick;
struct _SDL_GameController;

namespace platform {

class CSdlJoystickSource : public CJoystickSource {
public:
    ~CSdlJoystickSource() override;
    std::array<bool, 2> Capture() override;
    void Release() override;

    // The same without a thread of its own.
    std::array<bool, 2> CaptureHere();
    // Handles every queued SDL event; returns how many there were.
    int PumpEvents();
    // Turns one SDL event into joystick messages (ignores all others).
    void HandleEvent(const SDL_Event& event);

    // An axis value of SDL (-32768..32767) without the dead zone of
    // `percent`: 0 inside it, the rest of the travel spread over the range.
    static int PastDeadZone(int value, int percent);

private:
    struct Stick {
        _SDL_Joystick* handle = nullptr;
        _SDL_GameController* pad = nullptr;  // a gamepad: read by its standard positions
        int32_t instanceId = -1;
        unsigned x = 0x7FFF;
        unsigned y = 0x7FFF;
        unsigned buttons = 0;
    };

    bool Start();
    std::array<bool, 2> OpenFirstTwo();
    void Attach(int deviceIndex);
    void Detach(int32_t instanceId);
    int StickOf(int32_t instanceId) const;
    void SendPosition(int stick);
    void SendButtons(int stick, bool down);
    // Reads the whole pad and sends what it gives.
    void SendPad(int stick);
    void CloseAll();
    void Loop();

    std::array<Stick, 2> m_sticks;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    bool m_started = false;
};

}  // namespace platform
