/*
 * Implements the inputs, switches, vector generator timing and panel outputs that the digital
 * vector boards share, plus memory handlers for the Asteroids addresses. A handler finds its board
 * through the table entry, updates the byte in machine memory and leaves the rest to a board
 * method. Starting the generator clears a busy bit and records how much work the frame took; later
 * status reads compare that work with the cycles passed and set the bit again.
 */
#include "drivers/dvg_board.h"

#include <algorithm>

#include "core/app_settings.h"
#include "display/vector_display.h"
#include "machine/control_panel.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

constexpr uint32_t kPlayerPageA = 0x0200;
constexpr uint32_t kPlayerPageB = 0x0300;
constexpr uint32_t kPageSize = 0x100;

// Bit set means halted: the start clears it and a status read sets it.
constexpr uint16_t kAsteroidsHaltFlag = 0x2002;
constexpr uint8_t kAsteroidsHaltBit = 0x80;

}  // namespace

void CDvgBoard::TrippyRotate() {
    if (m_display) display::TrippyRotate(*m_display, m_trippy);
}

// A slot of -1 skips the key test, so a port with -1 and None is never active. The key and the
// alternative source are alternatives; either one is enough.
bool CDvgBoard::InputActive(const InputPort& port) const {
    const platform::InputState& input = platform::MachineInput();
    if (port.keySlot >= 0 && input.KeyDown(KeyCode(port.keySlot))) return true;
    const platform::JoystickState& joy = input.joy[0];
    switch (port.alt) {
        case AltInput::None: return false;
        case AltInput::Joy1Button1: return joy.button1 != 0;
        case AltInput::Joy1Button2: return joy.button2 != 0;
        case AltInput::Joy1Up: return joy.up != 0;
        case AltInput::Joy1Left: return joy.left != 0;
        case AltInput::Joy1Right: return joy.right != 0;
        // A gamepad's back and start buttons are the coin and the first start.
        case AltInput::PanelCoin: return PanelHeld(PanelControl::Coin) || platform::GamepadBackHeld();
        case AltInput::PanelButton1: return PanelHeld(PanelControl::Button1) || platform::GamepadStartHeld();
        case AltInput::PanelButton2: return PanelHeld(PanelControl::Button2);
    }
    return false;
}

// With the bank at 0xF0, address 0x2801 gives a shift of 4 and reads 3, while 0x2802 gives a shift
// of 2 and reads 0.
uint8_t CDvgBoard::SwitchPair(uint32_t address) const {
    const int shift = 6 - 2 * static_cast<int>(address & 3);
    return static_cast<uint8_t>((SwitchBank(0) >> shift) & 3);
}

void CDvgBoard::StartVectorGenerator(uint16_t busyAddress, uint8_t busyBit) {
    if (!m_display) return;
    NoteVectorGeneratorStart();
    Memory()[busyAddress] &= static_cast<uint8_t>(~busyBit);
    // The counter must be read before the pacing step, because the difference across that step is
    // this frame's work. If the step draws nothing the difference is 0 and the generator counts as
    // halted at once.
    const int32_t workBefore = m_display->m_vectorWork;
    FramePacingStep();
    m_vgFrameWork = m_display->m_vectorWork - workBefore;
}

// After a frame that took 5000 units of work, 4999 elapsed cycles still mean busy and 5000 mean
// halted. Without a display it reports halted, so a program waiting for the generator is not held
// up.
bool CDvgBoard::VectorGeneratorHalted() const {
    const int32_t elapsed = CyclesSinceVectorStart();
    return !m_display || elapsed >= m_vgFrameWork;
}

// Swaps the contents in place, so a second call restores the first arrangement.
void CDvgBoard::ExchangePlayerPages() {
    uint8_t* memory = Memory();
    std::swap_ranges(memory + kPlayerPageA, memory + kPlayerPageA + kPageSize, memory + kPlayerPageB);
}

void CDvgBoard::SetPanelLamp(int lamp, bool lit) {
    if (m_controlPanel && m_panelDC) m_controlPanel->SetLamp(lamp, *m_panelDC, lit);
}

void CDvgBoard::ClickCoinCounter() {
    if (core::g_appSettings.panelSounds) sound::g_samplePlayer.Play(sound::kSlotCoinCounter, false, true);
}

// ---- the Asteroids handlers ---------------------------------------------------

namespace {

// 0x2003, 0x2004 and 0x2400-0x2407 in address order.
const CDvgBoard::InputPort kAsteroidsSwitchInputs[] = {
    {7, CDvgBoard::AltInput::Joy1Button2},  // 0x2003 hyperspace (Deluxe: shields)
    {6, CDvgBoard::AltInput::Joy1Button1},  // 0x2004 fire
};
// Indexed by address minus 0x2400, so the two unassigned rows must stay to keep the later ones
// aligned.
const CDvgBoard::InputPort kAsteroidsPanelInputs[] = {
    {0, CDvgBoard::AltInput::PanelCoin},     // 0x2400 coin
    {-1, CDvgBoard::AltInput::None},         // 0x2401 unassigned
    {-1, CDvgBoard::AltInput::None},         // 0x2402 unassigned
    {1, CDvgBoard::AltInput::PanelButton1},  // 0x2403 start 1 player
    {2, CDvgBoard::AltInput::PanelButton2},  // 0x2404 start 2 players
    {5, CDvgBoard::AltInput::Joy1Up},        // 0x2405 thrust
    {4, CDvgBoard::AltInput::Joy1Right},     // 0x2406 rotate right
    {3, CDvgBoard::AltInput::Joy1Left},      // 0x2407 rotate left
};

bool AsteroidsInputActive(const CDvgBoard& board, uint32_t address) {
    // Tested before the table, whose empty rows would read as inactive.
    if (address == 0x2401 || address == 0x2402) return true;  // no input connected: reads set
    if (address >= 0x2400) return board.InputActive(kAsteroidsPanelInputs[address - 0x2400]);
    return board.InputActive(kAsteroidsSwitchInputs[address - 0x2003]);
}

}  // namespace

// The value read is 0 in either case; the result is left in the flag byte at 0x2002. This read
// only ever sets the halt bit, and clearing it is left to the next start.
uint32_t CDvgBoard::ReadAsteroidsVectorStatus(uint32_t address, const MemoryReadHandler& entry) {
    CDvgBoard& board = Board(entry);
    uint8_t* memory = board.Memory();
    memory[address] = 0;
    if (board.VectorGeneratorHalted()) memory[kAsteroidsHaltFlag] |= kAsteroidsHaltBit;
    return 0;
}

uint32_t CDvgBoard::ReadAsteroidsInput(uint32_t address, const MemoryReadHandler& entry) {
    CDvgBoard& board = Board(entry);
    uint8_t& latch = board.Memory()[address];
    // Only bit 7 follows the input; the lower seven bits keep what memory held, so 0x05 reads as
    // 0x85 while active.
    latch = static_cast<uint8_t>((latch & 0x7F) | (AsteroidsInputActive(board, address) ? 0x80 : 0));
    return latch;
}

uint32_t CDvgBoard::ReadSwitchPair(uint32_t address, const MemoryReadHandler& entry) {
    CDvgBoard& board = Board(entry);
    uint8_t& latch = board.Memory()[address];
    latch = board.SwitchPair(address);
    return latch;
}

// The write itself is the trigger: any value starts a frame.
void CDvgBoard::WriteAsteroidsVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CDvgBoard& board = Board(entry);
    board.Memory()[address] = static_cast<uint8_t>(value);
    board.StartVectorGenerator(kAsteroidsHaltFlag, kAsteroidsHaltBit);
}
