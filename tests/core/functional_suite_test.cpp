// Klaus Dormann's functional test and Bruce Clark's decimal test, read in
// place from the shared test data.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cpu6502.h"

namespace {

const std::string kFunctionalDir = std::string(LUMENFOLD_TESTDATA) + "/6502/functional/";

std::vector<uint8_t> ReadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FunctionalSuite : public ::testing::Test {
protected:
    // Loads `file` at `loadAddress` into a flat 64 KB image with no handlers
    // and points PC at `start`. False when the test is to go no further: the
    // suite is not present (the test is skipped) or the file does not fit.
    bool Loaded(const std::string& file, uint16_t loadAddress, uint16_t start) {
        Load(file, loadAddress, start);
        return !IsSkipped() && !HasFatalFailure();
    }
    void Load(const std::string& file, uint16_t loadAddress, uint16_t start) {
        const std::string path = kFunctionalDir + file;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "test program not found: " << path;
        std::vector<uint8_t> bytes = ReadBinary(path);
        ASSERT_LE(loadAddress + bytes.size(), m_memory.size());
        std::copy(bytes.begin(), bytes.end(), m_memory.begin() + loadAddress);
        Cpu6502::Bind(m_memory.data(), kNoReads, kNoWrites);
        Cpu6502::Reset();
        Cpu6502::Context().pc = start;
    }

    // Runs until a trap loop, the stop address or an undefined opcode;
    // returns the final PC.
    uint16_t RunToTrap(int32_t stopAt, Cpu6502PushedFlags pushed) {
        Cpu6502Watch watch;
        watch.stopAddress = stopAt;
        for (int slice = 0; slice < 1000; ++slice) {
            if (Cpu6502::ExecuteWatched(0x10000000, watch, pushed) != Cpu6502::kBudgetExhausted) break;
        }
        return Cpu6502::Context().pc;
    }

    static constexpr MemoryReadHandler kNoReads[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
    static constexpr MemoryWriteHandler kNoWrites[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(kMemorySize, 0);
};

TEST_F(FunctionalSuite, DecimalTestPassesForEveryOperandAndCarry) {
    if (!Loaded("6502_decimal_test.bin", 0x0200, 0x0200)) return;
    // The program ends on the byte 0xDB at 0x024B, undefined for this core.
    EXPECT_EQ(Cpu6502::Execute(0xFFFFFFFF), 0x024Bu);
    EXPECT_EQ(m_memory[0x000B], 0) << "the decimal test reports an error";
}

TEST_F(FunctionalSuite, FunctionalTestPassesWhenPushedFlagsCarryBreakBits) {
    if (!Loaded("6502_functional_test.bin", 0x0000, 0x0400)) return;
    EXPECT_EQ(RunToTrap(0x3469, Cpu6502PushedFlags::kBreakBitsSet), 0x3469) << "failed in test " << int(m_memory[0x200]);
    EXPECT_EQ(m_memory[0x0200], 0xF0);
}

TEST_F(FunctionalSuite, FunctionalTestOf2020PassesWhenPushedFlagsCarryBreakBits) {
    if (!Loaded("v2020-build/6502_functional_test.bin", 0x000A, 0x0400)) return;
    EXPECT_EQ(RunToTrap(0x3469, Cpu6502PushedFlags::kBreakBitsSet), 0x3469) << "failed in test " << int(m_memory[0x200]);
}

// The product core pushes the stored P, so the first check of a pushed B
// (test 4, after PLP of 0) fails there and nowhere earlier.
TEST_F(FunctionalSuite, FunctionalTestStopsAtFirstPushedBreakCheckInProduct) {
    if (!Loaded("6502_functional_test.bin", 0x0000, 0x0400)) return;
    EXPECT_EQ(RunToTrap(-1, Cpu6502PushedFlags::kStored), 0x0674);
    EXPECT_EQ(m_memory[0x0200], 4);
}

}  // namespace
