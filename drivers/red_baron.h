// CRedBaron: the Red Baron board of 1981 (registry index 4).
//
// A close relative of Battlezone: analog vector generator, mathbox, sound
// chip at 0x1810-0x181F (stick value at 0x1818, random number at 0x181A),
// an output latch at 0x1808 (stick select and sound bits), fire and start at
// 0x1802 read from the live keyboard, and a ROM list whose load order splits
// the 4 KB image "037587.01" around "037000.01E".
//
// Ports (beside the Battlezone ones it shares: 0x1000, 0x1200, 0x1600):
//   0x0800 read   bit 0 coin (0 = in), 6 generator halted; bit 1 reads 1;
//                 the loop inverts bit 7 and sets 2, 3, 5, 6 after each slice
//   0x0A00/0x0C00 switch bytes 1 and 2
//   0x1800/0x1804/0x1806 mathbox status, result low, result high
//   0x1802 read   bit 7 fire, bit 6 start: the live keyboard of our own
//                 window (and joystick 1's first button for fire)
//   0x1808 write  bit 0 stick select (1 = across), bit 3 sounds off; bits
//                 1, 2 and 4-7 toggle their sound latches
//   0x1810-0x181F sound chip: AUDF1..AUDC4 at 0x1810-0x1817; reads: 0x1818
//                 the stick, 0x181A a random byte, the rest the stored byte
//   0x1860-0x187F mathbox commands
//
// Driver state: switch bytes 1 and 2 (banks 0 and 1, defaults 0xFD, 0xEF)
// and seven key codes (coin, start, up, down, left, right, fire) live in
// CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "drivers/avg_board.h"

class CRedBaron : public CAvgBoard {
public:
    CRedBaron();
    static const MachineDescription& Describe();

    // The engine's playback frequency for AUDF4 = `pitch`.
    static int EngineFrequency(uint8_t pitch, bool sampleRate22k);
    int CurrentEngineFrequency() const { return m_engineFrequency; }

    // ---- handlers ----
    static uint32_t ReadInputPort(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadButtons(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadSoundChip(uint32_t address, const MemoryReadHandler& entry);
    static void WriteSoundChip(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WriteOutputLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;
    void OnInit() override;

private:
    uint8_t ReadStick();
    void OutputLatch(uint8_t value);
    void SoundChip(uint32_t address, uint8_t value);
    // A latch that changes on every write with its bit set; plays on the
    // change to set.
    void ToggleLatch(int slot, bool restart);

    // The last values written to the sound chip at 0x1810-0x1817.
    uint8_t m_soundRegs[8] = {};
    // The flight stick and which of its axes 0x1818 reads (1 = across).
    int m_stickX = 127;
    int m_stickY = 127;
    uint8_t m_stickSelect = 0;
    int m_soundLatch[6] = {};  // slots 1, 2, 4 and 5
    int m_soundsActive = 0;
    int m_engineFrequency = 0;
};
