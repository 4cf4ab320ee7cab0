// CBattlezone: the Battlezone board of 1980 (registry index 3).
//
// A 6502 with the analog vector generator (vector RAM and ROM at
// 0x2000-0x3FFF), the mathbox at 0x1800-0x187F, a sound chip at
// 0x1820-0x182F whose register patterns are played as sampled sounds, a
// sound latch at 0x1840, two switch banks at 0x0A00 and 0x0C00 and the input
// port at 0x0800. The picture is narrowed and its upper part coloured red.
//
// Ports:
//   0x0800 read   bit 0 coin (0 = in), 4 self-test (0 = on), 6 generator
//                 halted, 7 clock; bits 1, 2, 3, 5 read 1
//   0x0A00/0x0C00 switch bytes 1 and 2
//   0x1000 write  coin counter; 0x1200 write: generator start; 0x1600 store
//   0x1800/0x1810/0x1818 mathbox status, result low, result high
//   0x1820-0x182F sound chip: writes of AUDF1..AUDC4 (0x1820-0x1827) form
//                 patterns a..h; reads: 0x1828 the control switches (right
//                 stick back/forward, left stick back/forward, fire, start in
//                 bits 0-5), 0x182A a random byte, the rest 0
//   0x1840 write  sound latch: 0/1 explosion loud, 2/3 shell loud, 4 engine
//                 rev, 5 sound on, 6 start lamp (0 = lit), 7 engine
//   0x1860-0x187F mathbox commands
//
// Driver state: switch bytes 1 and 2 (banks 0 and 1, defaults 0x01, 0x02)
// and seven key codes (coin, start, left stick forward, left stick back,
// right stick forward, right stick back, fire) live in CMachine's
// SwitchBank/KeyCode; the sound latches are below.
#pragma once

#include "display/display_vector.h"
#include "drivers/avg_board.h"

class CBattlezone : public CAvgBoard {
public:
    CBattlezone();
    static const MachineDescription& Describe();

    // The ±235 edges, the halved intensities and the red upper part, then
    // the common rotation.
    void TrippyRotate() override;

    // Post-processing of one display list (up to its end marker).
    static void NarrowAndColour(display::DisplayVector* list);

    // ---- handlers ----
    static uint32_t ReadInputPort(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadSoundChip(uint32_t address, const MemoryReadHandler& entry);
    static void WriteSoundChip(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static void WriteSoundLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;

private:
    uint8_t ControlSwitches() const;
    void SoundLatch(uint8_t value);
    void SoundChip(uint32_t address, uint8_t value);
    void PlayChipPatterns();

    // The last values written to the sound chip at 0x1820-0x1827.
    uint8_t m_soundRegs[8] = {};
    // One flag per recognised sound event, by the slot it guards.
    int m_soundLatch[15] = {};
    int m_chipSoundsActive = 0;   // bit 5 of 0x1840 was set at the last chip write
    int m_latchSoundsActive = 0;  // ... at the last latch write
    int m_engineOn = 0;
    int m_slowLoopRunning = 0;
};
