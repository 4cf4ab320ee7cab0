// CAsteroids: the Asteroids board of 1979 (registry index 1).
//
// A 6502 with 1 KB of RAM, the digital vector generator with 2 KB of vector
// RAM at 0x4000 and its vector ROM at 0x5000, switch inputs at 0x2000-0x2407,
// one eight-position DIP switch bank read two bits at a time at
// 0x2800-0x2803, an output latch at 0x3200 (start lamps, player RAM page,
// coin counters) and discrete sound triggers at 0x3600, 0x3A00 and
// 0x3C00-0x3C05 that are played as sampled sounds.
//
// Driver state: the switch byte (bank 0, default 0x84) and eight key codes
// (coin, start 1, start 2, rotate left, rotate right, thrust, fire,
// hyperspace) live in CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "machine/machine.h"

class CAsteroids : public CMachine {
public:
    CAsteroids();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;

    // The last RAM-page select bit written to 0x3200.
    uint8_t m_ramPage = 0;
};
