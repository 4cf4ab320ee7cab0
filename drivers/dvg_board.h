// CDvgBoard: what the three boards of the digital vector generator share
// (Lunar Lander, Asteroids, Asteroids Deluxe).
//
// - Inputs: a port is active when its key is down in InputState, or when
//   its alternative source is (a direction or button of joystick 1, or the
//   coin switch or a start button of the control panel).
// - Switches: the DIP switch bank is read two bits per address, 0x2800
//   giving bits 7-6 and 0x2803 bits 1-0.
// - The vector generator: a write to its start address notes the cycle and
//   the generator's work counter, clears the board's busy bit (a different
//   address per board) and runs the frame pacing step. The generator counts
//   as halted once as many cycles have passed since that start as the frame
//   it drew took work; a frame that was skipped or dropped took none.
// - Player RAM pages: 0x0200-0x02FF and 0x0300-0x03FF exchanged.
// - Panel lamps, the coin counter click and the Vadoda! rotation.
//
// The Asteroids handlers that Asteroids Deluxe shares unchanged (status,
// inputs, switches, start) live here as well.
#pragma once

#include <cstdint>

#include "display/trippy.h"
#include "machine/machine.h"

class CDvgBoard : public CMachine {
public:
    using CMachine::CMachine;

    // The Vadoda! rotation of each drawn frame.
    void TrippyRotate() override;

    // Where an input is also read from, beside its key.
    enum class AltInput {
        None,
        Joy1Button1,
        Joy1Button2,
        Joy1Up,
        Joy1Left,
        Joy1Right,
        PanelCoin,
        PanelButton1,
        PanelButton2,
    };

    // One input port: its key slot (-1: none) and alternative source.
    struct InputPort {
        int keySlot;
        AltInput alt;
    };

    bool InputActive(const InputPort& port) const;
    // The two switch bits of bank 0 that the address (0x2800-0x2803) reads.
    uint8_t SwitchPair(uint32_t address) const;

    // The start of a generator frame; `busyAddress`'s `busyBit` is cleared.
    void StartVectorGenerator(uint16_t busyAddress, uint8_t busyBit);
    // A cold start: no frame's work is pending.
    void ForgetFrameWork() { m_vgFrameWork = 0; }
    // Whether the generator has finished the frame it was last started on.
    bool VectorGeneratorHalted() const;

    void ExchangePlayerPages();
    // A lamp of the control panel, when there is a panel to draw into.
    void SetPanelLamp(int lamp, bool lit);
    // One coin counter pulse: the counter's click while `panelSounds` is on.
    static void ClickCoinCounter();

    // ---- the Asteroids handlers, shared with Asteroids Deluxe ----
    // 0x2000: reads 0 and sets bit 7 of 0x2002 once the generator has halted.
    static uint32_t ReadAsteroidsVectorStatus(uint32_t address, const MemoryReadHandler& entry);
    // 0x2003-0x2004, 0x2400-0x2407: bit 7 set while the input is active.
    static uint32_t ReadAsteroidsInput(uint32_t address, const MemoryReadHandler& entry);
    // 0x2800-0x2803.
    static uint32_t ReadSwitchPair(uint32_t address, const MemoryReadHandler& entry);
    // 0x3000: starts the generator, busy bit 7 of 0x2002.
    static void WriteAsteroidsVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

    template <typename Entry>
    static CDvgBoard& Board(const Entry& entry) {
        return *static_cast<CDvgBoard*>(entry.machine);
    }

protected:
    void OnVisitState(machine::CStateArchive& state) override { state.Value(m_vgFrameWork); }

private:
    int32_t m_vgFrameWork = 0;  // the work of the frame started last
    display::TrippyState& m_trippy = display::KeptTrippyState(m_name);  // kept across machine changes
};
