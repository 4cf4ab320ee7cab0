// The 6502 core's rules at their edges: the budget, the cost table, decimal
// arithmetic, page-zero and stack wrap, interrupts and the pending IRQ,
// reset state, undefined opcodes, the context record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/cpu6502.h"

namespace {

// The terminator stands first, so no address matches and every access goes straight to the memory
// image.
const MemoryReadHandler kNoReads[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
const MemoryWriteHandler kNoWrites[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};

// Gives each test a zeroed image of its own, while the core's registers are shared by the whole
// process and must be reset. Unset memory reads as opcode 0x00, BRK, so programs end on 0x02, an
// undefined opcode at which Execute stops and returns its address.
class CpuEdge : public ::testing::Test {
protected:
    void SetUp() override {
        // Bind and the vectors must come before Reset, which loads PC from 0xFFFC of the bound
        // image.
        Cpu6502::Bind(m_memory.data(), kNoReads, kNoWrites);
        Poke(0xFFFC, {0x00, 0x02});  // reset to 0x0200
        Poke(0xFFFE, {0x00, 0x90});  // IRQ/BRK handler at 0x9000
        Poke(0xFFFA, {0x00, 0xA0});  // NMI handler at 0xA000
        Cpu6502::Reset();
    }
    // Writes consecutive bytes, so addresses and vectors are given low byte first.
    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m_memory[address++] = b;
    }
    Cpu6502Context& Ctx() { return Cpu6502::Context(); }
    // Takes the value S had at the push. Starting from S = 0xFF, an interrupt leaves the PC high
    // byte at 0xFF, the low byte at 0xFE and P at 0xFD.
    uint8_t Stack(uint8_t s) const { return m_memory[0x100 + s]; }

    std::vector<uint8_t> m_memory = std::vector<uint8_t>(kMemorySize, 0);
};

TEST_F(CpuEdge, BudgetZeroRunsNothing) {
    Poke(0x0200, {0xA9, 0x01});
    EXPECT_EQ(Cpu6502::Execute(0), Cpu6502::kBudgetExhausted);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x0200);
    EXPECT_EQ(Cpu6502::CyclesDone(), 0u);
    Poke(0x0200, {0x02});
    EXPECT_EQ(Cpu6502::Execute(0), 0x0200u) << "an undefined opcode is reported before the budget test";
}

TEST_F(CpuEdge, BudgetStopsBeforeAnInstructionThatDoesNotFit) {
    Poke(0x0200, {0xA9, 0x01, 0xA9, 0x02, 0xAD, 0x00, 0x30});
    // Two LDA # take 2 + 2 cycles; LDA abs needs 4 and only 1 is left, so PC stays on it at
    // 0x0204.
    EXPECT_EQ(Cpu6502::Execute(5), Cpu6502::kBudgetExhausted);
    EXPECT_EQ(Cpu6502::CyclesDone(), 4u);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x0204);
    EXPECT_EQ(Ctx().a, 0x02);
    // The leftover cycle is not carried over; CyclesDone restarts.
    EXPECT_EQ(Cpu6502::Execute(4), Cpu6502::kBudgetExhausted);
    EXPECT_EQ(Cpu6502::CyclesDone(), 4u);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x0207);
}

// One instruction with the X and P it starts from; P = 0x22 has Z set, which keeps BNE from
// branching.
struct CostCase {
    const char* what;
    std::vector<uint8_t> code;  // at 0x02F0
    uint8_t x;
    uint8_t p;
    uint32_t cost;
};

class CpuCost : public CpuEdge, public ::testing::WithParamInterface<CostCase> {};

// Runs one instruction and reads its cost from CyclesDone. This works because the 0x02 that ends
// the run adds no cycles, so one has to lie wherever the instruction can lead.
TEST_P(CpuCost, FixedCostPerOpcode) {
    const CostCase& c = GetParam();
    for (size_t i = 0; i < c.code.size(); ++i) m_memory[0x02F0 + i] = c.code[i];
    // At 0x02F0 a short forward branch leaves the page: 0x02F2 + 0x0E = 0x0300. The backward one,
    // 0xDE = -34, reaches 0x02D0.
    Ctx().pc = 0x02F0;
    Ctx().x = c.x;
    Ctx().p = c.p;
    Poke(0x02F0 + uint16_t(c.code.size()), {0x02});  // stop after one instruction
    m_memory[0x0300] = 0x02;                          // where the branches go
    m_memory[0x02D0] = 0x02;
    Poke(0x0400, {0x00, 0x03});  // JMP (0x0400) goes to 0x0300
    m_memory[0x9000] = 0x02;      // BRK's handler
    Cpu6502::Execute(1000);
    EXPECT_EQ(Cpu6502::CyclesDone(), c.cost) << c.what;
}

// The cost depends on the opcode alone: BNE takes 3 cycles whether it branches or not, and LDA
// abs,X takes 4 even where 0x30FF + 1 crosses into the next page.
INSTANTIATE_TEST_SUITE_P(
    Cases, CpuCost,
    ::testing::Values(CostCase{"BNE taken", {0xD0, 0x0E}, 0, 0x20, 3},
                      CostCase{"BNE not taken", {0xD0, 0x0E}, 0, 0x22, 3},
                      CostCase{"BNE taken backwards", {0xD0, 0xDE}, 0, 0x20, 3},
                      CostCase{"BRA", {0x80, 0x0E}, 0, 0x20, 2},
                      CostCase{"LDA abs,X crossing a page", {0xBD, 0xFF, 0x30}, 1, 0x20, 4},
                      CostCase{"STA abs,X", {0x9D, 0x00, 0x30}, 0, 0x20, 5},
                      CostCase{"LDA (zp),Y", {0xB1, 0x10}, 0, 0x20, 5},
                      CostCase{"STA (zp),Y", {0x91, 0x10}, 0, 0x20, 6},
                      CostCase{"INC abs,X", {0xFE, 0x00, 0x30}, 0, 0x20, 7},
                      CostCase{"JMP (abs)", {0x6C, 0x00, 0x04}, 0, 0x20, 5},
                      CostCase{"TSB zp", {0x04, 0x10}, 0, 0x20, 3},
                      CostCase{"TRB abs", {0x1C, 0x00, 0x30}, 0, 0x20, 4},
                      CostCase{"STZ abs,X", {0x9E, 0x00, 0x30}, 0, 0x20, 5},
                      CostCase{"PLY", {0x7A}, 0, 0x20, 4},
                      CostCase{"BRK", {0x00}, 0, 0x20, 7}),
    [](const ::testing::TestParamInfo<CostCase>& param) { return "Case" + std::to_string(param.index); });

// Operands and result are packed BCD, two digits to a byte. The carries are 0 or 1, the value of
// the C flag in P; for a subtraction 1 means no borrow.
struct DecimalCase {
    bool subtract;
    uint8_t a, m, carryIn;
    uint8_t result, carryOut;
    bool zero;
};

class CpuDecimal : public CpuEdge, public ::testing::WithParamInterface<DecimalCase> {};

TEST_P(CpuDecimal, AdcAndSbcInDecimalMode) {
    const DecimalCase& c = GetParam();
    Poke(0x0200, {0xF8, uint8_t(c.subtract ? 0xE9 : 0x69), c.m, 0x02});  // SED, ADC/SBC #m
    Ctx().a = c.a;
    // D starts clear; the SED in the program sets it, and C passes through unchanged to the ADC or
    // SBC.
    Ctx().p = uint8_t(0x20 | c.carryIn);
    Cpu6502::Execute(100);
    EXPECT_EQ(Ctx().a, c.result);
    EXPECT_EQ(Ctx().p & Cpu6502::kFlagC, c.carryOut);
    EXPECT_EQ((Ctx().p & Cpu6502::kFlagZ) != 0, c.zero);
}

// In the third case 58 + 46 + 1 = 105 leaves 05 with carry 1; in the last 00 - 01 borrows, giving
// 99 with carry 0.
INSTANTIATE_TEST_SUITE_P(Cases, CpuDecimal,
                         ::testing::Values(DecimalCase{false, 0x09, 0x01, 0, 0x10, 0, false},
                                           DecimalCase{false, 0x99, 0x01, 0, 0x00, 1, true},
                                           DecimalCase{false, 0x58, 0x46, 1, 0x05, 1, false},
                                           DecimalCase{true, 0x10, 0x01, 1, 0x09, 1, false},
                                           DecimalCase{true, 0x00, 0x01, 1, 0x99, 0, false}));

// Address 0x0000 serves both loads: its 0x34 is the low byte of the first pointer, 0x1234, and the
// high byte of the second, 0x3478.
TEST_F(CpuEdge, IndirectPointersWrapInPageZero) {
    // (zp,X) with operand 0xFF and X = 1 takes its pointer from 0x0000/0x0001.
    Poke(0x0000, {0x34, 0x12});
    Poke(0x00FF, {0x78});
    m_memory[0x0100] = 0x56;  // what a pointer without the wrap would use
    m_memory[0x1234] = 0xAB;
    m_memory[0x5678] = 0xCD;
    Poke(0x0200, {0xA2, 0x01, 0xA1, 0xFF, 0x85, 0x40,  // LDX #1; LDA ($FF,X); STA $40
                  0xA0, 0x01, 0xB1, 0xFF, 0x85, 0x41,  // LDY #1; LDA ($FF),Y; STA $41
                  0x02});
    m_memory[0x3479] = 0xEF;  // 0x3478 + 1: pointer low from 0x00FF, high from 0x0000
    Cpu6502::Execute(100);
    EXPECT_EQ(m_memory[0x40], 0xAB);
    EXPECT_EQ(m_memory[0x41], 0xEF);
}

// The zero-page sum 0xFF + 0x80 = 0x17F keeps 8 bits, 0x7F; the absolute sum 0xFF90 + 0x80 =
// 0x10010 keeps 16 bits, 0x0010.
TEST_F(CpuEdge, ZeroPageIndexWrapsAndAbsoluteIndexWrapsAt16Bits) {
    m_memory[0x007F] = 0x11;
    m_memory[0x0010] = 0x22;
    Poke(0x0200, {0xA2, 0x80, 0xB5, 0xFF, 0x85, 0x40,  // LDX #$80; LDA $FF,X -> $7F
                  0xBD, 0x90, 0xFF, 0x85, 0x41,        // LDA $FF90,X -> $0010
                  0x02});
    Cpu6502::Execute(100);
    EXPECT_EQ(m_memory[0x40], 0x11);
    EXPECT_EQ(m_memory[0x41], 0x22);
}

TEST_F(CpuEdge, JsrWithStackPointerZeroWrapsInPageOne) {
    Poke(0x0200, {0x20, 0x00, 0x03});
    Poke(0x0300, {0x02});
    // The first push goes to 0x0100 and S wraps from 0x00 to 0xFF, so the second lands at 0x01FF
    // and not below page one.
    Ctx().s = 0x00;
    Cpu6502::Execute(6);
    EXPECT_EQ(m_memory[0x0100], 0x02);  // high byte of 0x0202
    EXPECT_EQ(m_memory[0x01FF], 0x02);  // low byte
    EXPECT_EQ(Ctx().s, 0xFE);
    // PC still stands at 0x0300, so the RTS written over the stop byte runs next. JSR pushed the
    // address of its own last byte, 0x0202, and RTS adds 1.
    Poke(0x0300, {0x60});  // RTS returns to 0x0203
    m_memory[0x0203] = 0x02;
    EXPECT_EQ(Cpu6502::Execute(100), 0x0203u);
    EXPECT_EQ(Ctx().s, 0x00);
}

TEST_F(CpuEdge, IrqHeldPendingIsTakenByCli) {
    Poke(0x0200, {0x78, 0xEA, 0x58, 0xEA});  // SEI; NOP; CLI; NOP
    Poke(0x9000, {0x02});
    Cpu6502::Execute(4);                      // SEI, NOP
    EXPECT_EQ(Cpu6502::Irq(), 1);
    EXPECT_EQ(Ctx().irqPending, 1);
    // Requests are not counted: a second one must leave every byte of the context as it was.
    const Cpu6502Context before = Ctx();
    EXPECT_EQ(Cpu6502::Irq(), 1) << "a second request while pending";
    EXPECT_EQ(std::memcmp(&before, &Ctx(), sizeof before), 0);
    EXPECT_EQ(Cpu6502::Execute(100), 0x9000u);
    EXPECT_EQ(Cpu6502::CyclesDone(), 2u) << "CLI only: the interrupt costs nothing and NOP never ran";
    EXPECT_EQ(Ctx().irqPending, 0);
    EXPECT_EQ(Stack(0xFF), 0x02);  // return address 0x0203, after CLI
    EXPECT_EQ(Stack(0xFE), 0x03);
    EXPECT_EQ(Stack(0xFD) & Cpu6502::kFlagI, 0);
    EXPECT_EQ(Ctx().p & (Cpu6502::kFlagI | Cpu6502::kFlagB), Cpu6502::kFlagI);
}

TEST_F(CpuEdge, RtiRestoringIClearTakesThePendingIrqButPlpDoesNot) {
    // PLP with I clear pulled: no interrupt.
    Poke(0x0200, {0x78, 0xA9, 0x20, 0x48, 0x28, 0x02});  // SEI; LDA #$20; PHA; PLP
    Poke(0x9000, {0x02});
    Cpu6502::Execute(2);
    Cpu6502::Irq();
    EXPECT_EQ(Cpu6502::Execute(100), 0x0205u);
    EXPECT_EQ(Ctx().irqPending, 1);
    // RTI pulling I clear takes it.
    Cpu6502::Reset();
    Poke(0x0200, {0x40});
    // RTI pulls three bytes from 0x01FD upwards: P, then PC low and high.
    Ctx().s = 0xFC;
    Poke(0x01FD, {0x00, 0x00, 0x04});  // P = 0, PC = 0x0400
    Ctx().p |= Cpu6502::kFlagI;
    Cpu6502::Irq();
    // The interrupt comes before anything at 0x0400 runs, so that address is what gets pushed.
    EXPECT_EQ(Cpu6502::Execute(100), 0x9000u);
    EXPECT_EQ(Stack(0xFF), 0x04);
    EXPECT_EQ(Stack(0xFE), 0x00);
    EXPECT_EQ(Stack(0xFD), 0x20) << "RTI set bit 5 of the pulled P";
}

TEST_F(CpuEdge, NmiIsTakenWithISetAndLeavesThePendingFlag) {
    Ctx().p = 0x24;
    Ctx().irqPending = 1;
    EXPECT_EQ(Cpu6502::Nmi(), 0);
    EXPECT_EQ(uint16_t(Ctx().pc), 0xA000);
    EXPECT_EQ(Ctx().irqPending, 1);
    EXPECT_EQ(Ctx().s, 0xFC);
}

TEST_F(CpuEdge, ResetStateTakesAnIrqAtOnce) {
    // Clears the registers and sets a pending request, so the values checked below must come from
    // Reset.
    Ctx() = Cpu6502Context{};
    Ctx().irqPending = 1;
    Cpu6502::Reset();
    EXPECT_EQ(Ctx().p, 0x22);
    EXPECT_EQ(Ctx().s, 0xFF);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x0200);
    EXPECT_EQ(Ctx().irqPending, 0);
    EXPECT_EQ(Cpu6502::Irq(), 0);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x9000);
    EXPECT_EQ(Stack(0xFD), 0x22);
}

// The PHP in the handler shows the B of the running P, one slot below the P that the entry pushed.
TEST_F(CpuEdge, PhpAfterBrkHasBSetAfterIrqEntryClear) {
    Poke(0x0200, {0x00, 0xEA});
    Poke(0x9000, {0x08, 0x02});  // PHP
    Cpu6502::Execute(100);
    EXPECT_EQ(Stack(0xFD) & Cpu6502::kFlagB, Cpu6502::kFlagB) << "BRK pushes B set";
    EXPECT_EQ(Stack(0xFC) & Cpu6502::kFlagB, Cpu6502::kFlagB) << "and leaves it set";
    EXPECT_EQ(Stack(0xFF), 0x02);  // BRK + 2
    EXPECT_EQ(Stack(0xFE), 0x02);
    // Reset puts S back to 0xFF, so the IRQ entry uses the same slots and its PHP overwrites the
    // value with B set at 0xFC.
    Cpu6502::Reset();
    Cpu6502::Irq();
    Cpu6502::Execute(100);
    EXPECT_EQ(Stack(0xFC) & Cpu6502::kFlagB, 0) << "an IRQ entry clears B";
}

// The stop leaves PC on the undefined opcode, so each further call reports it again at no cost.
// The NMI pushes 0x6000, its handler runs, and RTI leads back to the same stop.
TEST_F(CpuEdge, UndefinedOpcodeStopsOnEveryCallButInterruptsStillWork) {
    Poke(0x0200, {0x4C, 0x00, 0x60});
    Poke(0x6000, {0x02});
    Poke(0xA000, {0xE6, 0x40, 0x40});  // NMI: INC $40; RTI
    EXPECT_EQ(Cpu6502::Execute(100), 0x6000u);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x6000);
    EXPECT_EQ(Cpu6502::Execute(100), 0x6000u);
    EXPECT_EQ(Cpu6502::CyclesDone(), 0u);
    Cpu6502::Nmi();
    EXPECT_EQ(Cpu6502::Execute(100), 0x6000u);
    EXPECT_EQ(m_memory[0x40], 1);
}

TEST_F(CpuEdge, ExactlyTheListedOpcodesAreUndefined) {
    const uint8_t undefined[] = {
        0x02, 0x03, 0x07, 0x0B, 0x0F, 0x12, 0x13, 0x17, 0x1B, 0x1F, 0x22, 0x23, 0x27, 0x2B, 0x2F, 0x32, 0x33, 0x34,
        0x37, 0x3B, 0x3C, 0x3F, 0x42, 0x43, 0x44, 0x47, 0x4B, 0x4F, 0x52, 0x53, 0x54, 0x57, 0x5B, 0x5C, 0x5F, 0x62,
        0x63, 0x67, 0x6B, 0x6F, 0x72, 0x73, 0x77, 0x7B, 0x7C, 0x7F, 0x82, 0x83, 0x87, 0x89, 0x8B, 0x8F, 0x92, 0x93,
        0x97, 0x9B, 0x9F, 0xA3, 0xA7, 0xAB, 0xAF, 0xB2, 0xB3, 0xB7, 0xBB, 0xBF, 0xC2, 0xC3, 0xC7, 0xCB, 0xCF, 0xD2,
        0xD3, 0xD4, 0xD7, 0xDB, 0xDC, 0xDF, 0xE2, 0xE3, 0xE7, 0xEB, 0xEF, 0xF2, 0xF3, 0xF4, 0xF7, 0xFB, 0xFC, 0xFF};
    // Guards the list against a lost or added entry: 90 undefined opcodes leave 166 defined ones.
    static_assert(sizeof undefined == 90);
    for (int op = 0; op < 256; ++op) {
        const bool listed = std::find(std::begin(undefined), std::end(undefined), op) != std::end(undefined);
        Cpu6502::Reset();
        m_memory[0x0200] = uint8_t(op);
        // With a budget of 0 an undefined opcode is still reported, but a defined one is not run,
        // so all 256 can be tried without side effects.
        const uint32_t result = Cpu6502::Execute(0);
        EXPECT_EQ(result == 0x0200u, listed) << "opcode " << op;
    }
}

// The old value 0 AND A = 1 would give 0 and set Z; the new value 0 OR 1 = 1 leaves it clear.
TEST_F(CpuEdge, TsbSetsZFromTheNewValue) {
    Poke(0x0200, {0xA9, 0x01, 0x04, 0x40, 0x02});  // LDA #1; TSB $40
    m_memory[0x40] = 0x00;
    Cpu6502::Execute(100);
    EXPECT_EQ(m_memory[0x40], 0x01);
    EXPECT_EQ(Ctx().p & Cpu6502::kFlagZ, 0);
}

TEST_F(CpuEdge, FetchPastTheTopWrapsToZero) {
    // This also replaces the high byte of the IRQ vector, which does not matter as no interrupt
    // occurs here.
    Poke(0xFFFF, {0xA9});
    Poke(0x0000, {0x5A, 0x02});  // operand at 0x0000, then the stop
    Ctx().pc = 0xFFFF;
    EXPECT_EQ(Cpu6502::Execute(100), 0x0001u);
    EXPECT_EQ(Ctx().a, 0x5A);
}

TEST_F(CpuEdge, ContextRecordIsTwentyBytesAndOnlyRegistersAreApplied) {
    EXPECT_EQ(Cpu6502::ContextSize(), 20u);
    Cpu6502Context saved;
    // The filler shows that GetContext itself writes the zeros in the three reference fields.
    std::memset(&saved, 0xEE, sizeof saved);
    Cpu6502::GetContext(saved);
    EXPECT_EQ(saved.memoryRef, 0u);
    EXPECT_EQ(saved.readRef, 0u);
    EXPECT_EQ(saved.writeRef, 0u);
    // Bytes as a .cpu file holds them: registers at 12..19, little-endian PC.
    uint8_t file[20];
    // The first 12 bytes are filler in the place of the references; SetContext must not apply
    // them, or the core would lose its image.
    std::memset(file, 0xAB, 12);
    // Bytes 2 and 3 are PC, 0x1234 low byte first, and the last one is irqPending.
    const uint8_t registers[8] = {0x11, 0xE3, 0x34, 0x12, 0x22, 0x33, 0x80, 0x01};
    std::memcpy(file + 12, registers, 8);
    Cpu6502Context restored;
    std::memcpy(&restored, file, sizeof restored);
    Cpu6502::SetContext(restored);
    EXPECT_EQ(Cpu6502::Memory(), m_memory.data()) << "the bound image stays";
    Cpu6502::GetContext(saved);
    uint8_t out[20];
    std::memcpy(out, &saved, 20);
    EXPECT_EQ(std::memcmp(out + 12, registers, 8), 0);
    EXPECT_EQ(uint16_t(Ctx().pc), 0x1234);
    EXPECT_EQ(Ctx().irqPending, 1);
}

// Unlike RTI, which sets bit 5 of the P it pulls, PLP takes the byte as it is, so P can become
// 0x00.
TEST_F(CpuEdge, PlpLoadsAllEightBitsPhpPushesThemBack) {
    Poke(0x0200, {0xA9, 0x00, 0x48, 0x28, 0x08, 0x02});  // LDA #0; PHA; PLP; PHP
    Cpu6502::Execute(100);
    EXPECT_EQ(Ctx().p, 0x00);
    EXPECT_EQ(Stack(0xFF), 0x00) << "PHP pushes the stored P, B and bit 5 as stored";
}

}  // namespace
