// CRedBaron: the Red Baron board of 1981 (registry index 4).
//
// A close relative of Battlezone: analog vector generator, mathbox, sound
// chip at 0x1810-0x181F (stick value at 0x1818, random number at 0x181A),
// an output latch at 0x1808 (stick select and sound bits), fire and start at
// 0x1802 read from the live keyboard, and a ROM list whose load order splits
// the 4 KB image "037587.01" around "037000.01E".
//
// Driver state: switch bytes 1 and 2 (banks 0 and 1, defaults 0xFD, 0xEF)
// and seven key codes (coin, start, up, down, left, right, fire) live in
// CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include "machine/machine.h"

class CRedBaron : public CMachine {
public:
    CRedBaron();
    static const MachineDescription& Describe();

protected:
    void OnResetLatches() override;
    void OnInit() override;

    // The last values written to the sound chip at 0x1810-0x1817.
    uint8_t m_soundRegs[8] = {};
    // The flight stick and which of its axes 0x1818 reads (1 = horizontal).
    int m_stickX = 127;
    int m_stickY = 127;
    uint8_t m_stickSelect = 0;
};
