// CAvgBoard: what the three boards of the analog vector generator share
// (Battlezone, Red Baron, Tempest).
//
// - The vector generator: a write to its start address notes the cycle,
//   clears the board's halt bit and runs the frame pacing step. The
//   generator counts as halted once as many cycles have passed since that
//   start as the display's work counter says the last drawn frame took.
// - The mathbox: one command range of 32 addresses (the command is the
//   written address minus the first of the range) and three read ports:
//   status (always 0, finished), result low byte, result high byte.
// - Switch banks read whole, one address per bank.
// - The Battlezone handlers that Red Baron shares unchanged: the coin
//   counter at 0x1000, the generator start at 0x1200, the store-only 0x1600.
// - Inputs: a control is active while its key is down in InputState or its
//   alternative source is; the control panel's coin switch and buttons.
// - Sample playback in the three play modes of the drivers.
// - The Vadoda! rotation, after a machine's own display post-processing.
//
// Every handler stores the byte it reads or writes at its address, so the
// image byte is the port's latch, unless its machine says otherwise.
#pragma once

#include <cstdint>

#include "display/trippy.h"
#include "machine/machine.h"

class CAvgBoard : public CMachine {
public:
    using CMachine::CMachine;

    // The Vadoda! rotation of each drawn frame; Battlezone and Tempest
    // prepare the list first and then call this.
    void TrippyRotate() override;

    // Whether the key of this key slot is down in the key table.
    bool KeyDown(int keySlot) const;
    bool PanelCoinHeld() const;
    bool PanelButtonHeld(int button) const;
    // The mathbox as at power-on (a cold start).
    static void ResetMathbox();
    // A lamp of the control panel, drawn while the panel is shown.
    void SetPanelLamp(int lamp, bool lit);

    // The start of a generator frame: the halt bit `haltBit` of `haltAddress`
    // is cleared and the frame pacing step decides whether it is drawn.
    void StartVectorGenerator(uint16_t haltAddress, uint8_t haltBit);
    // Whether the generator has had as many cycles since its last start as
    // the display's work counter.
    bool VectorGeneratorHalted() const;

    // ---- handlers shared by the three boards ----
    static uint32_t ReadMathboxStatus(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadMathboxLow(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadMathboxHigh(uint32_t address, const MemoryReadHandler& entry);
    static void WriteMathboxCommand(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    static uint32_t ReadSwitchBank1(uint32_t address, const MemoryReadHandler& entry);
    static uint32_t ReadSwitchBank2(uint32_t address, const MemoryReadHandler& entry);
    static void WriteStore(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

    // ---- the Battlezone handlers, shared with Red Baron ----
    // 0x1000: a nonzero value clicks the coin counter (panel sounds on).
    static void WriteCoinCounter(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);
    // 0x1200: starts the generator; halt bit 6 of 0x0800.
    static void WriteVectorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

    // One coin counter pulse: the counter's click while panel sounds are on.
    static void ClickCoinCounter();

    // The drivers' three play modes.
    static void PlayOnce(int slot);            // a request while it plays changes nothing
    static void PlayRestarting(int slot);      // starts again from the beginning
    static void PlayLooping(int slot);
    static void StopSlots(int first, int last);

    template <typename Entry>
    static CAvgBoard& Board(const Entry& entry) {
        return *static_cast<CAvgBoard*>(entry.machine);
    }

    // `value` with `bits` set or cleared.
    static uint8_t WithBits(uint8_t value, uint8_t bits, bool set) {
        return static_cast<uint8_t>(set ? (value | bits) : (value & ~bits));
    }

    // Where a handler's value goes and comes from.
    uint8_t& Byte(uint32_t address) { return Memory()[address & 0xFFFF]; }

protected:
    // The mathbox is the board's.
    void OnVisitState(machine::CStateArchive& state) override;

private:
    display::TrippyState& m_trippy = display::KeptTrippyState(m_name);  // kept across machine changes
};
