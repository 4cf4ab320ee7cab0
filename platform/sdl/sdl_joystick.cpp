/*
 * Keeps up to two SDL devices open and turns their events into OnJoystickMessage calls and gamepad
 * extras. Capture runs a thread that starts SDL, opens the devices, answers the caller, loops
 * until m_running is cleared and then closes what it opened. HandleEvent does the dispatching,
 * whether the events come from that loop or from PumpEvents. The entries of m_sticks keep the last
 * known state, so each message can carry both axes and the buttons; an entry with a null handle is
 * free.
 */
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <future>

#include "platform/sdl/sdl_init.h"

namespace platform {

namespace {

constexpr uint32_t kJoystickSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
constexpr int kAxisFull = 32767;
constexpr int kPollMilliseconds = 4;

// SDL's −32768..32767 becomes the service's 0..65535.
unsigned Position16(int value) { return static_cast<unsigned>(std::clamp(value, -32768, 32767) + 32768); }

// A stick axis as InputState holds it: 0..255, 127 at rest.
int Position8(int value) { return value == 0 ? kJoystickCentre : static_cast<int>(Position16(value) >> 8); }

unsigned MoveMessage(int stick) { return stick == 0 ? kJoy1Move : kJoy2Move; }
unsigned ButtonMessage(int stick, bool down) {
    if (stick == 0) return down ? kJoy1ButtonDown : kJoy1ButtonUp;
    return down ? kJoy2ButtonDown : kJoy2ButtonUp;
}

}  // namespace

// A std::thread destroyed while still joinable ends the program, so the thread is joined here.
CSdlJoystickSource::~CSdlJoystickSource() { Release(); }

bool CSdlJoystickSource::Start() {
    // Each start takes one reference on the subsystems and CloseAll gives one back, so a repeated
    // start must not take another.
    if (m_started) return true;
    // No window of SDL's ever has the focus: keep the events coming.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_started = sdl::AcquireSubsystems(kJoystickSubsystems);
    return m_started;
}

std::array<bool, 2> CSdlJoystickSource::Capture() {
    // Assigning to m_thread while it is joinable would end the program, so an earlier capture is
    // stopped first.
    Release();
    std::promise<std::array<bool, 2>> captured;
    std::future<std::array<bool, 2>> answer = captured.get_future();
    // Set before the thread exists; otherwise Loop could still see the false left by Release and
    // return at once.
    m_running = true;
    m_thread = std::thread([this, promise = std::move(captured)]() mutable {
        // The answer goes out once the devices are open, so the caller blocked in get() waits for
        // the opening and not for the loop.
        promise.set_value(CaptureHere());
        if (m_started) Loop();
        CloseAll();
    });
    return answer.get();
}

std::array<bool, 2> CSdlJoystickSource::CaptureHere() {
    if (!Start()) return {false, false};
    return OpenFirstTwo();
}

void CSdlJoystickSource::Release() {
    m_running = false;
    // The join must come before CloseAll, because the thread uses m_sticks and m_started without a
    // lock until it ends. After CaptureHere there is no thread, and CloseAll here does the
    // closing.
    if (m_thread.joinable()) m_thread.join();
    CloseAll();
}

void CSdlJoystickSource::Loop() {
    while (m_running) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kPollMilliseconds)) {
            HandleEvent(event);
            PumpEvents();
        }
    }
}

int CSdlJoystickSource::PumpEvents() {
    if (!m_started) return 0;
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
        ++count;
    }
    return count;
}

std::array<bool, 2> CSdlJoystickSource::OpenFirstTwo() {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count && index < 2; ++index) Attach(index);
    return {m_sticks[0].handle != nullptr, m_sticks[1].handle != nullptr};
}

int CSdlJoystickSource::StickOf(int32_t instanceId) const {
    for (int i = 0; i < 2; ++i) {
        // The handle is tested too because a free entry holds id -1, which SDL also returns for an
        // invalid device index.
        if (m_sticks[i].handle && m_sticks[i].instanceId == instanceId) return i;
    }
    return -1;
}

void CSdlJoystickSource::Attach(int deviceIndex) {
    if (StickOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;  // already ours
    int free = -1;
    for (int i = 0; i < 2 && free < 0; ++i) {
        if (!m_sticks[i].handle) free = i;
    }
    if (free < 0) return;
    SDL_GameController* pad = SDL_IsGameController(deviceIndex) ? SDL_GameControllerOpen(deviceIndex) : nullptr;
    // A joystick obtained from a pad belongs to that pad, so Detach closes the pad alone and never
    // both.
    SDL_Joystick* handle = pad ? SDL_GameControllerGetJoystick(pad) : SDL_JoystickOpen(deviceIndex);
    if (!handle) return;
    Stick& stick = m_sticks[free];
    stick.handle = handle;
    stick.pad = pad;
    stick.instanceId = SDL_JoystickInstanceID(handle);
    SetJoystickPresent(free, true);
    if (pad) {
        SendPad(free);
        return;
    }
    stick.x = SDL_JoystickNumAxes(handle) > 0 ? Position16(SDL_JoystickGetAxis(handle, 0)) : 0x7FFF;
    stick.y = SDL_JoystickNumAxes(handle) > 1 ? Position16(SDL_JoystickGetAxis(handle, 1)) : 0x7FFF;
    stick.buttons = 0;
    if (SDL_JoystickGetButton(handle, 0)) stick.buttons |= kJoyButton1;
    if (SDL_JoystickGetButton(handle, 1)) stick.buttons |= kJoyButton2;
    SendPosition(free);
    SendButtons(free, stick.buttons != 0);
}

int CSdlJoystickSource::PastDeadZone(int value, int percent) {
    const int zone = kAxisFull * std::clamp(percent, 0, kMaxGamepadDeadZone) / 100;
    // SDL's -32768 has magnitude 32768; capping it makes both ends reach exactly 32767.
    const int magnitude = std::min(std::abs(value), kAxisFull);
    // This also protects the division below: past it, zone is less than kAxisFull. With a clamped
    // percent of 25, zone is 8191 and a value of 20000 gives 11809 * 32767 / 24576 = 15744.
    if (magnitude <= zone) return 0;
    const int spread = (magnitude - zone) * kAxisFull / (kAxisFull - zone);
    return value < 0 ? -spread : spread;
}

void CSdlJoystickSource::SendPad(int index) {
    Stick& stick = m_sticks[index];
    SDL_GameController* pad = stick.pad;
    const int deadZone = GamepadDeadZone();
    auto axis = [&](SDL_GameControllerAxis which) {
        return PastDeadZone(SDL_GameControllerGetAxis(pad, which), deadZone);
    };
    auto pressed = [&](SDL_GameControllerButton which) { return SDL_GameControllerGetButton(pad, which) != 0; };

    int x = axis(SDL_CONTROLLER_AXIS_LEFTX);
    int y = axis(SDL_CONTROLLER_AXIS_LEFTY);
    // Later assignments win, so right beats left and down beats up when both are pressed.
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = kAxisFull;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = kAxisFull;
    // At rest the service's centre, as a plain joystick reports it.
    stick.x = x == 0 ? 0x7FFF : Position16(x);
    stick.y = y == 0 ? 0x7FFF : Position16(y);
    const unsigned before = stick.buttons;
    stick.buttons = (pressed(SDL_CONTROLLER_BUTTON_A) ? kJoyButton1 : 0) |
                    (pressed(SDL_CONTROLLER_BUTTON_B) ? kJoyButton2 : 0);

    GamepadExtras extras;
    extras.gamepad = true;
    extras.rightX = Position8(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    extras.rightY = Position8(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    // Scales 0..32767 to 0..255, rounding down: 16384 gives 127.
    extras.rightTrigger = std::max(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0) * 255 / kAxisFull;
    extras.start = pressed(SDL_CONTROLLER_BUTTON_START);
    extras.back = pressed(SDL_CONTROLLER_BUTTON_BACK);
    SetGamepadExtras(index, extras);
    SendPosition(index);
    // The message is a press if any button is newly down, even when the other was let go in the
    // same reading; otherwise it is a release.
    if (stick.buttons != before) SendButtons(index, (stick.buttons & ~before) != 0);
}

void CSdlJoystickSource::Detach(int32_t instanceId) {
    const int index = StickOf(instanceId);
    if (index < 0) return;
    if (m_sticks[index].pad) {
        SDL_GameControllerClose(m_sticks[index].pad);
    } else {
        SDL_JoystickClose(m_sticks[index].handle);
    }
    // Clearing the entry frees it and keeps StickOf from matching late events of the closed
    // device.
    m_sticks[index] = Stick{};
    SetJoystickPresent(index, false);
}

void CSdlJoystickSource::CloseAll() {
    for (int i = 0; i < 2; ++i) {
        if (m_sticks[i].handle) Detach(m_sticks[i].instanceId);
    }
    if (m_started) {
        sdl::ReleaseSubsystems(kJoystickSubsystems);
        m_started = false;
    }
}

void CSdlJoystickSource::SendPosition(int stick) {
    const Stick& s = m_sticks[stick];
    // x fills the low 16 bits and y the high 16: x 0x7FFF with y 0xFFFF gives 0xFFFF7FFF.
    OnJoystickMessage(MoveMessage(stick), s.buttons, (s.x & 0xFFFF) | ((s.y & 0xFFFF) << 16));
}

void CSdlJoystickSource::SendButtons(int stick, bool down) {
    const Stick& s = m_sticks[stick];
    OnJoystickMessage(ButtonMessage(stick, down), s.buttons, (s.x & 0xFFFF) | ((s.y & 0xFFFF) << 16));
}

void CSdlJoystickSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_JOYDEVICEADDED:
        // Here SDL gives a device index, whereas the removal event gives an instance id.
        Attach(event.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        Detach(event.jdevice.which);
        break;
    case SDL_JOYAXISMOTION: {
        const int stick = StickOf(event.jaxis.which);
        // SDL reports a pad's raw joystick events as well; they are dropped because SendPad
        // handles pads.
        if (stick < 0 || m_sticks[stick].pad || event.jaxis.axis > 1) break;
        unsigned& axis = event.jaxis.axis == 0 ? m_sticks[stick].x : m_sticks[stick].y;
        axis = Position16(event.jaxis.value);
        SendPosition(stick);
        break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const int stick = StickOf(event.jbutton.which);
        if (stick < 0 || m_sticks[stick].pad || event.jbutton.button > 1) break;
        const unsigned bit = event.jbutton.button == 0 ? kJoyButton1 : kJoyButton2;
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        if (down) m_sticks[stick].buttons |= bit;
        else m_sticks[stick].buttons &= ~bit;
        SendButtons(stick, down);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // The three share the place of the instance id.
        const int stick = StickOf(event.cbutton.which);
        // The event only signals a change; SendPad reads the pad's current state afresh.
        if (stick >= 0 && m_sticks[stick].pad) SendPad(stick);
        break;
    }
    default:
        break;
    }
}

}  // namespace platform
