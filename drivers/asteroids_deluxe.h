// CAsteroidsDeluxe: the Asteroids Deluxe board of 1980 (registry index 2).
//
// The Asteroids design with a second switch bank and a random number read
// through the POKEY sound chip at 0x2C00-0x2C0F, output latches moved to
// 0x3C00-0x3C07 (start lamps, player RAM page, coin counters), a blue-tinted
// palette, and sounds recognised from POKEY register patterns.
//
// Ports (beyond the Asteroids status, inputs, switch bank 1 and generator
// start, which are the same handlers; 0x2003 is shields):
//   read  0x2C08        switch bank 2, whole
//   read  0x2C00-0x2C0F the byte at 0x2C08; a read of 0x2C0A first stores a
//                       fresh random byte there while bit 0 of 0x2C0F is set
//   write 0x2C00-0x2C07 POKEY audio registers F1 C1 F2 C2 F3 C3 F4 C4: every
//                       write updates the looping sounds, a nonzero one
//                       also fires the one-shot sound patterns
//   write 0x3600        explosion 0x3D, 0xBD, 0xFD (slots 4, 2, 3)
//   write 0x3C00-0x3C01 start lamps, bit 7 (0 = lit)
//   write 0x3C03        thrust, bit 7 (slot 5 looping)
//   write 0x3C04        player RAM page, bit 7
//   write 0x3C05-0x3C07 coin counters, bit 7
// None of these sounds consults `gameSounds`.
//
// Driver state: switch bank 1 (bank 0, default 0x24), switch bank 2 (bank 1,
// default 0x01) and eight key codes (coin, start 1, start 2, rotate left,
// rotate right, thrust, fire, shields) live in CMachine's SwitchBank/KeyCode;
// the rest is below.
#pragma once

#include <array>

#include "drivers/dvg_board.h"

class CAsteroidsDeluxe : public CDvgBoard {
public:
    CAsteroidsDeluxe();
    static const MachineDescription& Describe();

    // The port behaviours behind the handlers (a written value is already
    // stored in the memory image, except for the POKEY registers).
    uint8_t OnPokeyRead(uint32_t address);
    void OnPokeyWrite(uint32_t address, uint8_t value);
    void OnExplosionOrThrust(uint32_t address, uint8_t value);
    void OnLamp(uint32_t address, uint8_t value);
    void OnRamPage(uint8_t value);

    // The POKEY register copies, in the order F1 C1 F2 C2 F3 C3 F4 C4.
    const std::array<uint8_t, 8>& PokeyRegisters() const { return m_pokey; }
    uint8_t RamPage() const { return m_ramPage; }

protected:
    void OnResetLatches() override;
    void OnVisitState(machine::CStateArchive& state) override;

private:
    void MatchSoundPatterns(bool fireOneShots);
    void ShieldLoop();
    void Channel3Loops();

    std::array<uint8_t, 8> m_pokey{};
    // The last bit 7 written to 0x3C04 (player RAM page).
    uint8_t m_ramPage = 0;
    // Sample slots 0, 10 and 11 loop because of a register pattern.
    int m_loop0 = 0;
    int m_loop10 = 0;
    int m_loop11 = 0;
};
