// The handler tables driven by real instruction sequences (bus_programs.s,
// assembled with ca65): read-modify-write on mapped addresses, JMP indirect
// through handlers, page zero against absolute access, first-match order,
// and what a handler sees of the registers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/cpu6502.h"

namespace {

struct Access {
    char kind;  // 'R' or 'W'
    uint16_t address;
    uint8_t value;
    Cpu6502Context seen;  // the context during the call
    uint32_t cyclesDone;
};

std::vector<uint8_t> g_memory(kMemorySize, 0);
std::vector<Access> g_log;
bool g_latchWriteSetsX = false;

void Log(char kind, uint32_t address, uint8_t value) {
    g_log.push_back({kind, uint16_t(address), value, Cpu6502::Context(), Cpu6502::CyclesDone()});
}

// Handlers follow the machines' convention: a read stores the value it
// returns into the image, a write stores the value before acting on it.
uint32_t ReadLatch(uint32_t address, const MemoryReadHandler&) {
    Log('R', address, g_memory[address]);
    return g_memory[address];
}
void WriteLatch(uint32_t address, uint32_t value, const MemoryWriteHandler&) {
    g_memory[address] = uint8_t(value);
    Log('W', address, uint8_t(value));
    if (g_latchWriteSetsX) Cpu6502::Context().x = 0x5C;
}
uint32_t ReadFixed(uint32_t address, uint8_t value) {
    g_memory[address] = value;
    Log('R', address, value);
    return value;
}
uint32_t ReadVector(uint32_t address, const MemoryReadHandler&) {
    return ReadFixed(address, address == 0x1800 ? 0x80 : 0xC1);  // target $C180
}
uint32_t ReadPortOne(uint32_t address, const MemoryReadHandler&) { return ReadFixed(address, 0xA1); }
uint32_t ReadPortRange(uint32_t address, const MemoryReadHandler&) {
    return ReadFixed(address, uint8_t(0xB0 + (address & 0x0F)));
}
uint32_t ReadZeroPageAlias(uint32_t address, const MemoryReadHandler&) { return ReadFixed(address, 0x99); }
uint32_t ReadAbsolutePort(uint32_t address, const MemoryReadHandler&) { return ReadFixed(address, 0x42); }

const MemoryReadHandler kReads[] = {
    {0x2C08, 0x2C08, ReadPortOne, nullptr},
    {0x2C00, 0x2C0F, ReadPortRange, nullptr},
    {0x3000, 0x3007, ReadLatch, nullptr},
    {0x1800, 0x1801, ReadVector, nullptr},
    // Page zero here only to show that the zero-page modes bypass the tables.
    {0x0012, 0x0012, ReadZeroPageAlias, nullptr},
    {0x1012, 0x1012, ReadAbsolutePort, nullptr},
    {kMemoryMapEnd, 0, nullptr, nullptr},
};
const MemoryWriteHandler kWrites[] = {
    {0x3000, 0x3007, WriteLatch, nullptr},
    {kMemoryMapEnd, 0, nullptr, nullptr},
};
const MemoryReadHandler kNoReads[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
const MemoryWriteHandler kNoWrites[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};

class BusPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(BUS_PROGRAMS, std::ios::binary);
        std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(rom.size(), 0x4000u) << "assembled test programs missing: " << BUS_PROGRAMS;
        std::fill(g_memory.begin(), g_memory.end(), 0);
        std::copy(rom.begin(), rom.end(), g_memory.begin() + 0xC000);
        const uint8_t latches[8] = {0x10, 0x81, 0x03, 0x40, 0x01, 0x00, 0x02, 0xFF};
        std::copy(std::begin(latches), std::end(latches), g_memory.begin() + 0x3000);
        g_memory[0x0012] = 0x11;
        g_memory[0x1012] = 0x24;
        g_log.clear();
        g_latchWriteSetsX = false;
        Cpu6502::Bind(g_memory.data(), kReads, kWrites);
    }
    // Runs the routine at `start` to its closing $02 and returns where it
    // stopped.
    uint32_t RunRoutine(uint16_t start) {
        Cpu6502::Reset();
        Cpu6502::Context().pc = start;
        const uint32_t stop = Cpu6502::Execute(10000);
        EXPECT_LT(stop, 0x10000u) << "the routine did not reach its end";
        if (stop < 0x10000u) {
            EXPECT_EQ(g_memory[stop], 0x02);
            EXPECT_EQ(stop & 0xFF00, start & 0xFF00u) << "stopped outside the routine";
        }
        return stop;
    }
};

TEST_F(BusPrograms, ReadModifyWriteReadsOnceThenWritesTheNewValueOnce) {
    RunRoutine(0xC000);
    struct Expected {
        char kind;
        uint16_t address;
        uint8_t value;
    };
    const Expected expected[] = {
        {'R', 0x3000, 0x10}, {'W', 0x3000, 0x11},  // INC
        {'R', 0x3001, 0x81}, {'W', 0x3001, 0x02},  // ASL, C = 1
        {'R', 0x3002, 0x03}, {'W', 0x3002, 0x01},  // LSR, C = 1
        {'R', 0x3003, 0x40}, {'W', 0x3003, 0x81},  // ROL with C = 1
        {'R', 0x3004, 0x01}, {'W', 0x3004, 0x00},  // ROR with C = 0
        {'R', 0x3005, 0x00}, {'W', 0x3005, 0xFF},  // DEC
        {'R', 0x3006, 0x02}, {'W', 0x3006, 0x07},  // TSB with A = 5
        {'R', 0x3007, 0xFF}, {'W', 0x3007, 0xFA},  // TRB with A = 5
        {'R', 0x3000, 0x11}, {'W', 0x3000, 0x12},  // INC abs,X
    };
    ASSERT_EQ(g_log.size(), std::size(expected));
    for (size_t i = 0; i < g_log.size(); ++i) {
        EXPECT_EQ(g_log[i].kind, expected[i].kind) << "access " << i;
        EXPECT_EQ(g_log[i].address, expected[i].address) << "access " << i;
        EXPECT_EQ(g_log[i].value, expected[i].value) << "access " << i;
    }
    // The first INC at 0xC002: the handler sees PC after the operand and
    // the cycles of LDX # and INC abs.
    EXPECT_EQ(uint16_t(g_log[0].seen.pc), 0xC005);
    EXPECT_EQ(g_log[0].cyclesDone, 2u + 6u);
}

TEST_F(BusPrograms, JumpIndirectTakesBothTargetBytesFromHandlers) {
    EXPECT_EQ(RunRoutine(0xC100), 0xC182u);
    EXPECT_EQ(Cpu6502::Context().a, 0x5A);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].address, 0x1800);
    EXPECT_EQ(g_log[1].address, 0x1801);
}

TEST_F(BusPrograms, ZeroPageModesBypassTheTablesAbsoluteModesUseThem) {
    RunRoutine(0xC200);
    EXPECT_EQ(g_memory[0x40], 0x11) << "LDA zp reads the image";
    EXPECT_EQ(g_memory[0x41], 0x99) << "LDA abs of a page-zero address goes through the table";
    EXPECT_EQ(g_memory[0x42], 0x42) << "LDA abs goes through the table";
    EXPECT_EQ(g_memory[0x43], 0x99) << "zp,X reads the image, which the earlier handler latched";
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].address, 0x0012);
    EXPECT_EQ(g_log[1].address, 0x1012);
}

TEST_F(BusPrograms, FirstMatchingEntryWins) {
    RunRoutine(0xC300);
    EXPECT_EQ(g_memory[0x50], 0xA1);
    EXPECT_EQ(g_memory[0x51], 0xB9);
    ASSERT_EQ(g_log.size(), 2u);
}

// The flags an instruction set before a mapped access must survive the
// handler call, and the handler must see them in the context.
TEST_F(BusPrograms, HandlerSeesAndKeepsTheFlagsAndMayChangeRegisters) {
    g_latchWriteSetsX = true;
    RunRoutine(0xC400);
    const uint8_t expectedP = Cpu6502::kFlagN | Cpu6502::kFlag5 | Cpu6502::kFlagD | Cpu6502::kFlagC;
    EXPECT_EQ(g_memory[0x60], expectedP);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].seen.p, expectedP);
    EXPECT_EQ(g_log[0].seen.a, 0x80);
    EXPECT_EQ(g_log[0].seen.s, 0xFF);
    EXPECT_EQ(g_memory[0x63], 0x5C) << "X changed by the handler is reloaded";
}

TEST_F(BusPrograms, WriteWithoutHandlerChangesTheRomImage) {
    RunRoutine(0xC500);
    EXPECT_EQ(g_memory[0xD000], 0x77);
    EXPECT_EQ(g_memory[0x61], 0x77);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(BusPrograms, IndirectModesUseTheTablesButNotForTheirPointers) {
    RunRoutine(0xC600);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].kind, 'W');
    EXPECT_EQ(g_log[0].address, 0x3002);
    EXPECT_EQ(g_log[0].value, 0x33);
    EXPECT_EQ(g_log[1].kind, 'R');
    EXPECT_EQ(g_log[1].address, 0x3000);
    EXPECT_EQ(g_memory[0x62], 0x10);
}

TEST_F(BusPrograms, TerminatorFirstSendsEverythingToTheImage) {
    Cpu6502::Bind(g_memory.data(), kNoReads, kNoWrites);
    RunRoutine(0xC200);
    EXPECT_EQ(g_memory[0x41], 0x11);
    EXPECT_EQ(g_memory[0x42], 0x24);
    RunRoutine(0xC000);
    EXPECT_EQ(g_memory[0x3000], 0x12);
    EXPECT_TRUE(g_log.empty());
}

TEST(FindHandler, FirstMatchAndTerminator) {
    EXPECT_EQ(FindHandler(kReads, 0x2C08), &kReads[0]);
    EXPECT_EQ(FindHandler(kReads, 0x2C09), &kReads[1]);
    EXPECT_EQ(FindHandler(kReads, 0x2C10), nullptr);
    EXPECT_EQ(FindHandler(kNoReads, 0x2C08), nullptr);
}

}  // namespace
