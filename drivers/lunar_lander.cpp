#include "drivers/lunar_lander.h"

#include <algorithm>

#include "drivers/machine_texts.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

// The cast is unchecked, so the handlers that use it may be listed only in tables run by a
// CLunarLander.
CLunarLander& Lander(const MemoryReadHandler& entry) { return *static_cast<CLunarLander*>(entry.machine); }
CLunarLander& Lander(const MemoryWriteHandler& entry) { return *static_cast<CLunarLander*>(entry.machine); }

uint32_t ReadInput(uint32_t address, const MemoryReadHandler& entry) {
    CLunarLander& machine = Lander(entry);
    machine.Memory()[address] = machine.OnInputRead(address);
    return machine.Memory()[address];
}

uint32_t ReadThrust(uint32_t address, const MemoryReadHandler& entry) {
    CLunarLander& machine = Lander(entry);
    machine.Memory()[address] = machine.OnThrustRead();
    return machine.Memory()[address];
}

void WriteVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CLunarLander& machine = Lander(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    // This board's busy flag is bit 6 of 0x0C00, not the Asteroids bit at 0x2002, which is why the
    // shared Asteroids start handler is not used.
    machine.StartVectorGenerator(0x0C00, 0x40);
}

void WriteLamps(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CLunarLander& machine = Lander(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnLamps(static_cast<uint8_t>(value));
}

void WriteSound(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CLunarLander& machine = Lander(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnSound(static_cast<uint8_t>(value));
}

// One input of 0x2400-0x2407: its source and the level of bit 7 while it is
// active (the coin and select inputs are active low).
struct LanderInput {
    CDvgBoard::InputPort port;
    bool activeHigh;
};

// OnInputRead indexes this by address - 0x2400, so the unconnected entries must stay to keep the
// later ones in place.
const LanderInput kInputs[] = {
    {{1, CDvgBoard::AltInput::PanelButton1}, true},   // 0x2400 start
    {{-1, CDvgBoard::AltInput::None}, true},          // 0x2401 not connected
    {{-1, CDvgBoard::AltInput::None}, true},          // 0x2402 not connected
    {{0, CDvgBoard::AltInput::PanelCoin}, false},     // 0x2403 coin
    {{2, CDvgBoard::AltInput::PanelButton2}, false},  // 0x2404 select
    {{6, CDvgBoard::AltInput::Joy1Button2}, true},    // 0x2405 abort
    {{4, CDvgBoard::AltInput::Joy1Right}, true},      // 0x2406 rotate right
    {{3, CDvgBoard::AltInput::Joy1Left}, true},       // 0x2407 rotate left
};

constexpr int kThrustKeySlot = 5;
constexpr int kThrustStep = 2;
// The floor applies to the sum of both thrust parts on return; each part can still fall to 0.
constexpr int kThrustMinimum = 10;

constexpr int kSlotThrust = 0;
constexpr int kSlotExplosion = 1;
constexpr int kSlotTone = 2;
// The thrust tone's SetVolume level for each level 0..7 of the latch.
constexpr int kThrustVolume[8] = {0, 200, 208, 216, 224, 232, 234, 255};

// A part of the thrust level moving towards `target` by one step, within 0..255.
int StepTowards(int value, int target) {
    // The limits let a target lie outside the range: with target 256 a value of 254 goes to 255
    // and stays there, and with target -1 a value of 1 goes to 0 and stays.
    if (value < target) return std::min(value + kThrustStep, 255);
    if (value > target) return std::max(value - kThrustStep, 0);
    return value;
}

// The 034569.02 image is loaded twice because the 6502 takes its interrupt and reset vectors from
// 0xFFFA-0xFFFF, the end of the copy at 0xF800. The null entry ends the list.
const RomImage kRomList[] = {
    {"034599.01", 0x4800, 2048},
    {"034598.01", 0x5000, 2048},
    {"034597.01", 0x5800, 2048},
    {"034572.02", 0x6000, 2048},
    {"034571.02", 0x6800, 2048},
    {"034570.02", 0x7000, 2048},
    {"034569.02", 0x7800, 2048},
    {"034569.02", 0xF800, 2048},
    {nullptr, 0, 0},
};

// The first numbers are the slots that kSlotThrust, kSlotExplosion and kSlotTone name; change them
// together.
const SampleSlot kSamples[] = {{0, 146}, {1, 162}, {2, 161}};

// There is no handler at 0x2000: the program sees the status byte as Reset
// and the self-test input leave it.
const MemoryReadHandler kReadTable[] = {
    {0x2400, 0x2407, &ReadInput, nullptr},
    {0x2800, 0x2803, &CDvgBoard::ReadSwitchPair, nullptr},
    {0x2C00, 0x2C00, &ReadThrust, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {0x3000, 0x3000, &WriteVectorStart, nullptr},
    {0x3200, 0x3200, &WriteLamps, nullptr},
    {0x3C00, 0x3C00, &WriteSound, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// Key slots link several places: defaultKeys is in slot order (coin, start, select, left, right,
// thrust, abort), while keyControls is in dialog order and names the slot beside each label.
// Renumbering a slot also means changing kInputs and kThrustKeySlot. The default switch byte 0xF0
// reads as 3, 3, 0, 0 at 0x2800-0x2803.
const MachineDescription kDescription = {
    .name = "Lunar Lander",
    .maker = "Atari",
    .year = "1979",
    .gameInfo = kLunarLanderGameInfo,
    .switchInfo = kLunarLanderSwitchInfo,
    .romList = kRomList,
    .machineAspect = 1024.0f / 850.0f,
    .displayDefaults = {0.8f, 0.8f, 0, -50, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 512,
    .config = {.recordSize = 300, .tailOffset = 8, .switchCount = 1, .keyOffset = 1, .keyCount = 7},
    .defaultSwitches = {0xF0, 0, 0},
    .defaultKeys = {'3', '1', '2', 'Z', 'X', 'V', 'C', 0},
    .standardPalette = GreyRampPalette(),
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 6048,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x2001,
            .clockInvertMask = 0xFF,
            .clockSetMask = 0,
            .selfTestOn = {0x2000, 0x00, 0x02},
            .selfTestOff = {0x2000, 0x02, 0x00},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = true,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = false,
            .screenWidth = 1024,
            .screenHeight = 768},
    .settingsDialog = {.title = "Lunar Lander Settings",
                       .bankCount = 1,
                       .banks = {{{"Dipswitch", 0, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Thrust", 5},
                                        {"Abort", 6},
                                        {"Start", 1},
                                        {"Select", 2},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CLunarLander::Describe() { return kDescription; }

CLunarLander::CLunarLander() : CDvgBoard(kDescription) {}

void CLunarLander::OnResetLatches() {
    uint8_t* memory = Memory();
    ForgetFrameWork();
    memory[0x2000] = 0x87;
    memory[0x2800] = 0;
    memory[0x2C00] = 0;
    // A cold start begins with the thrust at rest, the lamps' counters empty
    // and every sound stopped.
    m_thrustFromJoystick = 0;
    m_thrustFromKey = 0;
    m_lampCounters.fill(0);
    m_explosionPlaying = 0;
    m_toneLatch = 0;
    m_lastThrustLevel = 0;
}

void CLunarLander::OnVisitState(machine::CStateArchive& state) {
    CDvgBoard::OnVisitState(state);
    state.Value(m_thrustFromJoystick);
    state.Value(m_thrustFromKey);
    state.Value(m_lampCounters);
    state.Value(m_explosionPlaying);
    state.Value(m_toneLatch);
    state.Value(m_lastThrustLevel);
}

uint8_t CLunarLander::OnInputRead(uint32_t address) const {
    if (address == 0x2401 || address == 0x2402) return 0;
    const LanderInput& input = kInputs[address - 0x2400];
    const bool active = InputActive(input.port);
    // Bit 7 is set when the state matches the active level. An idle coin input (false, active low)
    // gives 0x80 and a held one 0x00; an idle start input gives 0x00.
    return active == input.activeHigh ? 0x80 : 0x00;
}

uint8_t CLunarLander::OnThrustRead() {
    const platform::JoystickState& joy = platform::MachineInput().joy[0];
    // A gamepad's right trigger is the thrust lever too; the further of the two counts.
    const int target = std::max((127 - joy.y) * 2, joy.rightTrigger.load());
    m_thrustFromJoystick = StepTowards(m_thrustFromJoystick, target);
    const bool keyDown = platform::MachineInput().KeyDown(KeyCode(kThrustKeySlot));
    m_thrustFromKey = StepTowards(m_thrustFromKey, keyDown ? 256 : -1);
    return static_cast<uint8_t>(std::clamp(m_thrustFromJoystick + m_thrustFromKey, kThrustMinimum, 255));
}

void CLunarLander::OnLamps(uint8_t value) {
    for (int bit = 0; bit < 4; ++bit) MissionLamp(bit, (value & (1 << bit)) != 0);
    const bool upperLit = (value & 0x10) == 0;
    SetPanelLamp(0, upperLit);
    SetPanelLamp(1, upperLit);
    // There is no comparison with the previous write, so each write with bit 5 set counts as a
    // pulse.
    if (value & 0x20) ClickCoinCounter();
}

// A mission lamp follows its bit only after three writes in a row agree.
// Bits 3, 2, 1 and 0 are the panel's mission lamps 2 to 5, top to bottom.
void CLunarLander::MissionLamp(int bit, bool set) {
    // The counter moves up and down and is not restarted by an opposite write, which only takes
    // back one step. From 0, the writes set, set, clear, set, set give 1, 2, 1, 2, 3, and the last
    // one lights the lamp. Holding it to 0..2 means a steady lamp changes on the third opposite
    // write.
    int& counter = m_lampCounters[bit];
    const int lamp = 5 - bit;
    if (set) {
        if (++counter > 2) {
            counter = 2;
            SetPanelLamp(lamp, true);
        }
    } else if (--counter < 0) {
        counter = 0;
        SetPanelLamp(lamp, false);
    }
}

// The sound latch, as the board decodes it: bits 0-2 are the noise level,
// bit 3 turns the noise from the thrust rumble into the explosion's hiss,
// and bits 4 and 5 sound the warning tones.
void CLunarLander::OnSound(uint8_t value) {
    SoundWarningTone((value & 0x30) != 0);
    const int level = value & 7;
    if (value & 0x08) {
        SoundExplosion(level);
    } else {
        SoundThrust(level);
    }
}

// The tone plays once for each run of writes that keep a tone bit set.
void CLunarLander::SoundWarningTone(bool on) {
    if (!on) {
        m_toneLatch = 0;
        return;
    }
    if (m_toneLatch) return;
    m_toneLatch = 1;
    sound::g_samplePlayer.Play(kSlotTone, false, false);
}

void CLunarLander::SoundExplosion(int level) {
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    if (m_lastThrustLevel != 0) {
        player.Stop(kSlotThrust);
        m_lastThrustLevel = 0;
    }
    if (!m_explosionPlaying) {
        m_explosionPlaying = 1;
        player.Play(kSlotExplosion, true, false);
    }
    player.SetVolume(kSlotExplosion, kThrustVolume[level]);
}

void CLunarLander::SoundThrust(int level) {
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    if (m_explosionPlaying) {
        player.Stop(kSlotExplosion);
        m_explosionPlaying = 0;
    }
    if (level == m_lastThrustLevel) return;
    player.Play(kSlotThrust, true, false);
    player.SetVolume(kSlotThrust, kThrustVolume[level]);
    m_lastThrustLevel = level;
}
