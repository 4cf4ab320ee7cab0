// Recording and playing back demos inside the emulation loop.
//
// A demo starts with a cold start of the machine. While it records, the
// loop takes the inputs at the start of every slice, writes them to the
// demo and latches them for the drivers (platform::LatchMachineInput), so
// the slice reads exactly what was written. While it plays, the latched
// inputs come from the demo instead, with the demo's switches, self-test
// setting, key codes and random seed; the user's own settings come back
// when it ends.
#include <cstring>
#include <string>

#include "machine/control_panel.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/input_state.h"

namespace {

// A key byte of DemoInput has one bit per slot, so more than 8 slots would not fit the demo's
// format.
constexpr int kKeySlots = 8;

uint8_t JoystickFlags(const platform::JoystickState& joy) {
    uint8_t flags = 0;
    if (joy.left) flags |= machine::kDemoJoyLeft;
    if (joy.up) flags |= machine::kDemoJoyUp;
    if (joy.right) flags |= machine::kDemoJoyRight;
    if (joy.down) flags |= machine::kDemoJoyDown;
    if (joy.button1) flags |= machine::kDemoJoyButton1;
    if (joy.button2) flags |= machine::kDemoJoyButton2;
    if (joy.start) flags |= machine::kDemoJoyStart;
    if (joy.back) flags |= machine::kDemoJoyBack;
    return flags;
}

// The inverse of PutJoystick. y is taken from the byte after x, and right y and the trigger from
// the two after rightByte, so the order of DemoInputByte matters: joystick 1 uses bytes 2 and 3,
// flags 4, and 12 to 14. The gamepad flag is passed in because it lives in the pointer byte.
// Presence is not recorded, so the stick counts as present.
void SetJoystick(platform::JoystickState& joy, const machine::DemoInput& input, int xByte, int flagsByte,
                 int rightByte, bool gamepad) {
    const uint8_t flags = input[flagsByte];
    joy.x = input[xByte];
    joy.y = input[xByte + 1];
    joy.left = (flags & machine::kDemoJoyLeft) ? 1 : 0;
    joy.up = (flags & machine::kDemoJoyUp) ? 1 : 0;
    joy.right = (flags & machine::kDemoJoyRight) ? 1 : 0;
    joy.down = (flags & machine::kDemoJoyDown) ? 1 : 0;
    joy.button1 = (flags & machine::kDemoJoyButton1) ? 1 : 0;
    joy.button2 = (flags & machine::kDemoJoyButton2) ? 1 : 0;
    joy.start = (flags & machine::kDemoJoyStart) ? 1 : 0;
    joy.back = (flags & machine::kDemoJoyBack) ? 1 : 0;
    joy.present = 1;
    joy.gamepad = gamepad ? 1 : 0;
    joy.rightX = input[rightByte];
    joy.rightY = input[rightByte + 1];
    joy.rightTrigger = input[rightByte + 2];
}

// Positions are narrowed to one byte. The gamepad bit is not written here but by LiveDemoInput,
// into the pointer byte.
void PutJoystick(const platform::JoystickState& joy, machine::DemoInput& input, int xByte, int flagsByte,
                 int rightByte) {
    input[xByte] = static_cast<uint8_t>(joy.x.load());
    input[xByte + 1] = static_cast<uint8_t>(joy.y.load());
    input[flagsByte] = JoystickFlags(joy);
    input[rightByte] = static_cast<uint8_t>(joy.rightX.load());
    input[rightByte + 1] = static_cast<uint8_t>(joy.rightY.load());
    input[rightByte + 2] = static_cast<uint8_t>(joy.rightTrigger.load());
}

}  // namespace

// ---- requests from the interface thread -----------------------------------------

void CMachine::RequestDemoRecording(std::unique_ptr<machine::CDemoWriter> writer) {
    // The mutex covers the two pending pointers, of which at most one is set: a new request
    // replaces one not yet served. The request value is posted after the pointer, so
    // ServeDemoRequest finds the writer in place when it sees the start.
    std::lock_guard lock(m_demoMutex);
    m_pendingWriter = std::move(writer);
    m_pendingReader.reset();
    m_demoRequest = kDemoStartRequest;
}

void CMachine::RequestDemoPlayback(std::unique_ptr<machine::CDemoReader> reader) {
    std::lock_guard lock(m_demoMutex);
    m_pendingReader = std::move(reader);
    m_pendingWriter.reset();
    m_demoRequest = kDemoStartRequest;
}

// Needs no lock, as it touches no pending pointer. A start not yet served is replaced by the stop
// and does not begin.
void CMachine::RequestDemoStop() { m_demoRequest = kDemoStopRequest; }

// Gives a copy taken under m_textMutex, so the caller can compare or store it without holding the
// lock.
std::vector<uint32_t> CMachine::RomChecksums() const {
    std::lock_guard lock(m_textMutex);
    return m_romChecksums;
}

// The checksums must agree in number and order as well as in value. error is set only when the
// answer is false.
bool CMachine::DemoFits(const machine::DemoHeader& header, std::string& error) const {
    if (header.machineName != m_name) {
        error = "This demo was recorded on " + header.machineName + ", not on " + m_name + ".";
        return false;
    }
    if (header.romChecksums != RomChecksums()) {
        error = std::string("This demo was recorded with another ROM set of ") + m_name +
                " and can't be played with this one.";
        return false;
    }
    return true;
}

// While the inputs are latched the answer comes from the bits ApplyDemoInput stored, so a recorded
// or played slice sees the demo's panel and not the mouse. Otherwise the real panel is asked, and
// without one nothing is held.
bool CMachine::PanelHeld(PanelControl control) const {
    if (platform::MachineInputLatched()) {
        const int bits = m_latchedPanel.load();
        switch (control) {
            case PanelControl::Coin: return (bits & machine::kDemoPanelCoin) != 0;
            case PanelControl::Button1: return (bits & machine::kDemoPanelButton1) != 0;
            case PanelControl::Button2: return (bits & machine::kDemoPanelButton2) != 0;
        }
        return false;
    }
    if (!m_controlPanel) return false;
    switch (control) {
        case PanelControl::Coin: return m_controlPanel->CoinHeld();
        case PanelControl::Button1: return m_controlPanel->Button1Held();
        case PanelControl::Button2: return m_controlPanel->Button2Held();
    }
    return false;
}

// ---- the emulation thread's side ------------------------------------------------------

void CMachine::ServeDemoRequest() {
    // The exchange takes and clears the request in one step, so one posted meanwhile waits for the
    // next call instead of being lost. EndDemo runs before a start too: a running recording is
    // closed, and a playback gives the user's settings back before StartDemo saves them again.
    const int request = m_demoRequest.exchange(kDemoNoRequest);
    if (request == kDemoNoRequest) return;
    EndDemo();
    if (request == kDemoStartRequest) StartDemo();
}

void CMachine::StartDemo() {
    std::unique_ptr<machine::CDemoWriter> writer;
    std::unique_ptr<machine::CDemoReader> reader;
    {
        // Ownership moves to the locals under the lock, which is released before the cold start
        // and the warnings, so the interface thread is not held up by them.
        std::lock_guard lock(m_demoMutex);
        writer = std::move(m_pendingWriter);
        reader = std::move(m_pendingReader);
    }
    if (!reader && !writer) return;
    std::string error;
    // Checked before anything is latched or restarted, so a demo that does not fit leaves the
    // running game alone.
    if (reader && !DemoFits(reader->Header(), error)) {
        platform::ShowWarning(error);
        return;
    }
    // Latched from before the cold start on, so that what the drivers take
    // of the inputs at the cold start (the mouse's turns so far) is the
    // demo's too.
    m_demoMouseTurnBase = static_cast<uint32_t>(platform::g_inputState.mouseTurn.load());
    platform::LatchedMachineInput().Reset();
    platform::LatchedMachineInput().input.mouseTurn = static_cast<int32_t>(m_demoMouseTurnBase);
    m_latchedPanel = 0;
    // Switched on after the latched values are set, so that no read gets leftovers of an earlier
    // demo.
    platform::LatchMachineInput(true);
    if (reader) {
        const machine::DemoHeader& header = reader->Header();
        ColdStart(&header.seed);
        for (int bank = 0; bank < 3; ++bank) m_userSwitches[bank] = SwitchBank(bank);
        for (int slot = 0; slot < kKeySlots; ++slot) m_userKeys[slot] = KeyCode(slot);
        m_userSelfTest = m_selfTest;
        for (int bank = 0; bank < 3; ++bank) SetSwitchBank(bank, header.switches[bank]);
        for (int slot = 0; slot < kKeySlots; ++slot) SetKeyCode(slot, header.keyCodes[slot]);
        m_selfTest = header.selfTest;
        ApplySelfTestInput();
        m_demoReader = std::move(reader);
        m_demoStartTimeline = m_timelineSlice;
        m_demoActivity = static_cast<int>(DemoActivity::Playing);
    } else {
        // The header is filled after the cold start, when m_randomSeed is the seed of this run.
        ColdStart(nullptr);
        machine::DemoHeader header;
        header.machineName = m_name;
        header.seed = m_randomSeed;
        for (int bank = 0; bank < 3; ++bank) header.switches[bank] = SwitchBank(bank);
        header.selfTest = static_cast<uint8_t>(m_selfTest != 0);
        for (int slot = 0; slot < kKeySlots; ++slot) header.keyCodes[slot] = KeyCode(slot);
        header.romChecksums = RomChecksums();
        // EndDemo is not called on this path, so the latch is undone here. The machine has already
        // restarted and goes on with live inputs.
        if (!writer->Begin(header)) {
            platform::LatchMachineInput(false);
            platform::ShowWarning("Can't write demo file " + writer->Path());
            return;
        }
        m_demoWriter = std::move(writer);
        m_demoActivity = static_cast<int>(DemoActivity::Recording);
    }
}

// Works with no demo running as well, when it merely clears the latch and the activity. A playback
// has overwritten the switches, key codes and self-test setting, so the values StartDemo saved are
// put back; a recording needs no such step.
void CMachine::EndDemo() {
    if (m_demoWriter) {
        if (!m_demoWriter->Finish()) platform::ShowWarning("Can't write demo file " + m_demoWriter->Path());
        m_demoWriter.reset();
    }
    if (m_demoReader) {
        for (int bank = 0; bank < 3; ++bank) SetSwitchBank(bank, m_userSwitches[bank]);
        for (int slot = 0; slot < kKeySlots; ++slot) SetKeyCode(slot, m_userKeys[slot]);
        if (m_selfTest != m_userSelfTest) {
            m_selfTest = m_userSelfTest;
            ApplySelfTestInput();
        }
        m_demoReader.reset();
    }
    platform::LatchMachineInput(false);
    m_demoActivity = static_cast<int>(DemoActivity::None);
}

// Must run before the drivers read the slice's inputs. A recorded slice is applied from the same
// bytes that were written, so narrowing values to bytes affects the recording and its playback
// alike. On playback the switch banks are set for each slice, since they may have been changed
// while the demo was recorded.
void CMachine::LatchDemoInputs() {
    if (m_demoWriter) {
        const machine::DemoInput input = LiveDemoInput();
        m_demoWriter->Record(input);
        ApplyDemoInput(input);
    } else if (m_demoReader) {
        machine::DemoInput input;
        if (m_demoReader->Next(input)) {
            for (int bank = 0; bank < 3; ++bank) SetSwitchBank(bank, input[machine::kDemoSwitches1 + bank]);
            ApplyDemoInput(input);
        } else {
            EndDemo();  // the played demo is over; the game goes on from here
        }
    }
}

// Keys are stored by slot, not by code, which is why the header has to carry the key codes.
machine::DemoInput CMachine::LiveDemoInput() const {
    const platform::InputState& live = platform::g_inputState;
    machine::DemoInput input{};
    for (int slot = 0; slot < kKeySlots; ++slot) {
        if (live.KeyDown(KeyCode(slot))) input[machine::kDemoKeys] |= static_cast<uint8_t>(1u << slot);
        if (platform::LiveKeyDown(KeyCode(slot))) input[machine::kDemoLiveKeys] |= static_cast<uint8_t>(1u << slot);
    }
    PutJoystick(live.joy[0], input, machine::kDemoJoy1X, machine::kDemoJoy1Flags, machine::kDemoJoy1RightX);
    PutJoystick(live.joy[1], input, machine::kDemoJoy2X, machine::kDemoJoy2Flags, machine::kDemoJoy2RightX);
    uint8_t pointer = 0;
    if (live.joy[0].gamepad) pointer |= machine::kDemoJoy1Gamepad;
    if (live.joy[1].gamepad) pointer |= machine::kDemoJoy2Gamepad;
    if (live.mouseLeft) pointer |= machine::kDemoMouseLeft;
    if (live.mouseRight) pointer |= machine::kDemoMouseRight;
    // Without a panel its three bits stay clear.
    if (m_controlPanel && m_controlPanel->CoinHeld()) pointer |= machine::kDemoPanelCoin;
    if (m_controlPanel && m_controlPanel->Button1Held()) pointer |= machine::kDemoPanelButton1;
    if (m_controlPanel && m_controlPanel->Button2Held()) pointer |= machine::kDemoPanelButton2;
    input[machine::kDemoPointer] = pointer;
    for (int bank = 0; bank < 3; ++bank) input[machine::kDemoSwitches1 + bank] = SwitchBank(bank);
    // Mouse turns are kept relative to the start of the demo, in unsigned arithmetic so that
    // turning back wraps: base 1000 and live 997 give 0xFFFFFFFD, and a playback whose base is 500
    // adds that to get 497.
    const uint32_t turned = static_cast<uint32_t>(live.mouseTurn.load()) - m_demoMouseTurnBase;
    for (int i = 0; i < 4; ++i) input[machine::kDemoMouseTurn + i] = static_cast<uint8_t>(turned >> (8 * i));
    return input;
}

void CMachine::ApplyDemoInput(const machine::DemoInput& input) {
    platform::LatchedInput& latched = platform::LatchedMachineInput();
    // Clearing everything first releases keys held in the slice before. The slot loop below only
    // sets keys, so two slots sharing a key code do not cancel each other.
    for (int code = 0; code < platform::kKeyCount; ++code) {
        latched.input.keyDown[code] = 0;
        latched.liveKeys[code] = 0;
    }
    for (int slot = 0; slot < kKeySlots; ++slot) {
        if (input[machine::kDemoKeys] & (1u << slot)) latched.input.keyDown[KeyCode(slot)] = 1;
        if (input[machine::kDemoLiveKeys] & (1u << slot)) latched.liveKeys[KeyCode(slot)] = 1;
    }
    const uint8_t pointer = input[machine::kDemoPointer];
    SetJoystick(latched.input.joy[0], input, machine::kDemoJoy1X, machine::kDemoJoy1Flags, machine::kDemoJoy1RightX,
                (pointer & machine::kDemoJoy1Gamepad) != 0);
    SetJoystick(latched.input.joy[1], input, machine::kDemoJoy2X, machine::kDemoJoy2Flags, machine::kDemoJoy2RightX,
                (pointer & machine::kDemoJoy2Gamepad) != 0);
    uint32_t turned = 0;
    for (int i = 0; i < 4; ++i) turned |= static_cast<uint32_t>(input[machine::kDemoMouseTurn + i]) << (8 * i);
    latched.input.mouseTurn = static_cast<int32_t>(m_demoMouseTurnBase + turned);
    latched.input.mouseLeft = (pointer & machine::kDemoMouseLeft) ? 1 : 0;
    latched.input.mouseRight = (pointer & machine::kDemoMouseRight) ? 1 : 0;
    // Mouse and gamepad bits are dropped: a pointer byte of 0x25 (mouse left, coin, joystick 1 a
    // gamepad) leaves 0x04, which PanelHeld reads as the coin switch.
    m_latchedPanel = pointer & (machine::kDemoPanelCoin | machine::kDemoPanelButton1 | machine::kDemoPanelButton2);
}
