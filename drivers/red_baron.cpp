/*
 * Ties the Red Baron board to the shared analog vector board: constant tables describe its ROMs,
 * ports, switches and keys, and static handlers turn port accesses into calls on the machine found
 * through the table entry. Reads of the inputs build a value from keys, joystick and generator
 * state and also store it in the memory image. Writes store the byte first and then act on it. The
 * output latch picks the stick axis that later reads of 0x1818 return and starts or stops samples,
 * while sound chip writes are collected as registers and compared with fixed values to choose a
 * sample.
 */
#include "drivers/red_baron.h"

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/machine_texts.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

// The order matters because later entries overwrite earlier ones. The 4 KB image fills
// 0x5000-0x5FFF, then again 0x4800-0x57FF, and 037000.01E finally takes 0x5000-0x57FF. What
// remains is the image's first half at 0x4800-0x4FFF and its second half at 0x5800-0x5FFF. The
// second copy of 036995.01E at 0xF800 reaches the top of the address space, where the processor
// fetches its reset and interrupt vectors.
const RomImage kRomList[] = {
    {"037587.01", 0x5000, 4096},
    {"037587.01", 0x4800, 4096},
    {"037000.01E", 0x5000, 2048},
    {"036998.01E", 0x6000, 2048},
    {"036997.01E", 0x6800, 2048},
    {"036996.01E", 0x7000, 2048},
    {"036995.01E", 0x7800, 2048},
    {"037006.01E", 0x3000, 2048},
    {"037007.01E", 0x3800, 2048},
    {"036995.01E", 0xF800, 2048},
    {nullptr, 0, 0},
};

// Slot 0 is the looping engine, slots 1, 4 and 5 are started by the output latch, and slots 2 and
// 3 by register patterns of the sound chip.
const SampleSlot kSamples[] = {{0, 340}, {1, 341}, {2, 339}, {3, 338}, {4, 347}, {5, 279}};

constexpr uint32_t kInputPort = 0x0800;
// Input-port bits.
constexpr uint8_t kInputCoin = 0x01;        // 0 while a coin goes in
constexpr uint8_t kInputAlwaysSet = 0x02;
constexpr uint8_t kInputHalted = 0x40;
// Button bits.
constexpr uint8_t kButtonFire = 0x80;
constexpr uint8_t kButtonStart = 0x40;
constexpr uint32_t kSoundChip = 0x1810;
constexpr uint32_t kStick = 0x1818;
constexpr uint32_t kRandomNumber = 0x181A;

const MemoryReadHandler kReadTable[] = {
    {0x0800, 0x0800, CRedBaron::ReadInputPort, nullptr},
    {0x0A00, 0x0A00, CAvgBoard::ReadSwitchBank1, nullptr},
    {0x0C00, 0x0C00, CAvgBoard::ReadSwitchBank2, nullptr},
    {0x1806, 0x1806, CAvgBoard::ReadMathboxHigh, nullptr},
    {0x1804, 0x1804, CAvgBoard::ReadMathboxLow, nullptr},
    {0x1800, 0x1800, CAvgBoard::ReadMathboxStatus, nullptr},
    {0x1802, 0x1802, CRedBaron::ReadButtons, nullptr},
    {0x1810, 0x181F, CRedBaron::ReadSoundChip, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// The kMemoryMapEnd entry closes the table and has to stay last, so new ports go above it.
const MemoryWriteHandler kWriteTable[] = {
    {0x1000, 0x1000, CAvgBoard::WriteCoinCounter, nullptr},
    {0x1200, 0x1200, CAvgBoard::WriteVectorStart, nullptr},
    {0x1600, 0x1600, CAvgBoard::WriteStore, nullptr},
    {0x1810, 0x181F, CRedBaron::WriteSoundChip, nullptr},
    {0x1860, 0x187F, CAvgBoard::WriteMathboxCommand, nullptr},
    {0x1808, 0x1808, CRedBaron::WriteOutputLatch, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// Key slots.
constexpr int kKeyCoin = 0;
constexpr int kKeyStart = 1;
constexpr int kKeyUp = 2;
constexpr int kKeyDown = 3;
constexpr int kKeyLeft = 4;
constexpr int kKeyRight = 5;
constexpr int kKeyFire = 6;

// Stick values: centred, and pushed by a key.
constexpr int kStickCentre = 0x40;
constexpr int kStickLow = 0x23;
constexpr int kStickHigh = 0x5A;

// Output-latch bits.
constexpr uint8_t kLatchStickAcross = 0x01;
constexpr uint8_t kLatchSlot4 = 0x02;
constexpr uint8_t kLatchSlot1 = 0x04;
constexpr uint8_t kLatchSoundsOff = 0x08;
constexpr uint8_t kLatchSlot5 = 0xF0;

constexpr int kSlotEngine = 0;
constexpr int kSlotLastDriver = 5;

// The default keys are in key-slot order, and the numbers beside the dialog's key names are the
// same slots, so the kKey constants, defaultKeys and keyControls have to change together. The
// clock address is the input port: ReadInputPort starts from the stored byte and so passes on the
// bit 7 that the loop inverts there.
const MachineDescription kDescription = {
    .name = "Red Baron",
    .maker = "Atari",
    .year = "1981",
    .gameInfo = kRedBaronGameInfo,
    .switchInfo = kRedBaronSwitchInfo,
    .romList = kRomList,
    .machineAspect = 4.0f / 3.0f,
    .displayDefaults = {0.95f, 0.95f, 0, 0, 2},
    .backdropEnabledDefault = 0,
    .ramSize = 1024,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 2, .keyOffset = 2, .keyCount = 7},
    .defaultSwitches = {0xFD, 0xEF, 0},
    .defaultKeys = {0x33, 0x31, 0x26, 0x28, 0x25, 0x27, 0x11, 0},
    .standardPalette = BlueRampPalette(),
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 6048,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x0800,
            .clockInvertMask = 0x80,
            .clockSetMask = 0x6C,
            .selfTestOn = {0x0800, 0x20, 0x10},
            .selfTestOff = {0x0800, 0x10, 0x20},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = false,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = true,
            .screenWidth = 580,
            .screenHeight = 400},
    .settingsDialog = {.title = "Red Baron Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, false}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Up", 2},
                                        {"Down", 3},
                                        {"Left", 4},
                                        {"Right", 5},
                                        {"Fire", 6},
                                        {"Start", 1},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CRedBaron::Describe() { return kDescription; }

CRedBaron::CRedBaron() : CAvgBoard(kDescription) {}

void CRedBaron::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[kInputPort] = 0;
    m_stickX = 127;
    m_stickY = 127;
    // Until the game writes the output latch, 0x1818 reads the up-down axis.
    m_stickSelect = 0;
    ResetMathbox();
}

// The order of these calls is the order in which the archive meets the fields, so moving or
// inserting one changes the layout of a saved state.
void CRedBaron::OnVisitState(machine::CStateArchive& state) {
    CAvgBoard::OnVisitState(state);
    state.Value(m_soundRegs);
    state.Value(m_stickX);
    state.Value(m_stickY);
    state.Value(m_stickSelect);
    state.Value(m_soundLatch);
    state.Value(m_soundsActive);
    state.Value(m_engineFrequency);
}

void CRedBaron::OnInit() {
    m_stickX = 127;
    m_stickY = 127;
    m_stickSelect = 0;
}

// ---- inputs ----------------------------------------------------------------------

uint32_t CRedBaron::ReadInputPort(uint32_t address, const MemoryReadHandler& entry) {
    CRedBaron& board = static_cast<CRedBaron&>(Board(entry));
    uint8_t value = static_cast<uint8_t>(board.Byte(address) | kInputAlwaysSet);
    // The coin bit is active low: it is 1 only while the key, the panel's coin and the gamepad's
    // Back button are all released. With 0x80 stored, no coin and the generator halted, the result
    // is 0x80 + 0x40 + 0x02 + 0x01 = 0xC3; with a coin it is 0xC2.
    value = WithBits(value, kInputCoin, !(board.KeyDown(kKeyCoin) || board.PanelCoinHeld() || platform::GamepadBackHeld()));
    // This read can set the halted bit but never clears it, since the value starts from the stored
    // byte.
    if (board.VectorGeneratorHalted()) value |= kInputHalted;
    return board.Byte(address) = value;
}

// Fire and start follow the keys at the moment of the read, as the
// keyboard of our own window has them, not the key table.
uint32_t CRedBaron::ReadButtons(uint32_t address, const MemoryReadHandler& entry) {
    CRedBaron& board = static_cast<CRedBaron&>(Board(entry));
    // Starts from zero, not from the stored byte, so a released button drops out at once. Both
    // bits are 1 while held: fire and start together give 0xC0.
    uint8_t value = 0;
    if (platform::MachineLiveKeyDown(board.KeyCode(kKeyFire)) || platform::MachineInput().joy[0].button1) value |= kButtonFire;
    if (platform::MachineLiveKeyDown(board.KeyCode(kKeyStart)) || platform::GamepadStartHeld()) value |= kButtonStart;
    return board.Byte(address) = value;
}

// Works out both axes on each read and returns the one chosen by the output latch. The joystick
// counts only while it is off centre on that axis, halved from 0..255 to 0..127. Keys are tested
// afterwards and override it, and with opposite keys held the later test wins, so right beats left
// and down beats up.
uint8_t CRedBaron::ReadStick() {
    const platform::JoystickState& joy = platform::MachineInput().joy[0];
    m_stickX = (joy.left || joy.right) ? joy.x / 2 : kStickCentre;
    if (KeyDown(kKeyLeft)) m_stickX = kStickLow;
    if (KeyDown(kKeyRight)) m_stickX = kStickHigh;
    m_stickY = (joy.up || joy.down) ? joy.y / 2 : kStickCentre;
    if (KeyDown(kKeyUp)) m_stickY = kStickLow;
    if (KeyDown(kKeyDown)) m_stickY = kStickHigh;
    return static_cast<uint8_t>(m_stickSelect == 1 ? m_stickX : m_stickY);
}

uint32_t CRedBaron::ReadSoundChip(uint32_t address, const MemoryReadHandler& entry) {
    CRedBaron& board = static_cast<CRedBaron&>(Board(entry));
    switch (address) {
        case kStick: return board.Byte(address) = board.ReadStick();
        case kRandomNumber: return board.Byte(address) = core::RandomByte();
        default: return board.Byte(address);
    }
}

// ---- sounds ------------------------------------------------------------------------

void CRedBaron::WriteOutputLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CRedBaron& board = static_cast<CRedBaron&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.OutputLatch(static_cast<uint8_t>(value));
}

void CRedBaron::OutputLatch(uint8_t v) {
    // Must come before the sounds-off test, whose early return would otherwise leave the stick
    // axis unchanged while the sounds are off.
    m_stickSelect = v & kLatchStickAcross;
    if (v & kLatchSoundsOff) {
        // The flag makes the stop happen once, on the first write with the bit set, and not on
        // each repeat of it.
        if (m_soundsActive) {
            m_soundsActive = 0;
            StopSlots(0, kSlotLastDriver);
        }
        return;
    }
    m_soundsActive = 1;
    if (!core::g_appSettings.gameSounds) return;
    // Any of bits 4 to 7 will do, and several at once still make a single toggle: 0x10 and 0xF0
    // act alike.
    if (v & kLatchSlot5) ToggleLatch(5, false);
    if (v & kLatchSlot1) ToggleLatch(1, true);
    if (v & kLatchSlot4) ToggleLatch(4, false);
}

// Writes with the bit clear do not come here and leave the latch as it is. The writes 0x04, 0x00,
// 0x04, 0x04 therefore start slot 1, do nothing, clear the latch silently and start it again.
void CRedBaron::ToggleLatch(int slot, bool restart) {
    if (m_soundLatch[slot]) {
        m_soundLatch[slot] = 0;
        return;
    }
    if (restart) {
        PlayRestarting(slot);
    } else {
        PlayOnce(slot);
    }
    m_soundLatch[slot] = 1;
}

// A higher pitch value gives a lower frequency, 50 Hz a step. At the lower rate the range runs
// from 23375 for pitch 0 down to 10625 for 255, so it stays positive; pitch 0xF7 (247 x 50 =
// 12350) gives exactly 11025, or 22050 at the higher rate.
int CRedBaron::EngineFrequency(uint8_t pitch, bool sampleRate22k) {
    return 12350 + (sampleRate22k ? 22050 : 11025) - 50 * pitch;
}

void CRedBaron::WriteSoundChip(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CRedBaron& board = static_cast<CRedBaron&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.SoundChip(address, static_cast<uint8_t>(value));
}

void CRedBaron::SoundChip(uint32_t address, uint8_t v) {
    if (!core::g_appSettings.gameSounds) return;
    // Only the first eight registers are kept. The subtraction is unsigned, so the one comparison
    // also turns away an address below the chip and keeps the index inside m_soundRegs.
    if (address - kSoundChip >= 8) return;
    m_soundRegs[address - kSoundChip] = v;
    // A zero is stored but starts no comparison; its effect shows at the next non-zero write to
    // one of these registers.
    if (v == 0) return;
    const uint8_t* p = m_soundRegs;
    if (p[4] == 0x54 && p[5] == 0xA4 && p[6] == 0xF7 && p[7] == 0xA1) PlayOnce(3);
    // The latch lets slot 2 start once for as long as register 1 holds 0xA4, although other
    // registers are written meanwhile. Another value there arms it again.
    if (p[1] == 0xA4) {
        if (!m_soundLatch[2]) {
            PlayRestarting(2);
            m_soundLatch[2] = 1;
        }
    } else {
        m_soundLatch[2] = 0;
    }
    // Runs on each non-zero write while register 7 holds 0xA1, so a new pitch in register 6 is
    // heard at once. Nothing here stops the loop; in this class that is done by the sounds-off bit
    // of the output latch.
    if (p[7] == 0xA1) {
        m_engineFrequency = EngineFrequency(p[6], core::g_appSettings.sampleRate22k != 0);
        PlayLooping(kSlotEngine);
        sound::g_samplePlayer.SetFrequency(kSlotEngine, static_cast<uint32_t>(m_engineFrequency));
    }
}
