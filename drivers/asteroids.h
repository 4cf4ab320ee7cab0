// CAsteroids: the Asteroids board of 1979 (registry index 1).
//
// A 6502 with 1 KB of RAM, the digital vector generator with 2 KB of vector
// RAM at 0x4000 and its vector ROM at 0x5000, switch inputs at 0x2000-0x2407,
// one eight-position DIP switch bank read two bits at a time at
// 0x2800-0x2803, an output latch at 0x3200 (start lamps, player RAM page,
// coin counters) and discrete sound triggers at 0x3600, 0x3A00 and
// 0x3C00-0x3C05 that are played as sampled sounds.
//
// Ports:
//   read  0x2000        generator status (reads 0, sets bit 7 of 0x2002 when halted)
//   read  0x2003-0x2004 hyperspace, fire          bit 7 set while active
//   read  0x2400-0x2407 coin, -, -, start 1, start 2, thrust, right, left
//                       (0x2401 and 0x2402 always read bit 7 set)
//   read  0x2800-0x2803 switch byte >> 6, >> 4, >> 2, >> 0, two bits each
//   write 0x3000        generator start (busy: bit 7 of 0x2002 cleared)
//   write 0x3200        bit 0 start 2 lamp, bit 1 start 1 lamp (0 = lit),
//                       bit 2 RAM page, bits 3-5 coin counters
//   write 0x3600        explosion 0x3D, 0xBD, 0xFD (slots 3, 1, 2)
//   write 0x3A00        thump: bit 4 with tone 0 (slot 7) or 4 (slot 6)
//   write 0x3C00-0x3C05 saucer (by the select at 0x3C02), saucer fire,
//                       saucer select, thrust, player fire (bit 7), extra life
// The sound latches do nothing while `gameSounds` is off.
//
// Driver state: the switch byte (bank 0, default 0x84) and eight key codes
// (coin, start 1, start 2, rotate left, rotate right, thrust, fire,
// hyperspace) live in CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "drivers/dvg_board.h"

class CAsteroids : public CDvgBoard {
public:
    CAsteroids();
    static const MachineDescription& Describe();

    // The port behaviours behind the write handlers (the value is already
    // stored in the memory image).
    void OnOutputLatch(uint8_t value);
    void OnSoundLatch(uint32_t address, uint8_t value);

    uint8_t RamPage() const { return m_ramPage; }

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;

private:
    void Explosion(uint8_t value);
    void Thump(uint8_t value);
    void Saucer(uint8_t value);
    void SaucerFire(uint8_t value);
    void PlayerFire(uint8_t value);

    // The last RAM-page select bit written to 0x3200.
    uint8_t m_ramPage = 0;
    // 1 while the player-fire sound bit stays set.
    int m_fireLatch = 0;
    // 1 while the saucer-fire latch stays nonzero.
    int m_saucerFireLatch = 0;
};
