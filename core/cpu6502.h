// Cpu6502: the one 6502 processor of every emulated machine.
//
// The full documented NMOS instruction set plus fifteen 65C02 instructions
// (TSB, TRB, INC A, DEC A, PHX, PHY, PLX, PLY, STZ, BRA); the other 90
// opcodes stop execution. Each opcode has one fixed cycle cost, charged
// before it runs; a slice never ends inside an instruction.
//
// Use:
//   Cpu6502::Bind(memory, readTable, writeTable);   // the machine's image and tables
//   Cpu6502::Reset();                                // registers, PC from 0xFFFC
//   Cpu6502::Execute(budget);                        // one slice
//   Cpu6502::Nmi() / Cpu6502::Irq();                 // between slices
//
// Cpu6502Context is the 20-byte externally visible state, also the content
// of a saved game's .cpu file. Bytes 0..11 stood for host references on the
// original 32-bit program; here the live references are kept by Bind, and
// SetContext applies only the registers (bytes 12..19).
//
// Memory handlers run in the middle of an instruction: before the call the
// core stores A, P, X, Y, S and PC (the address after the operand) into the
// context, and reloads them after it. A handler may read CyclesDone, which
// already includes the current instruction's cost.
//
// Bind notes which 256-byte pages hold a handler range, so that accesses to
// other pages skip the table walk; bind again after changing a table's
// ranges.
//
// ExecuteWatched is for tools and tests that run stand-alone 6502 programs:
// it also stops after an instruction that leaves PC unchanged (a trap loop),
// that arrives at a stop address, or that ends an instruction count. Its
// second form pushes P with B and bit 5 forced on by PHP and BRK, as the NMOS
// chip does, for test suites that expect that. Execute itself is a separate
// instantiation of the same loop and pays nothing for either.
#pragma once

#include <cstdint>

#include "core/memory_map.h"

#pragma pack(push, 1)
struct Cpu6502Context {
    uint32_t memoryRef;  // not meaningful on this host; written as 0
    uint32_t readRef;
    uint32_t writeRef;
    uint8_t a;
    uint8_t p;  // N V 1 B D I Z C
    uint16_t pc;
    uint8_t x;
    uint8_t y;
    uint8_t s;
    uint8_t irqPending;
};
#pragma pack(pop)
static_assert(sizeof(Cpu6502Context) == 20, "Cpu6502Context is 20 bytes on disk");

// What ExecuteWatched looks for after every instruction.
struct Cpu6502Watch {
    int32_t stopAddress = -1;              // -1: none
    uint64_t instructionsLeft = UINT64_MAX;  // counts down; stops at 0
    // Set by ExecuteWatched to tell why it returned kWatchStopped.
    bool trapped = false;
    bool reachedStop = false;
    bool countDone = false;
};

// How PHP and BRK form the byte they push.
enum class Cpu6502PushedFlags {
    kStored,        // the stored P (BRK adds B): the product behaviour
    kBreakBitsSet,  // P with B and bit 5 set, as the NMOS chip pushes it
};

class Cpu6502 {
public:
    static constexpr uint32_t kBudgetExhausted = 0x80000000u;
    // Result of ExecuteWatched when the watch stopped the run.
    static constexpr uint32_t kWatchStopped = 0x80000001u;

    // Flag bits of P.
    static constexpr uint8_t kFlagN = 0x80, kFlagV = 0x40, kFlag5 = 0x20, kFlagB = 0x10,
                             kFlagD = 0x08, kFlagI = 0x04, kFlagZ = 0x02, kFlagC = 0x01;

    static constexpr uint32_t ContextSize() { return sizeof(Cpu6502Context); }

    // Binds the memory image (65,536 bytes) and the two handler tables.
    static void Bind(uint8_t* memory, const MemoryReadHandler* readTable,
                     const MemoryWriteHandler* writeTable);

    // Copies the 20-byte record out (bytes 0..11 written as 0).
    static void GetContext(Cpu6502Context& destination);
    // Applies the registers and the pending flag (bytes 12..19); bytes 0..11
    // are ignored, the bound image and tables stay.
    static void SetContext(const Cpu6502Context& source);

    static void Reset();
    // 0 when taken, 1 when held pending because I is set.
    static int Irq();
    static int Nmi();

    // Runs instructions for at most `budget` cycles. Returns kBudgetExhausted,
    // or the address of the undefined opcode that stopped execution.
    static uint32_t Execute(uint32_t budget);
    // Execute, plus the checks of `watch` after every instruction.
    static uint32_t ExecuteWatched(uint32_t budget, Cpu6502Watch& watch,
                                   Cpu6502PushedFlags pushed = Cpu6502PushedFlags::kStored);
    // Cycles charged since the current or last slice began.
    static uint32_t CyclesDone();

    // The live context, for memory handlers that read or change registers
    // during a call.
    static Cpu6502Context& Context();
    static uint8_t* Memory();
};
