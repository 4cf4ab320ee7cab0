/*
 * Supplies the handlers and helpers that boards with the analog vector generator have in common.
 * Static handlers find their board through the table entry and keep the image byte equal to the
 * value read or written. Starting the generator records the cycle and clears a halt bit, and
 * VectorGeneratorHalted later compares the elapsed cycles with the display's work. The mathbox is
 * one global object, so commands, results, reset and saved state all concern the same instance.
 */
#include "drivers/avg_board.h"

#include "core/app_settings.h"
#include "core/mathbox.h"
#include "display/vector_display.h"
#include "machine/control_panel.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

constexpr uint16_t kBattlezoneInputPort = 0x0800;
constexpr uint8_t kBattlezoneHaltBit = 0x40;

}  // namespace

void CAvgBoard::TrippyRotate() {
    if (m_display) display::TrippyRotate(*m_display, m_trippy);
}

bool CAvgBoard::KeyDown(int keySlot) const { return platform::MachineInput().KeyDown(KeyCode(keySlot)); }

bool CAvgBoard::PanelCoinHeld() const { return PanelHeld(PanelControl::Coin); }

// Any button number other than 0 means the second button.
bool CAvgBoard::PanelButtonHeld(int button) const {
    return PanelHeld(button == 0 ? PanelControl::Button1 : PanelControl::Button2);
}

void CAvgBoard::ResetMathbox() { g_mathbox = CMathbox(); }

void CAvgBoard::SetPanelLamp(int lamp, bool lit) {
    if (!core::g_appSettings.showPanel) return;
    if (m_controlPanel && m_panelDC) m_controlPanel->SetLamp(lamp, *m_panelDC, lit);
}

void CAvgBoard::StartVectorGenerator(uint16_t haltAddress, uint8_t haltBit) {
    // Without a display nothing is started and the halt bit stays as it was.
    if (!m_display) return;
    NoteVectorGeneratorStart();
    // Only the given bit is cleared: 0x6E with halt bit 0x40 becomes 0x2E.
    Byte(haltAddress) &= static_cast<uint8_t>(~haltBit);
    FramePacingStep();
}

bool CAvgBoard::VectorGeneratorHalted() const {
    // Reporting a halt when there is no display keeps a program that polls for it from waiting
    // forever.
    if (!m_display) return true;
    return CyclesSinceVectorStart() >= m_display->m_vectorWork;
}

// ---- shared handlers ------------------------------------------------------------

uint32_t CAvgBoard::ReadMathboxStatus(uint32_t address, const MemoryReadHandler& entry) {
    Board(entry).Byte(address) = 0;
    return 0;
}

uint32_t CAvgBoard::ReadMathboxLow(uint32_t address, const MemoryReadHandler& entry) {
    const uint8_t value = g_mathbox.ResultLow();
    Board(entry).Byte(address) = value;
    return value;
}

uint32_t CAvgBoard::ReadMathboxHigh(uint32_t address, const MemoryReadHandler& entry) {
    const uint8_t value = g_mathbox.ResultHigh();
    Board(entry).Byte(address) = value;
    return value;
}

void CAvgBoard::WriteMathboxCommand(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    // Counting from the row's first address lets a board place the range anywhere: with a range
    // from 0x1860, a write to 0x1865 is command 5.
    const int command = static_cast<int>((address - entry.firstAddress) & 0x1F);
    g_mathbox.Command(static_cast<uint32_t>(command), static_cast<uint8_t>(value));
    Board(entry).Byte(address) = static_cast<uint8_t>(value);
}

uint32_t CAvgBoard::ReadSwitchBank1(uint32_t address, const MemoryReadHandler& entry) {
    CAvgBoard& board = Board(entry);
    return board.Byte(address) = board.SwitchBank(0);
}

uint32_t CAvgBoard::ReadSwitchBank2(uint32_t address, const MemoryReadHandler& entry) {
    CAvgBoard& board = Board(entry);
    return board.Byte(address) = board.SwitchBank(1);
}

void CAvgBoard::WriteStore(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    Board(entry).Byte(address) = static_cast<uint8_t>(value);
}

void CAvgBoard::WriteCoinCounter(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    Board(entry).Byte(address) = static_cast<uint8_t>(value);
    // Only the stored low byte decides, so 0x100 does not click.
    if ((value & 0xFF) != 0) ClickCoinCounter();
}

void CAvgBoard::WriteVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAvgBoard& board = Board(entry);
    board.Byte(address) = static_cast<uint8_t>(value);
    board.StartVectorGenerator(kBattlezoneInputPort, kBattlezoneHaltBit);
}

void CAvgBoard::ClickCoinCounter() {
    if (core::g_appSettings.panelSounds) sound::g_samplePlayer.Play(sound::kSlotCoinCounter, false, true);
}

// ---- sounds ------------------------------------------------------------------------

void CAvgBoard::PlayOnce(int slot) { sound::g_samplePlayer.Play(slot, false, false); }

void CAvgBoard::PlayRestarting(int slot) { sound::g_samplePlayer.Play(slot, false, true); }

void CAvgBoard::PlayLooping(int slot) { sound::g_samplePlayer.Play(slot, true, false); }

void CAvgBoard::StopSlots(int first, int last) {
    // Both ends are included; if `last` is below `first`, nothing is stopped.
    for (int slot = first; slot <= last; ++slot) sound::g_samplePlayer.Stop(slot);
}

// An override has to call this, or the mathbox is left out of the state.
void CAvgBoard::OnVisitState(machine::CStateArchive& state) { state.Value(g_mathbox); }
