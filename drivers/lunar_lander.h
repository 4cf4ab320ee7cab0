// CLunarLander: the Lunar Lander board of 1979 (registry index 0).
//
// The Asteroids design (6502, digital vector generator, switches read two
// bits at a time) with 512 bytes of RAM, a status byte at 0x2000 whose bit 1
// is the self-test input, active-low coin and select inputs at 0x2400-0x2407,
// an analog thrust control read at 0x2C00, four mission lamps and the coin
// counter at 0x3200 and one sound latch at 0x3C00 driving the thrust tone.
//
// Driver state: the switch byte (bank 0, default 0xF0) and seven key codes
// (coin, start, select, rotate left, rotate right, thrust, abort) live in
// CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "machine/machine.h"

class CLunarLander : public CMachine {
public:
    CLunarLander();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;
};
