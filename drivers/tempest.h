// CTempest: the Tempest board of 1981 (registry index 5).
//
// A 6502 with 2 KB of RAM, colour memory at 0x0800-0x080F, the analog
// vector generator with colour (vector memory 0x2000-0x3FFF), the mathbox
// at 0x6040-0x609F, two POKEY chips at 0x60C0 and 0x60D0 (spinner, buttons,
// random numbers, sound patterns), start lamps at 0x60E0 and two switch banks
// at 0x0D00 and 0x0E00. Its interrupt is an IRQ, and every second vector
// generator start is skipped.
//
// The spinner follows the keys, joystick 1's x, a gamepad's right stick
// and the mouse (InputState's mouseTurn) together.
//
// Ports:
//   0x0C00 read   bit 0 coin (0 = in), 3 and 5 read 1, 4 self-test (0 = on),
//                 6 generator halted, 7 clock
//   0x0D00/0x0E00 switch banks 1 and 2
//   0x4000 write  coin counters (bits 0 and 1), not stored
//   0x4800 write  generator start
//   0x6040/0x6060/0x6070 mathbox status, result low, result high
//   0x6080-0x609F mathbox commands
//   0x60C0-0x60CF POKEY 1: AUDF1..AUDC4 at +0..+7 play patterns; reads:
//                 0x60C8 the spinner (low four bits), 0x60CA random
//   0x60D0-0x60DF POKEY 2: the same patterns; reads: 0x60D8 the buttons
//                 (3 super zapper, 4 fire, 5 start 1, 6 start 2), 0x60DA random
//   0x60E0 write  start lamps: bit 1 the 1-player, bit 0 the 2-player lamp (0 = lit)
// Each drawn list is mapped through the colour memory: the AVG's colour c
// shows as palette entry (colour memory[c] & 15), 0 showing as 15.
//
// Driver state: switch banks 1 and 2 (banks 0 and 1, defaults 0x10, 0x00),
// the third switch byte kept only in the configuration (bank 2, 0xFF), and
// seven key codes (coin, start 1, start 2, rotate left, rotate right, fire,
// super zapper) live in CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "display/display_vector.h"
#include "drivers/avg_board.h"

class CTempest : public CAvgBoard {
public:
    CTempest();
    static const MachineDescription& Describe();

    // The colour mapping, then the common rotation.
    void TrippyRotate() override;
    // Maps one display list (up to its end marker) through `colourMemory`.
    static void MapColours(display::DisplayVector* list, const uint8_t* colourMemory);

    // ---- handlers ----
    static uint32_t ReadInputPort(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadPokey1(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadPokey2(uint32_t address, const MemoryReadHandler& entry);
    static void WritePokey1(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WritePokey2(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WriteCoinCounters(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WriteVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WriteStartLamps(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;
    void OnStateLoaded() override;
    void OnDisplayCreated() override;

private:
    uint8_t Spinner(uint8_t stored);
    // This read's spinner steps to the right from the gamepad's right stick
    // and from the mouse.
    int RightStickSteps(int rightX);
    int MouseSteps();
    uint8_t Pokey1Random();
    uint8_t Buttons() const;
    // Keeps the register in the chip's shadow and tests its patterns.
    void PokeyWrite(uint8_t* shadow, uint32_t offset, uint8_t value, void (CTempest::*patterns)());
    void Pokey1Patterns();
    void Pokey2Patterns();
    // A pattern that plays once when it appears and again only after it
    // has gone away.
    void EdgePattern(bool matches, int& latch, int slot);

    // The last byte written to registers 0-7 of each POKEY.
    uint8_t m_pokey1Regs[8] = {};
    uint8_t m_pokey2Regs[8] = {};
    uint8_t m_spinnerCount = 0;
    uint32_t m_mouseTurnTaken = 0;  // how much of InputState's mouseTurn is in the count
    int m_rightStickTurn = 0;       // the right stick's turn not yet a whole step
    int m_latchA = 0, m_latchB = 0, m_latchC = 0, m_latchD = 0;
    uint8_t m_lastRandom = 0;
    uint32_t m_lastRandomCycle = 0;
};
