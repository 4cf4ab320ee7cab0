// CTempest: the Tempest board of 1981 (registry index 5).
//
// A 6502 with 2 KB of RAM, colour memory at 0x0800-0x080F, the analog
// vector generator with colour (vector memory 0x2000-0x3FFF), the mathbox
// at 0x6040-0x609F, two POKEY chips at 0x60C0 and 0x60D0 (spinner, buttons,
// random numbers, sound patterns), start lamps at 0x60E0 and two switch banks
// at 0x0D00 and 0x0E00. Its interrupt is an IRQ, and every second vector
// generator start is skipped.
//
// Driver state: switch banks 1 and 2 (banks 0 and 1, defaults 0x10, 0x00),
// the third switch byte kept only in the configuration (bank 2, 0xFF), and
// seven key codes (coin, start 1, start 2, rotate left, rotate right, fire,
// super zapper) live in CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "machine/machine.h"

class CTempest : public CMachine {
public:
    CTempest();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;

    // The last byte written to registers 0-7 of each POKEY.
    uint8_t m_pokey1Regs[8] = {};
    uint8_t m_pokey2Regs[8] = {};
};
