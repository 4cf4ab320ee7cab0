/*
 * Runs the Tempest board on top of the shared analog vector board, with tables that route port
 * accesses to static handlers and from there to the machine. Keys, joystick, mouse and gamepad are
 * merged into a spinner count and button bits that the game reads through the two POKEY chips.
 * Writes to those chips go into a shadow copy per chip, and register patterns found there start or
 * stop samples, with latches to tell a new match from a standing one. Before a picture is passed
 * on to the base class, the colour numbers of its vectors are translated through the game's colour
 * memory.
 */
#include "drivers/tempest.h"

#include <algorithm>

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "display/vector_display.h"
#include "drivers/machine_texts.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

// Image 136002.122 is loaded twice. The copy at 0xF800 ends at 0xFFFF, so the processor finds its
// reset and interrupt vectors there, while the copy at 0xD800 completes the run of program ROM
// from 0x9000 to 0xDFFF.
const RomImage kRomList[] = {
    {"136002.113", 0x9000, 2048},
    {"136002.114", 0x9800, 2048},
    {"136002.115", 0xA000, 2048},
    {"136002.116", 0xA800, 2048},
    {"136002.117", 0xB000, 2048},
    {"136002.118", 0xB800, 2048},
    {"136002.119", 0xC000, 2048},
    {"136002.120", 0xC800, 2048},
    {"136002.121", 0xD000, 2048},
    {"136002.122", 0xD800, 2048},
    {"136002.123", 0x3000, 2048},
    {"136002.124", 0x3800, 2048},
    {"136002.122", 0xF800, 2048},
    {nullptr, 0, 0},
};

// Pokey1Patterns starts slots 0, 2, 4, 7 and 8, and Pokey2Patterns starts slots 1, 3 and 6.
const SampleSlot kSamples[] = {{0, 314}, {1, 309}, {2, 311}, {3, 310}, {4, 315}, {5, 317}, {6, 308}, {7, 313}, {8, 316}};

// Indexed by the colour number that the colour memory gives each vector.
constexpr Palette kTempestPalette = {
    0xFFFFFF, 0xAFAFAF, 0xFFFF00, 0xAFAF00, 0x00FFFF, 0x00AFAF, 0x00FF00, 0x00AF00,
    0xFF00FF, 0xAF00AF, 0xFF0000, 0xAF0000, 0x0000FF, 0x0000AF, 0xFFFFFF, 0xFFFFFF,
};

constexpr uint32_t kInputPort = 0x0C00;
// Input-port bits.
constexpr uint8_t kInputCoin = 0x01;        // 0 while a coin goes in
constexpr uint8_t kInputAlwaysSet = 0x28;   // bits 3 and 5
constexpr uint8_t kInputSelfTest = 0x10;    // 0 while the self-test switch is on
// Serves two places that must agree: WriteVectorStart hands this bit to the base class, and
// ReadInputPort sets it once the generator has halted.
constexpr uint8_t kHaltBit = 0x40;
// Button bits of POKEY 2.
constexpr uint8_t kButtonSuperZapper = 0x08;
constexpr uint8_t kButtonFire = 0x10;
constexpr uint8_t kButtonStart1 = 0x20;
constexpr uint8_t kButtonStart2 = 0x40;
// Start-lamp and coin-counter bits.
// Start-lamp bits as the board wires them: bit 1 is the 1-player lamp.
constexpr uint8_t kLamp1PlayerDark = 0x02;
constexpr uint8_t kLamp2PlayerDark = 0x01;
// The counter bits belong to writes at 0x4000. They have the same values as the lamp masks, which
// apply to 0x60E0, but nothing else in common.
constexpr uint8_t kCounter1 = 0x01;
constexpr uint8_t kCounter2 = 0x02;
// Sixteen entries without a handler of their own; MapColours reads them straight from the memory
// image and uses the low four bits of each.
constexpr uint32_t kColourMemory = 0x0800;
constexpr uint32_t kPokey1 = 0x60C0;
constexpr uint32_t kPokey2 = 0x60D0;
// In both chips the game reads its inputs at offset 8 and a random byte at offset 10.
constexpr uint32_t kSpinner = 0x60C8;
constexpr uint32_t kRandom1 = 0x60CA;
constexpr uint32_t kButtons = 0x60D8;
constexpr uint32_t kRandom2 = 0x60DA;

const MemoryReadHandler kReadTable[] = {
    {0x0C00, 0x0C00, CTempest::ReadInputPort, nullptr},
    {0x0D00, 0x0D00, CAvgBoard::ReadSwitchBank1, nullptr},
    {0x0E00, 0x0E00, CAvgBoard::ReadSwitchBank2, nullptr},
    {0x60C0, 0x60CF, CTempest::ReadPokey1, nullptr},
    {0x60D0, 0x60DF, CTempest::ReadPokey2, nullptr},
    {0x6040, 0x6040, CAvgBoard::ReadMathboxStatus, nullptr},
    {0x6060, 0x6060, CAvgBoard::ReadMathboxLow, nullptr},
    {0x6070, 0x6070, CAvgBoard::ReadMathboxHigh, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// The vector start goes to this class's own handler, because the busy bit has to be given together
// with this board's input port at 0x0C00.
const MemoryWriteHandler kWriteTable[] = {
    {0x4000, 0x4000, CTempest::WriteCoinCounters, nullptr},
    {0x4800, 0x4800, CTempest::WriteVectorStart, nullptr},
    {0x60E0, 0x60E0, CTempest::WriteStartLamps, nullptr},
    {0x60C0, 0x60CF, CTempest::WritePokey1, nullptr},
    {0x60D0, 0x60DF, CTempest::WritePokey2, nullptr},
    {0x6080, 0x609F, CAvgBoard::WriteMathboxCommand, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// Key slots.
constexpr int kKeyCoin = 0;
// These numbers index defaultKeys and also stand beside the key names in the settings dialog, so
// all three places have to agree.
constexpr int kKeyStart1 = 1;
constexpr int kKeyStart2 = 2;
constexpr int kKeyRotateLeft = 3;
constexpr int kKeyRotateRight = 4;
constexpr int kKeyFire = 5;
constexpr int kKeySuperZapper = 6;

// POKEY registers 0..7.
constexpr int kAudf1 = 0, kAudc1 = 1, kAudf2 = 2, kAudc2 = 3, kAudf3 = 4, kAudc3 = 5, kAudf4 = 6, kAudc4 = 7;

// The spinner's low four bits are all the game sees of a read, so a read
// may move it by less than half of sixteen: the mouse's steps are taken up
// at most this many a read.
constexpr int kMouseStepsPerRead = 4;
// The right stick's deflection (-127..128) summed over the reads makes one
// spinner step per this much: two steps a read at the stop.
constexpr int kRightStickTurnPerStep = 64;

// POKEY 1's random register gives a new byte only this many cycles apart.
constexpr uint32_t kRandomSettleCycles = 20;

// There are three switch bytes, but the dialog offers only the first two; keys begin at offset 3,
// after the switches. No self-test masks are given because ReadInputPort builds that bit itself
// from m_selfTest. The clock address is the input port, whose bit 7 is inverted in the stored byte
// that ReadInputPort starts from.
const MachineDescription kDescription = {
    .name = "Tempest",
    .maker = "Atari",
    .year = "1981",
    .gameInfo = kTempestGameInfo,
    .switchInfo = kTempestSwitchInfo,
    .romList = kRomList,
    .machineAspect = 3.0f / 4.0f,
    .displayDefaults = {1.0f, 0.8f, 0, -27, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 2048,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 3, .keyOffset = 3, .keyCount = 7},
    .defaultSwitches = {0x10, 0x00, 0xFF},
    .defaultKeys = {0x33, 0x31, 0x32, 0x25, 0x27, 0x11, 0x12, 0},
    .standardPalette = kTempestPalette,
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 6048,
            .interrupt = InterruptKind::Irq,
            .clockAddress = 0x0C00,
            .clockInvertMask = 0x80,
            .clockSetMask = 0,
            .selfTestOn = {},
            .selfTestOff = {},
            .hasSelfTestInput = false,
            .selfTestAtRunStart = false,
            .frameSkipExtra = 1,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = true,
            .screenWidth = 580,
            .screenHeight = 400},
    .settingsDialog = {.title = "Tempest Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, true}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Fire", 5},
                                        {"Super Zapper", 6},
                                        {"Start 1 Player", 1},
                                        {"Start 2 Player", 2},
                                        {"Coin", 0}}}},
    .mouseSpinner = true,
};

}  // namespace

const MachineDescription& CTempest::Describe() { return kDescription; }

CTempest::CTempest() : CAvgBoard(kDescription) {}

void CTempest::OnResetLatches() {
    uint8_t* memory = Memory();
    // Gives the three input ports a starting value. ReadInputPort builds on the stored byte at
    // 0x0C00, so the bits it does not set itself come from here.
    memory[0x0C00] = 0xFF;
    memory[0x0D00] = 0x02;
    memory[0x0E00] = 0x10;
    // Mouse turns made before now belong to no game.
    m_mouseTurnTaken = static_cast<uint32_t>(platform::MachineInput().mouseTurn.load());
    m_rightStickTurn = 0;
    m_spinnerCount = 0;
    m_lastRandom = 0;
    // Dates the last random read at the reset, so a read within the next 20 cycles still returns
    // the 0 set above.
    m_lastRandomCycle = static_cast<uint32_t>(m_cycleCount);
    ResetMathbox();
}

// The order of the calls fixes the layout of the saved state. The mouse position is saved too,
// although OnStateLoaded replaces it for live input, because a demo needs it back.
void CTempest::OnVisitState(machine::CStateArchive& state) {
    CAvgBoard::OnVisitState(state);
    state.Value(m_pokey1Regs);
    state.Value(m_pokey2Regs);
    state.Value(m_spinnerCount);
    state.Value(m_mouseTurnTaken);
    state.Value(m_rightStickTurn);
    state.Value(m_latchA);
    state.Value(m_latchB);
    state.Value(m_latchC);
    state.Value(m_latchD);
    state.Value(m_lastRandom);
    state.Value(m_lastRandomCycle);
}

// The mouse's turns made while the game went back in time are not the
// game's; a played demo's latched turns are, and go back with it.
void CTempest::OnStateLoaded() {
    // With latched input the value just loaded stays, so the demo's turns are counted from the
    // same point as before. With live input, taking over the present total leaves no steps
    // waiting.
    if (!platform::MachineInputLatched()) {
        m_mouseTurnTaken = static_cast<uint32_t>(platform::MachineInput().mouseTurn.load());
    }
}

void CTempest::OnDisplayCreated() {
    m_display->m_colourMode = 1;
    m_display->m_sparkleEnabled = 1;
    // The start cycle is a point on the cycle count, so both go back to zero together.
    m_vgStartCycle = 0;
    m_cycleCount = 0;
}

// ---- inputs ----------------------------------------------------------------------

uint32_t CTempest::ReadInputPort(uint32_t address, const MemoryReadHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    // Coin and self-test are active low. From a stored 0xFF, an idle read gives 0xFF, a coin 0xFE
    // and the self-test switch 0xEF.
    uint8_t value = WithBits(board.Byte(address), kInputCoin, !(board.KeyDown(kKeyCoin) || board.PanelCoinHeld() || platform::GamepadBackHeld()));
    value |= kInputAlwaysSet;
    value = WithBits(value, kInputSelfTest, !board.m_selfTest);
    // Only ever sets the bit; a stored 1 stays until something other than this read clears it.
    if (board.VectorGeneratorHalted()) value |= kHaltBit;
    return board.Byte(address) = value;
}

// Keys turn the spinner two steps a read, the joystick up to two steps to
// the left and one to the right; both may act together. A gamepad's right
// stick turns it in proportion to its deflection, two steps a read at the
// stop, and the mouse's steps are taken up a few a read.
uint8_t CTempest::Spinner(uint8_t stored) {
    const platform::JoystickState& joy = platform::MachineInput().joy[0];
    const int x = joy.x;
    int count = m_spinnerCount;
    // The shift drops small deflections: x = 0 gives 128 >> 6 = 2 steps, x = 64 gives 1 and x =
    // 100 gives none. To the right the farthest position, 255, gives 127 >> 6 = 1.
    if (joy.left) count += (128 - x) >> 6;
    if (KeyDown(kKeyRotateLeft)) count += 1;
    if (joy.right) count -= (x - 128) >> 6;
    if (KeyDown(kKeyRotateRight)) count -= 1;
    // Each key is counted a second time, which makes its two steps a read; holding both keys
    // cancels out.
    if (KeyDown(kKeyRotateLeft)) count += 1;
    if (KeyDown(kKeyRotateRight)) count -= 1;
    count -= RightStickSteps(joy.rightX);
    count -= MouseSteps();
    // The count wraps at eight bits, which keeps the low four bits continuous. From 0, the right
    // key gives -2, stored as 254 (0xFE), and with 0xA0 in the port the game reads 0xAE.
    m_spinnerCount = static_cast<uint8_t>(count);
    return static_cast<uint8_t>((stored & 0xF0) | (m_spinnerCount & 0x0F));
}

// Adds up the deflection and pays out whole steps, keeping the rest for later reads so that a
// slight tilt still turns slowly. A steady deflection of 40 gives sums of 40, 80, 56 and 96, thus
// 0, 1, 0 and 1 steps with 32 left over. Division rounds toward zero, so left and right behave
// alike.
int CTempest::RightStickSteps(int rightX) {
    m_rightStickTurn += rightX - platform::kJoystickCentre;
    const int steps = m_rightStickTurn / kRightStickTurnPerStep;
    m_rightStickTurn -= steps * kRightStickTurnPerStep;
    return steps;
}

int CTempest::MouseSteps() {
    const uint32_t turned = static_cast<uint32_t>(platform::MachineInput().mouseTurn.load());
    // Subtracting unsigned and then reading the result as signed gives the right distance even
    // when the turn counter has wrapped: from 0xFFFFFFFE to 3 is 5 steps.
    const auto waiting = static_cast<int32_t>(turned - m_mouseTurnTaken);
    const int steps = std::clamp<int32_t>(waiting, -kMouseStepsPerRead, kMouseStepsPerRead);
    // Advances only by the steps handed out, not to the current total, so a quick turn is spread
    // over reads instead of being lost: 10 waiting steps come out as 4, 4 and 2.
    m_mouseTurnTaken += static_cast<uint32_t>(steps);
    return steps;
}

// The register settles for a few cycles: reads closer together than that
// give the same byte again. The distance counts whole cycles of the run, so
// it also holds across the end of a slice.
uint8_t CTempest::Pokey1Random() {
    const uint32_t now = static_cast<uint32_t>(CycleNow());
    // A distance of exactly 20 cycles still repeats the byte; 21 gives a new one. The unsigned
    // subtraction stays right when the 32-bit cycle count wraps.
    if (now - m_lastRandomCycle > kRandomSettleCycles) m_lastRandom = core::RandomByte();
    // Set on repeated reads too, so the distance is measured from the latest read. Reads at cycles
    // 100, 115 and 130 all give the same byte, although the last is 30 cycles after the first.
    m_lastRandomCycle = now;
    return m_lastRandom;
}

uint32_t CTempest::ReadPokey1(uint32_t address, const MemoryReadHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    switch (address) {
        case kSpinner: return board.Byte(address) = board.Spinner(board.Byte(address));
        case kRandom1: return board.Byte(address) = board.Pokey1Random();
        // The other registers read as 0, and the byte last written there stays in the memory
        // image.
        default: return 0;
    }
}

// Any one source is enough for a button, and its bit is 1 while held, so fire with start 1 gives
// 0x30. The gamepad's Start button stands only for the one-player start.
uint8_t CTempest::Buttons() const {
    const platform::InputState& input = platform::MachineInput();
    const platform::JoystickState& joy = input.joy[0];
    uint8_t value = 0;
    if (joy.button2 || input.mouseRight || KeyDown(kKeySuperZapper)) value |= kButtonSuperZapper;
    if (joy.button1 || input.mouseLeft || KeyDown(kKeyFire)) value |= kButtonFire;
    if (KeyDown(kKeyStart1) || PanelButtonHeld(0) || platform::GamepadStartHeld()) value |= kButtonStart1;
    if (KeyDown(kKeyStart2) || PanelButtonHeld(1)) value |= kButtonStart2;
    return value;
}

uint32_t CTempest::ReadPokey2(uint32_t address, const MemoryReadHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    switch (address) {
        case kButtons: return board.Byte(address) = board.Buttons();
        // Unlike POKEY 1, this chip gives a new random byte on every read, however close together.
        case kRandom2: return board.Byte(address) = core::RandomByte();
        default: return 0;
    }
}

// ---- outputs ------------------------------------------------------------------------

void CTempest::WriteCoinCounters(uint32_t, uint32_t value, const MemoryWriteHandler&) {
    // The two tests are independent, so a value of 0x03 clicks twice. No earlier value is
    // compared: each write with a bit set counts.
    if (value & kCounter1) ClickCoinCounter();
    if (value & kCounter2) ClickCoinCounter();
}

void CTempest::WriteVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.StartVectorGenerator(kInputPort, kHaltBit);
}

void CTempest::WriteStartLamps(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    // A set bit means dark, and the bits are crossed against the lamp numbers: 0x02 puts out lamp
    // 0 and lights lamp 1, while 0x00 lights both.
    board.SetPanelLamp(0, (value & kLamp1PlayerDark) == 0);
    board.SetPanelLamp(1, (value & kLamp2PlayerDark) == 0);
}

// ---- sounds ------------------------------------------------------------------------

void CTempest::WritePokey1(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.PokeyWrite(board.m_pokey1Regs, address - kPokey1, static_cast<uint8_t>(value), &CTempest::Pokey1Patterns);
}

void CTempest::WritePokey2(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CTempest& board = static_cast<CTempest&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.PokeyWrite(board.m_pokey2Regs, address - kPokey2, static_cast<uint8_t>(value), &CTempest::Pokey2Patterns);
}

// Shared by both chips; the caller passes its own shadow registers and pattern method, which have
// to belong together. Offsets 8 to 15 are not recorded, as the shadow holds eight registers, yet a
// non-zero value there still runs the patterns. A zero is recorded but tested only with the chip's
// next non-zero write. While game sounds are off, the shadow stays as it was.
void CTempest::PokeyWrite(uint8_t* shadow, uint32_t offset, uint8_t value, void (CTempest::*patterns)()) {
    if (!core::g_appSettings.gameSounds) return;
    if (offset < 8) shadow[offset] = value;
    if (value != 0) (this->*patterns)();
}

// Starts the slot when the pattern begins to match and not again while it stands, which matters
// because the test runs on writes to other channels too. One test without a match arms it again.
void CTempest::EdgePattern(bool matches, int& latch, int slot) {
    if (!matches) {
        latch = 0;
    } else if (!latch) {
        latch = 1;
        PlayRestarting(slot);
    }
}

// A sound is recognised by the frequency and control values of one channel, so it matches once the
// second of the two has been written. The tests do not exclude each other, and one write can start
// several slots.
void CTempest::Pokey1Patterns() {
    const uint8_t* r = m_pokey1Regs;
    if (r[kAudf1] == 0x20 && r[kAudc1] == 0xA8) PlayOnce(8);
    if (r[kAudf1] == 0x28 && r[kAudc1] == 0x08) PlayOnce(4);
    EdgePattern(r[kAudf3] == 0x10 && r[kAudc3] == 0xA2, m_latchA, 0);
    EdgePattern(r[kAudf2] == 0x01 && r[kAudc2] == 0x86, m_latchB, 2);
    if (r[kAudf4] == 0x40 && r[kAudc4] == 0xA8) PlayOnce(7);
}

void CTempest::Pokey2Patterns() {
    const uint8_t* r = m_pokey2Regs;
    EdgePattern(r[kAudf1] == 0x0F && r[kAudc1] == 0xA2, m_latchC, 1);
    if (r[kAudf4] == 0x02 && r[kAudc4] == 0x07) PlayRestarting(3);
    // Slot 6 has different conditions for starting and for stopping, so it keeps its own latch
    // instead of using EdgePattern.
    if (r[kAudf2] == 0xC0 && r[kAudc2] == 0x28 && !m_latchD) {
        m_latchD = 1;
        PlayOnce(6);
    }
    const uint8_t c2 = r[kAudc2];
    // Once started, the sound goes on while the control register holds 0x28, 0x86 or 0. Another
    // value such as 0xA4 ends it, and clearing the latch lets the start pattern work again.
    if (m_latchD && c2 != 0x28 && c2 != 0x86 && c2 != 0) {
        m_latchD = 0;
        sound::g_samplePlayer.Stop(6);
    }
    // A zero control value alone does not end the sound; the frequency has to be zero as well. The
    // latch test also prevents a second stop after the one above.
    if (m_latchD && r[kAudf2] == 0 && c2 == 0) {
        m_latchD = 0;
        sound::g_samplePlayer.Stop(6);
    }
}

// ---- the picture -----------------------------------------------------------------------

void CTempest::MapColours(display::DisplayVector* list, const uint8_t* colourMemory) {
    // Changes the list in place, so a list must pass through only once: a second pass would take
    // the finished colours for indexes. A null list is left alone, and the walk needs an entry
    // with isEnd set to stop.
    for (display::DisplayVector* v = list; v && !v->isEnd; ++v) {
        const uint8_t colour = colourMemory[v->value & 0x0F] & 0x0F;
        // Colour 0 becomes 15, so no vector leaves with 0. With value 3, a colour byte of 0xF7
        // gives 7 and one of 0xF0 gives 15.
        v->value = colour ? colour : 15;
    }
}

void CTempest::TrippyRotate() {
    // The colours are translated before the base class takes its turn, which runs even when there
    // is no display.
    if (m_display) MapColours(m_display->CurrentList(), Memory() + kColourMemory);
    CAvgBoard::TrippyRotate();
}
