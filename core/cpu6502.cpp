// The 6502 interpreter.
//
// One loop runs a whole slice with the registers in local variables: fetch
// the opcode, charge its fixed cost with one subtract-and-test, dispatch
// through one switch (a jump table). The flags live in split form while the
// slice runs: N is bit 7 of `n`, Z is set when `z` is 0, C is `c` (0 or 1),
// and V, bit 5, B, D and I stay in their P positions in `flags`. The context
// record holds P in 6502 layout between slices and whenever a memory handler
// runs.
//
// The loop is a template so that the tool and test variants (watching for
// traps, pushing B set) are separate instantiations; Execute uses the plain
// one.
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
    Cpu6502Context context{};
    uint32_t sliceBudget = 0;
    uint32_t budgetLeft = 0;  // CyclesDone = sliceBudget - budgetLeft
};

CoreState g_core;

uint8_t BuildP(uint8_t n, uint8_t z, uint8_t c, uint8_t flags) {
    return uint8_t((n & Cpu6502::kFlagN) | flags | (z == 0 ? Cpu6502::kFlagZ : 0) | c);
}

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

struct NoWatch {
    bool AfterInstruction(uint16_t, uint16_t) { return false; }
};

struct TrapWatch {
    Cpu6502Watch& watch;
    bool AfterInstruction(uint16_t instructionPc, uint16_t pc) {
        if (pc == instructionPc) watch.trapped = true;
        if (int32_t(pc) == watch.stopAddress) watch.reachedStop = true;
        if (--watch.instructionsLeft == 0) watch.countDone = true;
        return watch.trapped || watch.reachedStop || watch.countDone;
    }
};

template <Cpu6502PushedFlags kPushed, typename Watch>
uint32_t RunSlice(uint32_t budget, Watch watch) {
    using C = Cpu6502;
    constexpr uint8_t kPushedExtra =
        kPushed == Cpu6502PushedFlags::kBreakBitsSet ? uint8_t(C::kFlagB | C::kFlag5) : 0;

    CoreState& core = g_core;
    core.sliceBudget = budget;
    core.budgetLeft = budget;
    uint32_t left = budget;
    uint8_t* mem = core.memory;

    uint8_t a, x, y, s, n, z, c, flags;
    uint16_t pc;
    auto loadRegisters = [&]() LF_ALWAYS_INLINE {
        const Cpu6502Context& ctx = core.context;
        a = ctx.a;
        x = ctx.x;
        y = ctx.y;
        s = ctx.s;
        pc = ctx.pc;
        n = ctx.p;
        z = uint8_t(~ctx.p & C::kFlagZ);
        c = ctx.p & C::kFlagC;
        flags = ctx.p & (C::kFlagV | C::kFlag5 | C::kFlagB | C::kFlagD | C::kFlagI);
        mem = core.memory;
    };
    auto storeRegisters = [&]() LF_ALWAYS_INLINE {
        Cpu6502Context& ctx = core.context;
        ctx.a = a;
        ctx.x = x;
        ctx.y = y;
        ctx.s = s;
        ctx.pc = pc;
        ctx.p = BuildP(n, z, c, flags);
        core.budgetLeft = left;
    };
    auto setP = [&](uint8_t p) LF_ALWAYS_INLINE {
        n = p;
        z = uint8_t(~p & C::kFlagZ);
        c = p & C::kFlagC;
        flags = p & (C::kFlagV | C::kFlag5 | C::kFlagB | C::kFlagD | C::kFlagI);
    };
    loadRegisters();

    // Bus accesses through the tables; pages without handlers go straight
    // to the image. Around a handler call the registers travel through the
    // context so that the handler sees them and may change them.
    auto read = [&](uint16_t address) LF_ALWAYS_INLINE -> uint8_t {
        if (!(core.pageHandlers[address >> 8] & kPageHasReadHandler)) [[likely]]
            return mem[address];
        storeRegisters();
        uint8_t value = ReadThroughTable(address);
        loadRegisters();
        return value;
    };
    auto write = [&](uint16_t address, uint8_t value) LF_ALWAYS_INLINE {
        if (!(core.pageHandlers[address >> 8] & kPageHasWriteHandler)) [[likely]] {
            mem[address] = value;
            return;
        }
        storeRegisters();
        WriteThroughTable(address, value);
        loadRegisters();
    };

    // Operand fetches and effective addresses; PC wraps at 16 bits and
    // page-zero arithmetic at 8 bits.
    auto fetch = [&]() LF_ALWAYS_INLINE -> uint8_t {
        uint8_t value = mem[pc];
        pc = uint16_t(pc + 1);
        return value;
    };
    auto fetchWord = [&]() LF_ALWAYS_INLINE -> uint16_t {
        uint16_t value = uint16_t(mem[pc] | mem[uint16_t(pc + 1)] << 8);
        pc = uint16_t(pc + 2);
        return value;
    };
    auto zeroPageWord = [&](uint8_t address) LF_ALWAYS_INLINE -> uint16_t {
        return uint16_t(mem[address] | mem[uint8_t(address + 1)] << 8);
    };
    auto zp = [&]() LF_ALWAYS_INLINE -> uint8_t { return fetch(); };
    auto zpX = [&]() LF_ALWAYS_INLINE -> uint8_t { return uint8_t(fetch() + x); };
    auto zpY = [&]() LF_ALWAYS_INLINE -> uint8_t { return uint8_t(fetch() + y); };
    auto abs = [&]() LF_ALWAYS_INLINE -> uint16_t { return fetchWord(); };
    auto absX = [&]() LF_ALWAYS_INLINE -> uint16_t { return uint16_t(fetchWord() + x); };
    auto absY = [&]() LF_ALWAYS_INLINE -> uint16_t { return uint16_t(fetchWord() + y); };
    auto indX = [&]() LF_ALWAYS_INLINE -> uint16_t { return zeroPageWord(uint8_t(fetch() + x)); };
    auto indY = [&]() LF_ALWAYS_INLINE -> uint16_t { return uint16_t(zeroPageWord(fetch()) + y); };

    // Stack in page one.
    auto push = [&](uint8_t value) LF_ALWAYS_INLINE {
        mem[0x100 + s] = value;
        s = uint8_t(s - 1);
    };
    auto pull = [&]() LF_ALWAYS_INLINE -> uint8_t {
        s = uint8_t(s + 1);
        return mem[0x100 + s];
    };

    // Operations.
    auto setNZ = [&](uint8_t value) LF_ALWAYS_INLINE { n = z = value; };
    auto setV = [&](bool overflow) LF_ALWAYS_INLINE {
        flags = uint8_t((flags & ~C::kFlagV) | (overflow ? C::kFlagV : 0));
    };
    auto addBinary = [&](uint8_t m) LF_ALWAYS_INLINE {
        unsigned sum = unsigned(a) + m + c;
        setV(((a ^ sum) & (m ^ sum) & 0x80) != 0);
        c = uint8_t(sum >> 8);
        a = uint8_t(sum);
        setNZ(a);
    };
    auto adc = [&](uint8_t m) LF_ALWAYS_INLINE {
        if (!(flags & C::kFlagD)) [[likely]] {
            addBinary(m);
            return;
        }
        unsigned lo = (a & 0x0Fu) + (m & 0x0Fu) + c;
        unsigned hi = (unsigned(a) >> 4) + (unsigned(m) >> 4);
        if (lo > 9) {
            lo += 6;
            hi += 1;
        }
        setV((~(a ^ m) & (hi << 4) & 0x80) != 0);
        if (hi > 9) hi += 6;
        a = uint8_t(((hi << 4) & 0xF0) | (lo & 0x0F));
        c = (hi & 0xF0) != 0;
        setNZ(a);
    };
    auto sbc = [&](uint8_t m) LF_ALWAYS_INLINE {
        if (!(flags & C::kFlagD)) [[likely]] {
            addBinary(uint8_t(~m));
            return;
        }
        unsigned borrow = 1u - c;
        unsigned r = unsigned(a) - m - borrow;  // negative when it wraps
        uint8_t oldA = a;
        c = int(r) >= 0;
        setV(((a ^ m) & (a ^ (r & 0xFF)) & 0x80) != 0);
        unsigned lo = (oldA & 0x0Fu) - (m & 0x0Fu) - borrow;
        if (lo & 0xF0) lo -= 6;
        unsigned hi = (unsigned(oldA) >> 4) - (unsigned(m) >> 4);
        if (lo & 0x80) hi -= 1;
        if (hi & 0xF0) hi -= 6;
        a = uint8_t((lo & 0x0F) | ((hi << 4) & 0xF0));
        setNZ(a);
    };
    auto compare = [&](uint8_t reg, uint8_t m) LF_ALWAYS_INLINE {
        c = reg >= m;
        setNZ(uint8_t(reg - m));
    };
    auto bit = [&](uint8_t m) LF_ALWAYS_INLINE {
        z = a & m;
        n = m;
        flags = uint8_t((flags & ~C::kFlagV) | (m & C::kFlagV));
    };
    auto asl = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        c = v >> 7;
        v = uint8_t(v << 1);
        setNZ(v);
        return v;
    };
    auto lsr = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        c = v & 1;
        v = uint8_t(v >> 1);
        setNZ(v);
        return v;
    };
    auto rol = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        uint8_t carryIn = c;
        c = v >> 7;
        v = uint8_t(v << 1 | carryIn);
        setNZ(v);
        return v;
    };
    auto ror = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        uint8_t carryIn = c;
        c = v & 1;
        v = uint8_t(v >> 1 | carryIn << 7);
        setNZ(v);
        return v;
    };
    auto inc = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        v = uint8_t(v + 1);
        setNZ(v);
        return v;
    };
    auto dec = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        v = uint8_t(v - 1);
        setNZ(v);
        return v;
    };
    auto tsb = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        v = v | a;
        z = v;
        return v;
    };
    auto trb = [&](uint8_t v) LF_ALWAYS_INLINE -> uint8_t {
        v = v & uint8_t(~a);
        z = v;
        return v;
    };
    // Read-modify-write: one read and one write of the new value.
    auto modifyBus = [&](uint16_t address, auto operation) LF_ALWAYS_INLINE {
        uint8_t value = operation(read(address));
        write(address, value);
    };
    auto modifyZeroPage = [&](uint8_t address, auto operation) LF_ALWAYS_INLINE {
        mem[address] = operation(mem[address]);
    };
    auto branch = [&](bool taken) LF_ALWAYS_INLINE {
        int8_t displacement = int8_t(fetch());
        if (taken) pc = uint16_t(pc + displacement);
    };
    auto enterIrq = [&]() LF_ALWAYS_INLINE {
        core.context.irqPending = 0;
        push(uint8_t(pc >> 8));
        push(uint8_t(pc));
        push(BuildP(n, z, c, flags));
        flags = uint8_t((flags & ~C::kFlagB) | C::kFlagI | C::kFlag5);
        pc = ReadVector(mem, kIrqVector);
    };
    auto takePendingIrq = [&]() LF_ALWAYS_INLINE {
        if (!(flags & C::kFlagI) && core.context.irqPending) enterIrq();
    };

    uint32_t result;
    for (;;) {
        const uint16_t instructionPc = pc;
        const uint8_t opcode = mem[pc];
        const uint32_t cost = kCost[opcode];
        if (left < cost) {
            result = C::kBudgetExhausted;
            break;
        }
        left -= cost;
        pc = uint16_t(pc + 1);

        switch (opcode) {
            // Loads.
            case 0xA9: setNZ(a = fetch()); break;
            case 0xA5: setNZ(a = mem[zp()]); break;
            case 0xB5: setNZ(a = mem[zpX()]); break;
            case 0xAD: setNZ(a = read(abs())); break;
            case 0xBD: setNZ(a = read(absX())); break;
            case 0xB9: setNZ(a = read(absY())); break;
            case 0xA1: setNZ(a = read(indX())); break;
            case 0xB1: setNZ(a = read(indY())); break;
            case 0xA2: setNZ(x = fetch()); break;
            case 0xA6: setNZ(x = mem[zp()]); break;
            case 0xB6: setNZ(x = mem[zpY()]); break;
            case 0xAE: setNZ(x = read(abs())); break;
            case 0xBE: setNZ(x = read(absY())); break;
            case 0xA0: setNZ(y = fetch()); break;
            case 0xA4: setNZ(y = mem[zp()]); break;
            case 0xB4: setNZ(y = mem[zpX()]); break;
            case 0xAC: setNZ(y = read(abs())); break;
            case 0xBC: setNZ(y = read(absX())); break;

            // Stores.
            case 0x85: mem[zp()] = a; break;
            case 0x95: mem[zpX()] = a; break;
            case 0x8D: write(abs(), a); break;
            case 0x9D: write(absX(), a); break;
            case 0x99: write(absY(), a); break;
            case 0x81: write(indX(), a); break;
            case 0x91: write(indY(), a); break;
            case 0x86: mem[zp()] = x; break;
            case 0x96: mem[zpY()] = x; break;
            case 0x8E: write(abs(), x); break;
            case 0x84: mem[zp()] = y; break;
            case 0x94: mem[zpX()] = y; break;
            case 0x8C: write(abs(), y); break;
            case 0x64: mem[zp()] = 0; break;
            case 0x74: mem[zpX()] = 0; break;
            case 0x9C: write(abs(), 0); break;
            case 0x9E: write(absX(), 0); break;

            // Transfers.
            case 0xAA: setNZ(x = a); break;
            case 0x8A: setNZ(a = x); break;
            case 0xA8: setNZ(y = a); break;
            case 0x98: setNZ(a = y); break;
            case 0xBA: setNZ(x = s); break;
            case 0x9A: s = x; break;

            // Logic and arithmetic.
            case 0x09: setNZ(a |= fetch()); break;
            case 0x05: setNZ(a |= mem[zp()]); break;
            case 0x15: setNZ(a |= mem[zpX()]); break;
            case 0x0D: setNZ(a |= read(abs())); break;
            case 0x1D: setNZ(a |= read(absX())); break;
            case 0x19: setNZ(a |= read(absY())); break;
            case 0x01: setNZ(a |= read(indX())); break;
            case 0x11: setNZ(a |= read(indY())); break;
            case 0x29: setNZ(a &= fetch()); break;
            case 0x25: setNZ(a &= mem[zp()]); break;
            case 0x35: setNZ(a &= mem[zpX()]); break;
            case 0x2D: setNZ(a &= read(abs())); break;
            case 0x3D: setNZ(a &= read(absX())); break;
            case 0x39: setNZ(a &= read(absY())); break;
            case 0x21: setNZ(a &= read(indX())); break;
            case 0x31: setNZ(a &= read(indY())); break;
            case 0x49: setNZ(a ^= fetch()); break;
            case 0x45: setNZ(a ^= mem[zp()]); break;
            case 0x55: setNZ(a ^= mem[zpX()]); break;
            case 0x4D: setNZ(a ^= read(abs())); break;
            case 0x5D: setNZ(a ^= read(absX())); break;
            case 0x59: setNZ(a ^= read(absY())); break;
            case 0x41: setNZ(a ^= read(indX())); break;
            case 0x51: setNZ(a ^= read(indY())); break;
            case 0x69: adc(fetch()); break;
            case 0x65: adc(mem[zp()]); break;
            case 0x75: adc(mem[zpX()]); break;
            case 0x6D: adc(read(abs())); break;
            case 0x7D: adc(read(absX())); break;
            case 0x79: adc(read(absY())); break;
            case 0x61: adc(read(indX())); break;
            case 0x71: adc(read(indY())); break;
            case 0xE9: sbc(fetch()); break;
            case 0xE5: sbc(mem[zp()]); break;
            case 0xF5: sbc(mem[zpX()]); break;
            case 0xED: sbc(read(abs())); break;
            case 0xFD: sbc(read(absX())); break;
            case 0xF9: sbc(read(absY())); break;
            case 0xE1: sbc(read(indX())); break;
            case 0xF1: sbc(read(indY())); break;
            case 0xC9: compare(a, fetch()); break;
            case 0xC5: compare(a, mem[zp()]); break;
            case 0xD5: compare(a, mem[zpX()]); break;
            case 0xCD: compare(a, read(abs())); break;
            case 0xDD: compare(a, read(absX())); break;
            case 0xD9: compare(a, read(absY())); break;
            case 0xC1: compare(a, read(indX())); break;
            case 0xD1: compare(a, read(indY())); break;
            case 0xE0: compare(x, fetch()); break;
            case 0xE4: compare(x, mem[zp()]); break;
            case 0xEC: compare(x, read(abs())); break;
            case 0xC0: compare(y, fetch()); break;
            case 0xC4: compare(y, mem[zp()]); break;
            case 0xCC: compare(y, read(abs())); break;
            case 0x24: bit(mem[zp()]); break;
            case 0x2C: bit(read(abs())); break;

            // Shifts, rotates, increments and decrements.
            case 0x0A: a = asl(a); break;
            case 0x06: modifyZeroPage(zp(), asl); break;
            case 0x16: modifyZeroPage(zpX(), asl); break;
            case 0x0E: modifyBus(abs(), asl); break;
            case 0x1E: modifyBus(absX(), asl); break;
            case 0x4A: a = lsr(a); break;
            case 0x46: modifyZeroPage(zp(), lsr); break;
            case 0x56: modifyZeroPage(zpX(), lsr); break;
            case 0x4E: modifyBus(abs(), lsr); break;
            case 0x5E: modifyBus(absX(), lsr); break;
            case 0x2A: a = rol(a); break;
            case 0x26: modifyZeroPage(zp(), rol); break;
            case 0x36: modifyZeroPage(zpX(), rol); break;
            case 0x2E: modifyBus(abs(), rol); break;
            case 0x3E: modifyBus(absX(), rol); break;
            case 0x6A: a = ror(a); break;
            case 0x66: modifyZeroPage(zp(), ror); break;
            case 0x76: modifyZeroPage(zpX(), ror); break;
            case 0x6E: modifyBus(abs(), ror); break;
            case 0x7E: modifyBus(absX(), ror); break;
            case 0xE6: modifyZeroPage(zp(), inc); break;
            case 0xF6: modifyZeroPage(zpX(), inc); break;
            case 0xEE: modifyBus(abs(), inc); break;
            case 0xFE: modifyBus(absX(), inc); break;
            case 0xC6: modifyZeroPage(zp(), dec); break;
            case 0xD6: modifyZeroPage(zpX(), dec); break;
            case 0xCE: modifyBus(abs(), dec); break;
            case 0xDE: modifyBus(absX(), dec); break;
            case 0x1A: a = inc(a); break;
            case 0x3A: a = dec(a); break;
            case 0xE8: x = inc(x); break;
            case 0xCA: x = dec(x); break;
            case 0xC8: y = inc(y); break;
            case 0x88: y = dec(y); break;
            case 0x04: modifyZeroPage(zp(), tsb); break;
            case 0x0C: modifyBus(abs(), tsb); break;
            case 0x14: modifyZeroPage(zp(), trb); break;
            case 0x1C: modifyBus(abs(), trb); break;

            // Branches and jumps.
            case 0x10: branch(!(n & C::kFlagN)); break;
            case 0x30: branch(n & C::kFlagN); break;
            case 0x50: branch(!(flags & C::kFlagV)); break;
            case 0x70: branch(flags & C::kFlagV); break;
            case 0x90: branch(!c); break;
            case 0xB0: branch(c); break;
            case 0xD0: branch(z != 0); break;
            case 0xF0: branch(z == 0); break;
            case 0x80: branch(true); break;
            case 0x4C: pc = abs(); break;
            case 0x6C: {
                uint16_t pointer = abs();
                uint8_t low = read(pointer);
                uint8_t high = read(uint16_t(pointer + 1));
                pc = uint16_t(low | high << 8);
                break;
            }
            case 0x20: {
                uint16_t target = abs();
                uint16_t lastByte = uint16_t(pc - 1);
                push(uint8_t(lastByte >> 8));
                push(uint8_t(lastByte));
                pc = target;
                break;
            }
            case 0x60: {
                uint8_t low = pull();
                uint8_t high = pull();
                pc = uint16_t((low | high << 8) + 1);
                break;
            }
            case 0x40: {
                setP(pull() | C::kFlag5);
                uint8_t low = pull();
                uint8_t high = pull();
                pc = uint16_t(low | high << 8);
                takePendingIrq();
                break;
            }
            case 0x00: {
                uint16_t returnAddress = uint16_t(pc + 1);
                push(uint8_t(returnAddress >> 8));
                push(uint8_t(returnAddress));
                push(BuildP(n, z, c, flags) | C::kFlagB | kPushedExtra);
                flags |= C::kFlagB | C::kFlagI;
                pc = ReadVector(mem, kIrqVector);
                break;
            }

            // Stack.
            case 0x48: push(a); break;
            case 0xDA: push(x); break;
            case 0x5A: push(y); break;
            case 0x08: push(BuildP(n, z, c, flags) | kPushedExtra); break;
            case 0x68: setNZ(a = pull()); break;
            case 0xFA: setNZ(x = pull()); break;
            case 0x7A: setNZ(y = pull()); break;
            case 0x28: setP(pull()); break;

            // Flags.
            case 0x18: c = 0; break;
            case 0x38: c = 1; break;
            case 0x58:
                flags &= uint8_t(~C::kFlagI);
                takePendingIrq();
                break;
            case 0x78: flags |= C::kFlagI; break;
            case 0xD8: flags &= uint8_t(~C::kFlagD); break;
            case 0xF8: flags |= C::kFlagD; break;
            case 0xB8: flags &= uint8_t(~C::kFlagV); break;
            case 0xEA: break;

            default:  // undefined opcode (cost 0, so it was not charged)
                pc = instructionPc;
                result = instructionPc;
                goto sliceEnd;
        }
        if (watch.AfterInstruction(instructionPc, pc)) {
            result = C::kWatchStopped;
            break;
        }
    }
sliceEnd:
    storeRegisters();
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
    return RunSlice<Cpu6502PushedFlags::kStored>(budget, NoWatch{});
}

uint32_t Cpu6502::ExecuteWatched(uint32_t budget, Cpu6502Watch& watch, Cpu6502PushedFlags pushed) {
    watch.trapped = watch.reachedStop = watch.countDone = false;
    if (pushed == Cpu6502PushedFlags::kBreakBitsSet) {
        return RunSlice<Cpu6502PushedFlags::kBreakBitsSet>(budget, TrapWatch{watch});
    }
    return RunSlice<Cpu6502PushedFlags::kStored>(budget, TrapWatch{watch});
}

uint32_t Cpu6502::CyclesDone() { return g_core.sliceBudget - g_core.budgetLeft; }

Cpu6502Context& Cpu6502::Context() { return g_core.context; }

uint8_t* Cpu6502::Memory() { return g_core.memory; }
