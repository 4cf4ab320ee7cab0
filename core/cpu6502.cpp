// The 6502 interpreter.
//
// One loop runs a whole slice with the registers in local variables: fetch
// the opcode, charge its fixed cost with one subtract-and-test, jump through
// one table of code addresses (computed goto), and at the end of each
// opcode's code fetch and dispatch the next one.
//
// The flags live in split form while the slice runs: `nz` is the last
// result, so Z is set when its low byte is 0 and N when bit 7 or bit 8 is
// set (bit 8 carries an N that does not come from the low byte, after BIT
// and PLP); C is `c` (0 or 1); V, bit 5, B, D and I stay in their P
// positions in `flags`. The context record holds P in 6502 layout between
// slices and whenever a memory handler runs.
//
// The loop is a template so that the tool and test variants (watching for
// traps and a stop address, pushing B set) are separate instantiations;
// Execute uses the plain one.
#include "core/cpu6502.h"

#include <array>
#include <cstring>

#define LF_ALWAYS_INLINE __attribute__((always_inline))

namespace {

// Fixed cost of every opcode in cycles; 0 marks the 90 undefined opcodes.
// The documented opcodes cost their NMOS base count (no page-crossing cycle,
// conditional branches always 3); the 65C02 additions cost what they cost on
// this board's simplified model (TSB/TRB 3 or 4, BRA 2).
constexpr std::array<uint8_t, 256> kCost = {
    //  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    7, 6, 0, 0, 3, 3, 5, 0, 3, 2, 2, 0, 4, 4, 6, 0,  // 0x
    3, 5, 0, 0, 3, 4, 6, 0, 2, 4, 2, 0, 4, 4, 7, 0,  // 1x
    6, 6, 0, 0, 3, 3, 5, 0, 4, 2, 2, 0, 4, 4, 6, 0,  // 2x
    3, 5, 0, 0, 0, 4, 6, 0, 2, 4, 2, 0, 0, 4, 7, 0,  // 3x
    6, 6, 0, 0, 0, 3, 5, 0, 3, 2, 2, 0, 3, 4, 6, 0,  // 4x
    3, 5, 0, 0, 0, 4, 6, 0, 2, 4, 3, 0, 0, 4, 7, 0,  // 5x
    6, 6, 0, 0, 3, 3, 5, 0, 4, 2, 2, 0, 5, 4, 6, 0,  // 6x
    3, 5, 0, 0, 4, 4, 6, 0, 2, 4, 4, 0, 0, 4, 7, 0,  // 7x
    2, 6, 0, 0, 3, 3, 3, 0, 2, 0, 2, 0, 4, 4, 4, 0,  // 8x
    3, 6, 0, 0, 4, 4, 4, 0, 2, 5, 2, 0, 4, 5, 5, 0,  // 9x
    2, 6, 2, 0, 3, 3, 3, 0, 2, 2, 2, 0, 4, 4, 4, 0,  // Ax
    3, 5, 0, 0, 4, 4, 4, 0, 2, 4, 2, 0, 4, 4, 4, 0,  // Bx
    2, 6, 0, 0, 3, 3, 5, 0, 2, 2, 2, 0, 4, 4, 6, 0,  // Cx
    3, 5, 0, 0, 0, 4, 6, 0, 2, 4, 3, 0, 0, 4, 7, 0,  // Dx
    2, 6, 0, 0, 3, 3, 5, 0, 2, 2, 2, 0, 4, 4, 6, 0,  // Ex
    3, 5, 0, 0, 0, 4, 6, 0, 2, 4, 4, 0, 0, 4, 7, 0,  // Fx
};

constexpr int CountDefinedOpcodes() {
    int count = 0;
    for (uint8_t cost : kCost) count += cost != 0;
    return count;
}
static_assert(CountDefinedOpcodes() == 151 + 15, "151 documented opcodes and 15 of the 65C02");

constexpr uint16_t kNmiVector = 0xFFFA;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kIrqVector = 0xFFFE;
constexpr uint8_t kPageHasReadHandler = 1;
constexpr uint8_t kPageHasWriteHandler = 2;

struct CoreState {
    uint8_t* memory = nullptr;
    const MemoryReadHandler* readTable = nullptr;
    const MemoryWriteHandler* writeTable = nullptr;
    // Per 256-byte page: which tables have a range touching it.
    std::array<uint8_t, 256> pageHandlers{};
    alignas(4) Cpu6502Context context{};  // aligned, so its 16- and 32-bit fields are too
    uint32_t sliceBudget = 0;
    uint32_t budgetLeft = 0;  // CyclesDone = sliceBudget - budgetLeft
};

CoreState g_core;


uint16_t ReadVector(const uint8_t* memory, uint16_t vector) {
    return uint16_t(memory[vector] | memory[vector + 1] << 8);
}

// The slow halves of a bus access: the table walk and the handler call.
// Kept out of line so the interpreter loop stays small.
[[gnu::noinline]] uint8_t ReadThroughTable(uint16_t address) {
    const MemoryReadHandler* entry = FindHandler(g_core.readTable, address);
    if (!entry) return g_core.memory[address];
    return uint8_t(entry->function(address, *entry));
}

[[gnu::noinline]] void WriteThroughTable(uint16_t address, uint8_t value) {
    const MemoryWriteHandler* entry = FindHandler(g_core.writeTable, address);
    if (!entry) {
        g_core.memory[address] = value;
        return;
    }
    entry->function(address, value, *entry);
}

template <typename Entry>
void MarkHandlerPages(const Entry* table, uint8_t mark) {
    for (const Entry* e = table; e && (e->firstAddress & 0xFFFF) != kMemoryMapEnd; ++e) {
        uint32_t first = e->firstAddress & 0xFFFF;
        uint32_t last = e->lastAddress & 0xFFFF;
        for (uint32_t page = first >> 8; page <= (last >> 8) && first <= last; ++page) {
            g_core.pageHandlers[page] |= mark;
        }
    }
}

// Interrupt entry on the context record (between slices): pushes PC and P,
// clears B, sets I and bit 5, loads PC from the vector.
void EnterInterrupt(uint16_t vector) {
    Cpu6502Context& ctx = g_core.context;
    uint8_t* memory = g_core.memory;
    memory[0x100 + ctx.s] = uint8_t(ctx.pc >> 8);
    memory[0x100 + uint8_t(ctx.s - 1)] = uint8_t(ctx.pc);
    memory[0x100 + uint8_t(ctx.s - 2)] = ctx.p;
    ctx.s = uint8_t(ctx.s - 3);
    ctx.p = uint8_t((ctx.p & ~Cpu6502::kFlagB) | Cpu6502::kFlagI | Cpu6502::kFlag5);
    ctx.pc = ReadVector(memory, vector);
}

// What the loop checks after each instruction: nothing in the product
// variant; the stop address, trap loops and, when asked for, an
// instruction count in the watched ones. The watch lives in static storage,
// so that each check is one instruction on a memory operand and the host
// registers stay with the 6502's.
struct NoWatch {
    static constexpr bool kEnabled = false;
    static bool Stops(uint32_t) { return false; }
    static void Trapped(uint32_t) {}
};

struct WatchState {
    uint32_t stopPc = 0xFFFFFFFF;  // above 0xFFFF when there is none
    uint64_t countLeft = 0;
    bool trapped = false;
    bool reachedStop = false;
    bool countDone = false;
};
WatchState g_watch;

template <bool kCounting>
struct TrapWatch {
    static constexpr bool kEnabled = true;
    static bool Stops(uint32_t pc) {
        if (pc != g_watch.stopPc && (!kCounting || --g_watch.countLeft != 0)) [[likely]] return false;
        g_watch.reachedStop = pc == g_watch.stopPc;
        g_watch.countDone = kCounting && (!g_watch.reachedStop || --g_watch.countLeft == 0);
        return true;
    }
    static void Trapped(uint32_t pc) {
        g_watch.trapped = true;
        g_watch.reachedStop = pc == g_watch.stopPc;
        g_watch.countDone = kCounting && --g_watch.countLeft == 0;
    }
};

// The registers of one slice and the operations on them. An instance lives
// on the stack of RunSlice with everything inlined into its loop, so the
// compiler keeps the fields in host registers.
struct Slice {
    // The field widths are the ones that gave the shortest loop with g++ 12
    // (counted with cachegrind): A, X, Y, N/Z and C in full host words, PC,
    // S and the other flags in their own widths.
    uint8_t* mem;
    int64_t left;  // budget still available (never above 0xFFFFFFFF)
    uint16_t pc;
    uint32_t a, x, y;
    uint8_t s;
    uint32_t nz, c;  // P in split form, see the top of this file
    uint8_t flags;

    static constexpr uint8_t kStoredFlags =
        Cpu6502::kFlagV | Cpu6502::kFlag5 | Cpu6502::kFlagB | Cpu6502::kFlagD | Cpu6502::kFlagI;

    LF_ALWAYS_INLINE void SetP(uint8_t p) {
        nz = uint32_t(p & Cpu6502::kFlagN) << 1 | ((p & Cpu6502::kFlagZ) ? 0 : 1);
        c = p & Cpu6502::kFlagC;
        flags = p & kStoredFlags;
    }
    LF_ALWAYS_INLINE bool N() const { return nz & 0x180; }
    LF_ALWAYS_INLINE bool Z() const { return (nz & 0xFF) == 0; }
    LF_ALWAYS_INLINE uint8_t P() const {
        return uint8_t((N() ? Cpu6502::kFlagN : 0) | flags | (Z() ? Cpu6502::kFlagZ : 0) | c);
    }

    LF_ALWAYS_INLINE void LoadRegisters() {
        const Cpu6502Context& ctx = g_core.context;
        a = ctx.a;
        x = ctx.x;
        y = ctx.y;
        s = ctx.s;
        pc = ctx.pc;
        SetP(ctx.p);
        mem = g_core.memory;
    }
    LF_ALWAYS_INLINE void StoreRegisters() const {
        Cpu6502Context& ctx = g_core.context;
        ctx.a = a;
        ctx.x = x;
        ctx.y = y;
        ctx.s = s;
        ctx.pc = pc;
        ctx.p = P();
        g_core.budgetLeft = uint32_t(left);
    }

    // Bus accesses through the tables; pages without handlers go straight
    // to the image. Around a handler call the registers travel through the
    // context so that the handler sees them and may change them.
    LF_ALWAYS_INLINE uint8_t Read(uint16_t address) {
        if (!(g_core.pageHandlers[address >> 8] & kPageHasReadHandler)) [[likely]]
            return mem[address];
        StoreRegisters();
        uint8_t value = ReadThroughTable(address);
        LoadRegisters();
        return value;
    }
    LF_ALWAYS_INLINE void Write(uint16_t address, uint8_t value) {
        if (!(g_core.pageHandlers[address >> 8] & kPageHasWriteHandler)) [[likely]] {
            mem[address] = value;
            return;
        }
        StoreRegisters();
        WriteThroughTable(address, value);
        LoadRegisters();
    }

    // Operand fetches and effective addresses; PC wraps at 16 bits and
    // page-zero arithmetic at 8 bits.
    LF_ALWAYS_INLINE uint8_t Fetch() {
        uint8_t value = mem[pc];
        pc = uint16_t(pc + 1);
        return value;
    }
    LF_ALWAYS_INLINE uint16_t FetchWord() {
        uint16_t value = uint16_t(mem[pc] | mem[uint16_t(pc + 1)] << 8);
        pc = uint16_t(pc + 2);
        return value;
    }
    LF_ALWAYS_INLINE uint16_t ZeroPageWord(uint8_t address) const {
        return uint16_t(mem[address] | mem[uint8_t(address + 1)] << 8);
    }
    LF_ALWAYS_INLINE uint8_t Zp() { return Fetch(); }
    LF_ALWAYS_INLINE uint8_t ZpX() { return uint8_t(Fetch() + x); }
    LF_ALWAYS_INLINE uint8_t ZpY() { return uint8_t(Fetch() + y); }
    LF_ALWAYS_INLINE uint16_t Abs() { return FetchWord(); }
    LF_ALWAYS_INLINE uint16_t AbsX() { return uint16_t(FetchWord() + x); }
    LF_ALWAYS_INLINE uint16_t AbsY() { return uint16_t(FetchWord() + y); }
    LF_ALWAYS_INLINE uint16_t IndX() { return ZeroPageWord(uint8_t(Fetch() + x)); }
    LF_ALWAYS_INLINE uint16_t IndY() { return uint16_t(ZeroPageWord(Fetch()) + y); }

    // Stack in page one.
    LF_ALWAYS_INLINE void Push(uint8_t value) {
        mem[0x100 + s] = value;
        s = uint8_t(s - 1);
    }
    LF_ALWAYS_INLINE uint8_t Pull() {
        s = uint8_t(s + 1);
        return mem[0x100 + s];
    }

    // Operations.
    LF_ALWAYS_INLINE void SetNZ(uint8_t value) { nz = value; }
    LF_ALWAYS_INLINE void SetV(bool overflow) {
        flags = uint8_t((flags & ~Cpu6502::kFlagV) | (overflow ? Cpu6502::kFlagV : 0));
    }
    LF_ALWAYS_INLINE void AddBinary(uint8_t m) {
        unsigned sum = unsigned(a) + m + c;
        SetV(((a ^ sum) & (m ^ sum) & 0x80) != 0);
        c = uint8_t(sum >> 8);
        a = uint8_t(sum);
        SetNZ(a);
    }
    // Decimal ADC: the NMOS accumulator and carry for every operand, valid
    // BCD or not; V from the adjusted high digit, N and Z from the result.
    LF_ALWAYS_INLINE void AddDecimal(uint8_t m) {
        unsigned lo = (a & 0x0Fu) + (m & 0x0Fu) + c;
        unsigned hi = (unsigned(a) >> 4) + (unsigned(m) >> 4);
        if (lo > 9) {
            lo += 6;
            hi += 1;
        }
        SetV((~(a ^ m) & (hi << 4) & 0x80) != 0);
        if (hi > 9) hi += 6;
        a = uint8_t(((hi << 4) & 0xF0) | (lo & 0x0F));
        c = (hi & 0xF0) != 0;
        SetNZ(a);
    }
    // Decimal SBC: C and V as in binary mode, the digits adjusted by 6 where
    // they borrowed; N and Z from the result.
    LF_ALWAYS_INLINE void SubtractDecimal(uint8_t m) {
        const unsigned borrow = 1u - c;
        const unsigned r = unsigned(a) - m - borrow;  // wraps below zero
        c = int(r) >= 0;
        SetV(((a ^ m) & (a ^ (r & 0xFF)) & 0x80) != 0);
        unsigned lo = (a & 0x0Fu) - (m & 0x0Fu) - borrow;
        if (lo & 0xF0) lo -= 6;
        unsigned hi = (unsigned(a) >> 4) - (unsigned(m) >> 4);
        if (lo & 0x80) hi -= 1;
        if (hi & 0xF0) hi -= 6;
        a = uint8_t((lo & 0x0F) | ((hi << 4) & 0xF0));
        SetNZ(a);
    }
    LF_ALWAYS_INLINE void Adc(uint8_t m) {
        if (flags & Cpu6502::kFlagD) [[unlikely]]
            AddDecimal(m);
        else
            AddBinary(m);
    }
    LF_ALWAYS_INLINE void Sbc(uint8_t m) {
        if (flags & Cpu6502::kFlagD) [[unlikely]]
            SubtractDecimal(m);
        else
            AddBinary(uint8_t(~m));
    }
    LF_ALWAYS_INLINE void Compare(uint8_t reg, uint8_t m) {
        c = reg >= m;
        SetNZ(uint8_t(reg - m));
    }
    LF_ALWAYS_INLINE void Bit(uint8_t m) {
        nz = (a & m) | uint32_t(m & 0x80) << 1;
        flags = uint8_t((flags & ~Cpu6502::kFlagV) | (m & Cpu6502::kFlagV));
    }
    LF_ALWAYS_INLINE uint8_t Asl(uint8_t v) {
        c = v >> 7;
        v = uint8_t(v << 1);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Lsr(uint8_t v) {
        c = v & 1;
        v = uint8_t(v >> 1);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Rol(uint8_t v) {
        uint8_t carryIn = c;
        c = v >> 7;
        v = uint8_t(v << 1 | carryIn);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Ror(uint8_t v) {
        uint8_t carryIn = c;
        c = v & 1;
        v = uint8_t(v >> 1 | carryIn << 7);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Inc(uint8_t v) {
        v = uint8_t(v + 1);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Dec(uint8_t v) {
        v = uint8_t(v - 1);
        SetNZ(v);
        return v;
    }
    LF_ALWAYS_INLINE void SetZKeepingN(uint8_t value) { nz = (N() ? 0x100u : 0u) | (value ? 1u : 0u); }
    // TSB and TRB set Z from the new memory value.
    LF_ALWAYS_INLINE uint8_t Tsb(uint8_t v) {
        v = v | a;
        SetZKeepingN(v);
        return v;
    }
    LF_ALWAYS_INLINE uint8_t Trb(uint8_t v) {
        v = v & uint8_t(~a);
        SetZKeepingN(v);
        return v;
    }
    // Read-modify-write: one read and one write of the new value.
    template <uint8_t (Slice::*kOperation)(uint8_t)>
    LF_ALWAYS_INLINE void ModifyBus(uint16_t address) {
        uint8_t value = (this->*kOperation)(Read(address));
        Write(address, value);
    }
    template <uint8_t (Slice::*kOperation)(uint8_t)>
    LF_ALWAYS_INLINE void ModifyZeroPage(uint8_t address) {
        mem[address] = (this->*kOperation)(mem[address]);
    }
    LF_ALWAYS_INLINE void Branch(bool taken) {
        int8_t displacement = int8_t(Fetch());
        if (taken) pc = uint16_t(pc + displacement);
    }
    LF_ALWAYS_INLINE void EnterIrq() {
        g_core.context.irqPending = 0;
        Push(uint8_t(pc >> 8));
        Push(uint8_t(pc));
        Push(P());
        flags = uint8_t((flags & ~Cpu6502::kFlagB) | Cpu6502::kFlagI | Cpu6502::kFlag5);
        pc = ReadVector(mem, kIrqVector);
    }
    // CLI and RTI take a waiting IRQ as soon as I is clear.
    LF_ALWAYS_INLINE void TakePendingIrq() {
        if (!(flags & Cpu6502::kFlagI) && g_core.context.irqPending) EnterIrq();
    }
};

template <Cpu6502PushedFlags kPushed, typename Watch>
uint32_t RunSlice(uint32_t budget) {
    using C = Cpu6502;
    constexpr uint8_t kPushedExtra =
        kPushed == Cpu6502PushedFlags::kBreakBitsSet ? uint8_t(C::kFlagB | C::kFlag5) : 0;

    g_core.sliceBudget = budget;
    g_core.budgetLeft = budget;
    Slice r;
    r.left = budget;
    r.LoadRegisters();
    uint32_t result;
    uint32_t opcode;
    [[maybe_unused]] uint32_t instructionPc = 0;
    [[maybe_unused]] Watch watch;

    // Per opcode: where its code is (U: undefined) and its cost.
    // The costs are stored as full words so that charging one is a single
    // subtraction from memory.
    struct DispatchTable {
        const void* code[256];
        int64_t cost[256];
    };
#define U &&undefinedOpcode
    static const DispatchTable kDispatch = {
        {
            &&op_00, &&op_01, U, U, &&op_04, &&op_05, &&op_06, U, &&op_08, &&op_09, &&op_0A, U, &&op_0C, &&op_0D, &&op_0E, U,
            &&op_10, &&op_11, U, U, &&op_14, &&op_15, &&op_16, U, &&op_18, &&op_19, &&op_1A, U, &&op_1C, &&op_1D, &&op_1E, U,
            &&op_20, &&op_21, U, U, &&op_24, &&op_25, &&op_26, U, &&op_28, &&op_29, &&op_2A, U, &&op_2C, &&op_2D, &&op_2E, U,
            &&op_30, &&op_31, U, U, U, &&op_35, &&op_36, U, &&op_38, &&op_39, &&op_3A, U, U, &&op_3D, &&op_3E, U,
            &&op_40, &&op_41, U, U, U, &&op_45, &&op_46, U, &&op_48, &&op_49, &&op_4A, U, &&op_4C, &&op_4D, &&op_4E, U,
            &&op_50, &&op_51, U, U, U, &&op_55, &&op_56, U, &&op_58, &&op_59, &&op_5A, U, U, &&op_5D, &&op_5E, U,
            &&op_60, &&op_61, U, U, &&op_64, &&op_65, &&op_66, U, &&op_68, &&op_69, &&op_6A, U, &&op_6C, &&op_6D, &&op_6E, U,
            &&op_70, &&op_71, U, U, &&op_74, &&op_75, &&op_76, U, &&op_78, &&op_79, &&op_7A, U, U, &&op_7D, &&op_7E, U,
            &&op_80, &&op_81, U, U, &&op_84, &&op_85, &&op_86, U, &&op_88, U, &&op_8A, U, &&op_8C, &&op_8D, &&op_8E, U,
            &&op_90, &&op_91, U, U, &&op_94, &&op_95, &&op_96, U, &&op_98, &&op_99, &&op_9A, U, &&op_9C, &&op_9D, &&op_9E, U,
            &&op_A0, &&op_A1, &&op_A2, U, &&op_A4, &&op_A5, &&op_A6, U, &&op_A8, &&op_A9, &&op_AA, U, &&op_AC, &&op_AD, &&op_AE, U,
            &&op_B0, &&op_B1, U, U, &&op_B4, &&op_B5, &&op_B6, U, &&op_B8, &&op_B9, &&op_BA, U, &&op_BC, &&op_BD, &&op_BE, U,
            &&op_C0, &&op_C1, U, U, &&op_C4, &&op_C5, &&op_C6, U, &&op_C8, &&op_C9, &&op_CA, U, &&op_CC, &&op_CD, &&op_CE, U,
            &&op_D0, &&op_D1, U, U, U, &&op_D5, &&op_D6, U, &&op_D8, &&op_D9, &&op_DA, U, U, &&op_DD, &&op_DE, U,
            &&op_E0, &&op_E1, U, U, &&op_E4, &&op_E5, &&op_E6, U, &&op_E8, &&op_E9, &&op_EA, U, &&op_EC, &&op_ED, &&op_EE, U,
            &&op_F0, &&op_F1, U, U, U, &&op_F5, &&op_F6, U, &&op_F8, &&op_F9, &&op_FA, U, U, &&op_FD, &&op_FE, U,
        },
        {
#define LF_COSTS_OF_ROW(row)                                                                 \
    kCost[row + 0], kCost[row + 1], kCost[row + 2], kCost[row + 3], kCost[row + 4],          \
        kCost[row + 5], kCost[row + 6], kCost[row + 7], kCost[row + 8], kCost[row + 9],      \
        kCost[row + 10], kCost[row + 11], kCost[row + 12], kCost[row + 13], kCost[row + 14], \
        kCost[row + 15]
            LF_COSTS_OF_ROW(0x00), LF_COSTS_OF_ROW(0x10), LF_COSTS_OF_ROW(0x20), LF_COSTS_OF_ROW(0x30),
            LF_COSTS_OF_ROW(0x40), LF_COSTS_OF_ROW(0x50), LF_COSTS_OF_ROW(0x60), LF_COSTS_OF_ROW(0x70),
            LF_COSTS_OF_ROW(0x80), LF_COSTS_OF_ROW(0x90), LF_COSTS_OF_ROW(0xA0), LF_COSTS_OF_ROW(0xB0),
            LF_COSTS_OF_ROW(0xC0), LF_COSTS_OF_ROW(0xD0), LF_COSTS_OF_ROW(0xE0), LF_COSTS_OF_ROW(0xF0),
#undef LF_COSTS_OF_ROW
        },
    };
#undef U

    // Fetch the opcode at PC, charge its cost and jump to it.
#define LF_DISPATCH()                                                      \
    do {                                                                   \
        opcode = r.mem[r.pc];                                              \
        r.left -= kDispatch.cost[opcode];                                  \
        if (r.left < 0) [[unlikely]]                                       \
            goto budgetExhausted;                                          \
        r.pc = (r.pc + 1) & 0xFFFF;                                        \
        goto* kDispatch.code[opcode];                                      \
    } while (0)
    // After an instruction: the watched variant checks the stop address
    // and the instruction count, and after the control transfers, which
    // note where they began, for a trap loop.
#define LF_NEXT()                                                          \
    do {                                                                   \
        if constexpr (Watch::kEnabled) {                                   \
            if (watch.Stops(r.pc)) [[unlikely]] goto watchStopped;         \
        }                                                                  \
        LF_DISPATCH();                                                     \
    } while (0)
#define LF_NEXT_JUMP()                                                     \
    do {                                                                   \
        if constexpr (Watch::kEnabled) {                                   \
            if (r.pc == instructionPc) [[unlikely]] {                      \
                watch.Trapped(r.pc);                                       \
                goto watchStopped;                                         \
            }                                                              \
        }                                                                  \
        LF_NEXT();                                                         \
    } while (0)

#define LF_JUMP_OP(code) \
    op_##code:           \
    if constexpr (Watch::kEnabled) instructionPc = (r.pc - 1) & 0xFFFF;

    LF_DISPATCH();

    {
        // Loads.
        op_A9: r.SetNZ(r.a = r.Fetch()); LF_NEXT();
        op_A5: r.SetNZ(r.a = r.mem[r.Zp()]); LF_NEXT();
        op_B5: r.SetNZ(r.a = r.mem[r.ZpX()]); LF_NEXT();
        op_AD: r.SetNZ(r.a = r.Read(r.Abs())); LF_NEXT();
        op_BD: r.SetNZ(r.a = r.Read(r.AbsX())); LF_NEXT();
        op_B9: r.SetNZ(r.a = r.Read(r.AbsY())); LF_NEXT();
        op_A1: r.SetNZ(r.a = r.Read(r.IndX())); LF_NEXT();
        op_B1: r.SetNZ(r.a = r.Read(r.IndY())); LF_NEXT();
        op_A2: r.SetNZ(r.x = r.Fetch()); LF_NEXT();
        op_A6: r.SetNZ(r.x = r.mem[r.Zp()]); LF_NEXT();
        op_B6: r.SetNZ(r.x = r.mem[r.ZpY()]); LF_NEXT();
        op_AE: r.SetNZ(r.x = r.Read(r.Abs())); LF_NEXT();
        op_BE: r.SetNZ(r.x = r.Read(r.AbsY())); LF_NEXT();
        op_A0: r.SetNZ(r.y = r.Fetch()); LF_NEXT();
        op_A4: r.SetNZ(r.y = r.mem[r.Zp()]); LF_NEXT();
        op_B4: r.SetNZ(r.y = r.mem[r.ZpX()]); LF_NEXT();
        op_AC: r.SetNZ(r.y = r.Read(r.Abs())); LF_NEXT();
        op_BC: r.SetNZ(r.y = r.Read(r.AbsX())); LF_NEXT();

        // Stores.
        op_85: r.mem[r.Zp()] = r.a; LF_NEXT();
        op_95: r.mem[r.ZpX()] = r.a; LF_NEXT();
        op_8D: r.Write(r.Abs(), r.a); LF_NEXT();
        op_9D: r.Write(r.AbsX(), r.a); LF_NEXT();
        op_99: r.Write(r.AbsY(), r.a); LF_NEXT();
        op_81: r.Write(r.IndX(), r.a); LF_NEXT();
        op_91: r.Write(r.IndY(), r.a); LF_NEXT();
        op_86: r.mem[r.Zp()] = r.x; LF_NEXT();
        op_96: r.mem[r.ZpY()] = r.x; LF_NEXT();
        op_8E: r.Write(r.Abs(), r.x); LF_NEXT();
        op_84: r.mem[r.Zp()] = r.y; LF_NEXT();
        op_94: r.mem[r.ZpX()] = r.y; LF_NEXT();
        op_8C: r.Write(r.Abs(), r.y); LF_NEXT();
        op_64: r.mem[r.Zp()] = 0; LF_NEXT();
        op_74: r.mem[r.ZpX()] = 0; LF_NEXT();
        op_9C: r.Write(r.Abs(), 0); LF_NEXT();
        op_9E: r.Write(r.AbsX(), 0); LF_NEXT();

        // Transfers.
        op_AA: r.SetNZ(r.x = r.a); LF_NEXT();
        op_8A: r.SetNZ(r.a = r.x); LF_NEXT();
        op_A8: r.SetNZ(r.y = r.a); LF_NEXT();
        op_98: r.SetNZ(r.a = r.y); LF_NEXT();
        op_BA: r.SetNZ(r.x = r.s); LF_NEXT();
        op_9A: r.s = r.x; LF_NEXT();

        // Logic and arithmetic.
        op_09: r.SetNZ(r.a |= r.Fetch()); LF_NEXT();
        op_05: r.SetNZ(r.a |= r.mem[r.Zp()]); LF_NEXT();
        op_15: r.SetNZ(r.a |= r.mem[r.ZpX()]); LF_NEXT();
        op_0D: r.SetNZ(r.a |= r.Read(r.Abs())); LF_NEXT();
        op_1D: r.SetNZ(r.a |= r.Read(r.AbsX())); LF_NEXT();
        op_19: r.SetNZ(r.a |= r.Read(r.AbsY())); LF_NEXT();
        op_01: r.SetNZ(r.a |= r.Read(r.IndX())); LF_NEXT();
        op_11: r.SetNZ(r.a |= r.Read(r.IndY())); LF_NEXT();
        op_29: r.SetNZ(r.a &= r.Fetch()); LF_NEXT();
        op_25: r.SetNZ(r.a &= r.mem[r.Zp()]); LF_NEXT();
        op_35: r.SetNZ(r.a &= r.mem[r.ZpX()]); LF_NEXT();
        op_2D: r.SetNZ(r.a &= r.Read(r.Abs())); LF_NEXT();
        op_3D: r.SetNZ(r.a &= r.Read(r.AbsX())); LF_NEXT();
        op_39: r.SetNZ(r.a &= r.Read(r.AbsY())); LF_NEXT();
        op_21: r.SetNZ(r.a &= r.Read(r.IndX())); LF_NEXT();
        op_31: r.SetNZ(r.a &= r.Read(r.IndY())); LF_NEXT();
        op_49: r.SetNZ(r.a ^= r.Fetch()); LF_NEXT();
        op_45: r.SetNZ(r.a ^= r.mem[r.Zp()]); LF_NEXT();
        op_55: r.SetNZ(r.a ^= r.mem[r.ZpX()]); LF_NEXT();
        op_4D: r.SetNZ(r.a ^= r.Read(r.Abs())); LF_NEXT();
        op_5D: r.SetNZ(r.a ^= r.Read(r.AbsX())); LF_NEXT();
        op_59: r.SetNZ(r.a ^= r.Read(r.AbsY())); LF_NEXT();
        op_41: r.SetNZ(r.a ^= r.Read(r.IndX())); LF_NEXT();
        op_51: r.SetNZ(r.a ^= r.Read(r.IndY())); LF_NEXT();
        op_69: r.Adc(r.Fetch()); LF_NEXT();
        op_65: r.Adc(r.mem[r.Zp()]); LF_NEXT();
        op_75: r.Adc(r.mem[r.ZpX()]); LF_NEXT();
        op_6D: r.Adc(r.Read(r.Abs())); LF_NEXT();
        op_7D: r.Adc(r.Read(r.AbsX())); LF_NEXT();
        op_79: r.Adc(r.Read(r.AbsY())); LF_NEXT();
        op_61: r.Adc(r.Read(r.IndX())); LF_NEXT();
        op_71: r.Adc(r.Read(r.IndY())); LF_NEXT();
        op_E9: r.Sbc(r.Fetch()); LF_NEXT();
        op_E5: r.Sbc(r.mem[r.Zp()]); LF_NEXT();
        op_F5: r.Sbc(r.mem[r.ZpX()]); LF_NEXT();
        op_ED: r.Sbc(r.Read(r.Abs())); LF_NEXT();
        op_FD: r.Sbc(r.Read(r.AbsX())); LF_NEXT();
        op_F9: r.Sbc(r.Read(r.AbsY())); LF_NEXT();
        op_E1: r.Sbc(r.Read(r.IndX())); LF_NEXT();
        op_F1: r.Sbc(r.Read(r.IndY())); LF_NEXT();
        op_C9: r.Compare(r.a, r.Fetch()); LF_NEXT();
        op_C5: r.Compare(r.a, r.mem[r.Zp()]); LF_NEXT();
        op_D5: r.Compare(r.a, r.mem[r.ZpX()]); LF_NEXT();
        op_CD: r.Compare(r.a, r.Read(r.Abs())); LF_NEXT();
        op_DD: r.Compare(r.a, r.Read(r.AbsX())); LF_NEXT();
        op_D9: r.Compare(r.a, r.Read(r.AbsY())); LF_NEXT();
        op_C1: r.Compare(r.a, r.Read(r.IndX())); LF_NEXT();
        op_D1: r.Compare(r.a, r.Read(r.IndY())); LF_NEXT();
        op_E0: r.Compare(r.x, r.Fetch()); LF_NEXT();
        op_E4: r.Compare(r.x, r.mem[r.Zp()]); LF_NEXT();
        op_EC: r.Compare(r.x, r.Read(r.Abs())); LF_NEXT();
        op_C0: r.Compare(r.y, r.Fetch()); LF_NEXT();
        op_C4: r.Compare(r.y, r.mem[r.Zp()]); LF_NEXT();
        op_CC: r.Compare(r.y, r.Read(r.Abs())); LF_NEXT();
        op_24: r.Bit(r.mem[r.Zp()]); LF_NEXT();
        op_2C: r.Bit(r.Read(r.Abs())); LF_NEXT();

        // Shifts, rotates, increments and decrements.
        op_0A: r.a = r.Asl(r.a); LF_NEXT();
        op_06: r.ModifyZeroPage<&Slice::Asl>(r.Zp()); LF_NEXT();
        op_16: r.ModifyZeroPage<&Slice::Asl>(r.ZpX()); LF_NEXT();
        op_0E: r.ModifyBus<&Slice::Asl>(r.Abs()); LF_NEXT();
        op_1E: r.ModifyBus<&Slice::Asl>(r.AbsX()); LF_NEXT();
        op_4A: r.a = r.Lsr(r.a); LF_NEXT();
        op_46: r.ModifyZeroPage<&Slice::Lsr>(r.Zp()); LF_NEXT();
        op_56: r.ModifyZeroPage<&Slice::Lsr>(r.ZpX()); LF_NEXT();
        op_4E: r.ModifyBus<&Slice::Lsr>(r.Abs()); LF_NEXT();
        op_5E: r.ModifyBus<&Slice::Lsr>(r.AbsX()); LF_NEXT();
        op_2A: r.a = r.Rol(r.a); LF_NEXT();
        op_26: r.ModifyZeroPage<&Slice::Rol>(r.Zp()); LF_NEXT();
        op_36: r.ModifyZeroPage<&Slice::Rol>(r.ZpX()); LF_NEXT();
        op_2E: r.ModifyBus<&Slice::Rol>(r.Abs()); LF_NEXT();
        op_3E: r.ModifyBus<&Slice::Rol>(r.AbsX()); LF_NEXT();
        op_6A: r.a = r.Ror(r.a); LF_NEXT();
        op_66: r.ModifyZeroPage<&Slice::Ror>(r.Zp()); LF_NEXT();
        op_76: r.ModifyZeroPage<&Slice::Ror>(r.ZpX()); LF_NEXT();
        op_6E: r.ModifyBus<&Slice::Ror>(r.Abs()); LF_NEXT();
        op_7E: r.ModifyBus<&Slice::Ror>(r.AbsX()); LF_NEXT();
        op_E6: r.ModifyZeroPage<&Slice::Inc>(r.Zp()); LF_NEXT();
        op_F6: r.ModifyZeroPage<&Slice::Inc>(r.ZpX()); LF_NEXT();
        op_EE: r.ModifyBus<&Slice::Inc>(r.Abs()); LF_NEXT();
        op_FE: r.ModifyBus<&Slice::Inc>(r.AbsX()); LF_NEXT();
        op_C6: r.ModifyZeroPage<&Slice::Dec>(r.Zp()); LF_NEXT();
        op_D6: r.ModifyZeroPage<&Slice::Dec>(r.ZpX()); LF_NEXT();
        op_CE: r.ModifyBus<&Slice::Dec>(r.Abs()); LF_NEXT();
        op_DE: r.ModifyBus<&Slice::Dec>(r.AbsX()); LF_NEXT();
        op_1A: r.a = r.Inc(r.a); LF_NEXT();
        op_3A: r.a = r.Dec(r.a); LF_NEXT();
        op_E8: r.x = r.Inc(r.x); LF_NEXT();
        op_CA: r.x = r.Dec(r.x); LF_NEXT();
        op_C8: r.y = r.Inc(r.y); LF_NEXT();
        op_88: r.y = r.Dec(r.y); LF_NEXT();
        op_04: r.ModifyZeroPage<&Slice::Tsb>(r.Zp()); LF_NEXT();
        op_0C: r.ModifyBus<&Slice::Tsb>(r.Abs()); LF_NEXT();
        op_14: r.ModifyZeroPage<&Slice::Trb>(r.Zp()); LF_NEXT();
        op_1C: r.ModifyBus<&Slice::Trb>(r.Abs()); LF_NEXT();

        // Branches and jumps.
        LF_JUMP_OP(10) r.Branch(!r.N()); LF_NEXT_JUMP();
        LF_JUMP_OP(30) r.Branch(r.N()); LF_NEXT_JUMP();
        LF_JUMP_OP(50) r.Branch(!(r.flags & C::kFlagV)); LF_NEXT_JUMP();
        LF_JUMP_OP(70) r.Branch(r.flags & C::kFlagV); LF_NEXT_JUMP();
        LF_JUMP_OP(90) r.Branch(!r.c); LF_NEXT_JUMP();
        LF_JUMP_OP(B0) r.Branch(r.c); LF_NEXT_JUMP();
        LF_JUMP_OP(D0) r.Branch(!r.Z()); LF_NEXT_JUMP();
        LF_JUMP_OP(F0) r.Branch(r.Z()); LF_NEXT_JUMP();
        LF_JUMP_OP(80) r.Branch(true); LF_NEXT_JUMP();
        LF_JUMP_OP(4C) r.pc = r.Abs(); LF_NEXT_JUMP();
        LF_JUMP_OP(6C) {
            uint16_t pointer = r.Abs();
            uint8_t low = r.Read(pointer);
            uint8_t high = r.Read(uint16_t(pointer + 1));
            r.pc = uint16_t(low | high << 8);
            LF_NEXT_JUMP();
        }
        LF_JUMP_OP(20) {
            uint16_t target = r.Abs();
            uint16_t lastByte = uint16_t(r.pc - 1);
            r.Push(uint8_t(lastByte >> 8));
            r.Push(uint8_t(lastByte));
            r.pc = target;
            LF_NEXT_JUMP();
        }
        LF_JUMP_OP(60) {
            uint8_t low = r.Pull();
            uint8_t high = r.Pull();
            r.pc = uint16_t((low | high << 8) + 1);
            LF_NEXT_JUMP();
        }
        LF_JUMP_OP(40) {
            r.SetP(r.Pull() | C::kFlag5);
            uint8_t low = r.Pull();
            uint8_t high = r.Pull();
            r.pc = uint16_t(low | high << 8);
            r.TakePendingIrq();
            LF_NEXT_JUMP();
        }
        LF_JUMP_OP(00) {
            uint16_t returnAddress = uint16_t(r.pc + 1);
            r.Push(uint8_t(returnAddress >> 8));
            r.Push(uint8_t(returnAddress));
            r.Push(r.P() | C::kFlagB | kPushedExtra);
            r.flags |= C::kFlagB | C::kFlagI;
            r.pc = ReadVector(r.mem, kIrqVector);
            LF_NEXT_JUMP();
        }

        // Stack.
        op_48: r.Push(r.a); LF_NEXT();
        op_DA: r.Push(r.x); LF_NEXT();
        op_5A: r.Push(r.y); LF_NEXT();
        op_08: r.Push(r.P() | kPushedExtra); LF_NEXT();
        op_68: r.SetNZ(r.a = r.Pull()); LF_NEXT();
        op_FA: r.SetNZ(r.x = r.Pull()); LF_NEXT();
        op_7A: r.SetNZ(r.y = r.Pull()); LF_NEXT();
        op_28: r.SetP(r.Pull()); LF_NEXT();

        // Flags.
        op_18: r.c = 0; LF_NEXT();
        op_38: r.c = 1; LF_NEXT();
        op_58:
            r.flags &= uint8_t(~C::kFlagI);
            r.TakePendingIrq();
            LF_NEXT();
        op_78: r.flags |= C::kFlagI; LF_NEXT();
        op_D8: r.flags &= uint8_t(~C::kFlagD); LF_NEXT();
        op_F8: r.flags |= C::kFlagD; LF_NEXT();
        op_B8: r.flags &= uint8_t(~C::kFlagV); LF_NEXT();
        op_EA: LF_NEXT();
    }

undefinedOpcode:  // cost 0, so nothing was charged
    r.pc = (r.pc - 1) & 0xFFFF;
    result = r.pc;
    goto sliceEnd;
budgetExhausted:
    r.left += kDispatch.cost[opcode];
    result = C::kBudgetExhausted;
    goto sliceEnd;
watchStopped: __attribute__((unused));
    result = C::kWatchStopped;
sliceEnd:
#undef LF_DISPATCH
#undef LF_NEXT
#undef LF_NEXT_JUMP
#undef LF_JUMP_OP
    r.StoreRegisters();
    return result;
}

}  // namespace

void Cpu6502::Bind(uint8_t* memory, const MemoryReadHandler* readTable,
                   const MemoryWriteHandler* writeTable) {
    g_core.memory = memory;
    g_core.readTable = readTable;
    g_core.writeTable = writeTable;
    g_core.pageHandlers.fill(0);
    MarkHandlerPages(readTable, kPageHasReadHandler);
    MarkHandlerPages(writeTable, kPageHasWriteHandler);
}

void Cpu6502::GetContext(Cpu6502Context& destination) {
    destination = g_core.context;
    destination.memoryRef = 0;
    destination.readRef = 0;
    destination.writeRef = 0;
}

void Cpu6502::SetContext(const Cpu6502Context& source) {
    Cpu6502Context& ctx = g_core.context;
    ctx.a = source.a;
    ctx.p = source.p;
    ctx.pc = source.pc;
    ctx.x = source.x;
    ctx.y = source.y;
    ctx.s = source.s;
    ctx.irqPending = source.irqPending;
}

void Cpu6502::Reset() {
    Cpu6502Context& ctx = g_core.context;
    ctx.a = 0;
    ctx.x = 0;
    ctx.y = 0;
    ctx.s = 0xFF;
    ctx.p = kFlagZ | kFlag5;
    ctx.irqPending = 0;
    ctx.pc = ReadVector(g_core.memory, kResetVector);
}

int Cpu6502::Irq() {
    Cpu6502Context& ctx = g_core.context;
    if (ctx.p & kFlagI) {
        ctx.irqPending = 1;
        return 1;
    }
    ctx.irqPending = 0;
    EnterInterrupt(kIrqVector);
    return 0;
}

int Cpu6502::Nmi() {
    EnterInterrupt(kNmiVector);
    return 0;
}

uint32_t Cpu6502::Execute(uint32_t budget) {
    return RunSlice<Cpu6502PushedFlags::kStored, NoWatch>(budget);
}

uint32_t Cpu6502::ExecuteWatched(uint32_t budget, Cpu6502Watch& watch, Cpu6502PushedFlags pushed) {
    g_watch = {};
    g_watch.stopPc = watch.stopAddress < 0 ? 0xFFFFFFFFu : uint32_t(watch.stopAddress);
    g_watch.countLeft = watch.instructionsLeft;
    // Counting costs two host instructions per 6502 instruction; it is
    // compiled in only where a count was asked for.
    const bool counting = watch.instructionsLeft != UINT64_MAX;
    const bool nmosPushes = pushed == Cpu6502PushedFlags::kBreakBitsSet;
    uint32_t result;
    if (counting) {
        result = nmosPushes ? RunSlice<Cpu6502PushedFlags::kBreakBitsSet, TrapWatch<true>>(budget)
                            : RunSlice<Cpu6502PushedFlags::kStored, TrapWatch<true>>(budget);
    } else {
        result = nmosPushes ? RunSlice<Cpu6502PushedFlags::kBreakBitsSet, TrapWatch<false>>(budget)
                            : RunSlice<Cpu6502PushedFlags::kStored, TrapWatch<false>>(budget);
    }
    if (counting) watch.instructionsLeft = g_watch.countLeft;
    watch.trapped = g_watch.trapped;
    watch.reachedStop = g_watch.reachedStop;
    watch.countDone = g_watch.countDone;
    return result;
}

uint32_t Cpu6502::CyclesDone() { return g_core.sliceBudget - g_core.budgetLeft; }

Cpu6502Context& Cpu6502::Context() { return g_core.context; }

uint8_t* Cpu6502::Memory() { return g_core.memory; }
