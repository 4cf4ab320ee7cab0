// CAsteroidsDeluxe: the Asteroids Deluxe board of 1980 (registry index 2).
//
// The Asteroids design with a second switch bank and a random number read
// through the POKEY sound chip at 0x2C00-0x2C0F, output latches moved to
// 0x3C00-0x3C07 (start lamps, player RAM page, coin counters), a blue-tinted
// palette, and sounds recognised from POKEY register patterns.
//
// Driver state: switch bank 1 (bank 0, default 0x24), switch bank 2 (bank 1,
// default 0x01) and eight key codes (coin, start 1, start 2, rotate left,
// rotate right, thrust, fire, shields) live in CMachine's SwitchBank/KeyCode;
// the rest is below.
#pragma once

#include "machine/machine.h"

class CAsteroidsDeluxe : public CMachine {
public:
    CAsteroidsDeluxe();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;

    // The last bit 7 written to 0x3C04 (player RAM page).
    uint8_t m_ramPage = 0;
};
