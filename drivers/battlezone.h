// CBattlezone: the Battlezone board of 1980 (registry index 3).
//
// A 6502 with the analog vector generator (vector RAM and ROM at
// 0x2000-0x3FFF), the mathbox at 0x1800-0x187F, a sound chip at
// 0x1820-0x182F whose register patterns are played as sampled sounds, a
// sound latch at 0x1840, two switch banks at 0x0A00 and 0x0C00 and the input
// port at 0x0800. The picture is narrowed and its upper part coloured red.
//
// Driver state: switch bytes 1 and 2 (banks 0 and 1, defaults 0x01, 0x02)
// and seven key codes (coin, start, left stick forward, left stick back,
// right stick forward, right stick back, fire) live in CMachine's
// SwitchBank/KeyCode; the rest is below.
#pragma once

#include "machine/machine.h"

class CBattlezone : public CMachine {
public:
    CBattlezone();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;

    // The last values written to the sound chip at 0x1820-0x1827.
    uint8_t m_soundRegs[8] = {};
};
