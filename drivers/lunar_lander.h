// CLunarLander: the Lunar Lander board of 1979 (registry index 0).
//
// The Asteroids design (6502, digital vector generator, switches read two
// bits at a time) with 512 bytes of RAM, a status byte at 0x2000 whose bit 1
// is the self-test input, active-low coin and select inputs at 0x2400-0x2407,
// an analog thrust control read at 0x2C00, four mission lamps and the coin
// counter at 0x3200 and one sound latch at 0x3C00 driving the thrust tone.
//
// Ports:
//   0x2000 (no handler) status byte, 0x87 after Reset; bit 1 clear = self-test
//   read  0x2400-0x2407 start, -, -, coin, select, abort, right, left; bits
//                       0-6 read 0; bit 7 is 1 while active, but 0 while the
//                       coin or select input is active (and 0 for 0x2401-2)
//   read  0x2800-0x2803 the switch byte two bits at a time, as Asteroids
//   read  0x2C00        thrust 10..255: the joystick part follows
//                       (127 - y) x 2 and the key part the thrust key, each
//                       by 2 per read
//   write 0x3000        generator start (busy: bit 6 of 0x0C00 cleared)
//   write 0x3200        bits 3-0 mission lamps top to bottom, each lit on the
//                       third write in a row with its bit set and put out on
//                       the third with it clear; bit 4 the two upper lamps
//                       (0 = lit); bit 5 the coin counter
//   write 0x3C00        bits 0-2 the noise level (looping); bit 3 set makes
//                       the noise the explosion's, clear the thrust's; bits
//                       4-5 the warning tone, once per run of writes
// The sound latch does not consult `gameSounds`.
//
// Driver state: the switch byte (bank 0, default 0xF0) and seven key codes
// (coin, start, select, rotate left, rotate right, thrust, abort) live in
// CMachine's SwitchBank/KeyCode; the rest is below.
#pragma once

#include <array>

#include "drivers/dvg_board.h"

class CLunarLander : public CDvgBoard {
public:
    CLunarLander();
    static const MachineDescription& Describe();

    // The port behaviours behind the handlers (a written value is already
    // stored in the memory image).
    uint8_t OnInputRead(uint32_t address) const;
    uint8_t OnThrustRead();
    void OnLamps(uint8_t value);
    void OnSound(uint8_t value);
    void SoundWarningTone(bool on);
    void SoundExplosion(int level);
    void SoundThrust(int level);

    int LampCounter(int lamp) const { return m_lampCounters[lamp]; }

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;

private:
    void MissionLamp(int bit, bool set);

    int m_thrustFromJoystick = 0;   // 0..255
    int m_thrustFromKey = 0;        // 0..255
    std::array<int, 4> m_lampCounters{};  // per bit 0..3 of the lamp latch, 0..2
    int m_explosionPlaying = 0;     // sample slot 1 (bit 3's noise) is looping
    int m_toneLatch = 0;            // the warning tone of bits 4-5 has been started
    int m_lastThrustLevel = 0;      // the last level 0..7 given to the thrust sound
};
