// The mathbox's commands, driven the way the 6502 programs drive them: byte
// writes to command numbers, then the result read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/mathbox.h"

namespace {

struct Write {
    uint32_t command;
    uint8_t data;
};

// Loads a 16-bit register with its low and high commands.
std::vector<Write> Load(uint32_t lowCommand, uint32_t highCommand, uint16_t value) {
    return {{lowCommand, uint8_t(value)}, {highCommand, uint8_t(value >> 8)}};
}

uint16_t Perform(CMathbox& mathbox, const std::vector<std::vector<Write>>& groups) {
    for (const auto& group : groups)
        for (const Write& w : group) mathbox.Command(w.command, w.data);
    return uint16_t(mathbox.ResultLow() | mathbox.ResultHigh() << 8);
}

struct DivisionCase {
    const char* what;
    uint16_t count;     // R6
    uint16_t divisor;   // R7
    uint16_t high;      // R11
    uint16_t low;       // R10
    uint16_t quotient;
};

class MathboxDivision : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(MathboxDivision, Command14DividesR11R10ByR7) {
    const DivisionCase& c = GetParam();
    CMathbox mathbox;
    uint16_t result = Perform(mathbox, {{{0x0C, uint8_t(c.count)}},
                                    Load(0x15, 0x16, c.divisor),
                                    Load(0x0D, 0x0E, c.low),
                                    Load(0x0F, 0x10, c.high),
                                    {{0x14, 0}}});
    EXPECT_EQ(result, c.quotient) << c.what;
    EXPECT_EQ(mathbox.Register(6), c.count & 0xFF) << "the division does not change R6";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathboxDivision,
    ::testing::Values(
        DivisionCase{"fast path", 16, 0x0100, 0x0080, 0x0000, 0x8000},
        DivisionCase{"negative dividend with low word 0: high word one less than negation", 16, 0x0100,
                     0xFF80, 0x0000, 0x8100},
        DivisionCase{"negative divisor negates the quotient", 16, 0xFF00, 0x0080, 0x0000, 0x8000},
        DivisionCase{"H equal to divisor with L zero gives 0", 16, 0x0100, 0x0100, 0x0000, 0x0000},
        // Loop path (R6 != 16): 17 passes over 0x0080:0000 by 0x0100 build
        // the quotient bits in L.
        DivisionCase{"loop of R6 + 1 passes", 15, 0x0100, 0x0080, 0x0000, 0x4000},
        DivisionCase{"division by zero runs the loop and cannot fault", 16, 0x0000, 0x1234, 0x5678,
                     0xDB97},
        DivisionCase{"one pass for R6 = 0", 0, 0x0001, 0x0000, 0x8000, 0x0000}),
    [](const ::testing::TestParamInfo<DivisionCase>& param) { return "Case" + std::to_string(param.index); });

TEST(Mathbox, ProductStepsOfTheExample) {
    CMathbox mathbox;
    // R0 = 0x4000, R1 = 0, R2 = R3 = 0, R4 = 0x0100, then 0x0A with 0 and
    // 0x0B with 0x02.
    uint16_t r7 = Perform(mathbox, {Load(0x00, 0x01, 0x4000), Load(0x02, 0x03, 0), Load(0x04, 0x05, 0),
                                Load(0x06, 0x07, 0), Load(0x08, 0x09, 0x0100),
                                {{0x0A, 0x00}, {0x0B, 0x02}}});
    EXPECT_EQ(mathbox.Register(5), 0x0200);
    EXPECT_EQ(r7, 0x0040);
    EXPECT_EQ(mathbox.StopFlag(), 0xFFFF);
    EXPECT_EQ(Perform(mathbox, {{{0x12, 0x77}}}), 0x0080) << "the stop flag makes 0x12 stop at R8";
}

TEST(Mathbox, StoppingProductSubtractsTheOffsetsFirst) {
    CMathbox mathbox;
    // R4 - R2 = 0x0300 - 0x0100, R5 - R3 = 0x0000 - 0x0000; R0 = 0x4000.
    Perform(mathbox, {Load(0x00, 0x01, 0x4000), Load(0x02, 0x03, 0), Load(0x04, 0x05, 0x0100),
                  Load(0x06, 0x07, 0), Load(0x08, 0x09, 0x0300), {{0x0A, 0}, {0x0B, 0}}});
    EXPECT_EQ(mathbox.Register(4), 0x0200);
    EXPECT_EQ(mathbox.Result(), 0x0080);  // 0x4000 * 0x0200 >> 16
}

TEST(Mathbox, FullProductDividesBySecondProduct) {
    CMathbox mathbox;
    // R0 = 0x4000, R1 = 0, R4 = 0x0100, R5 = 0x0200, R2 = R3 = 0, R6 = 16.
    // First step: R7 = 0x0040; second: R8 = 0x0080, R9 = 0; then
    // 0x0080:0000 / 0x0040 = 0x20000, which loses its upper bits.
    uint16_t result = Perform(mathbox, {{{0x0C, 16}}, Load(0x00, 0x01, 0x4000), Load(0x02, 0x03, 0),
                                    Load(0x04, 0x05, 0), Load(0x06, 0x07, 0), Load(0x08, 0x09, 0x0100),
                                    {{0x0A, 0x00}, {0x11, 0x02}}});
    EXPECT_EQ(mathbox.StopFlag(), 0);
    EXPECT_EQ(mathbox.Register(7), 0x0040);
    EXPECT_EQ(mathbox.Register(8), 0x0080);
    EXPECT_EQ(mathbox.Register(9), 0);
    // H (0x80) is not below m (0x40), so the loop runs its 17 passes and
    // the quotient overflows.
    EXPECT_EQ(result, 0xFFFF);
}

TEST(Mathbox, FirstProductNegatesR1AndCarriesTheLowWords) {
    CMathbox mathbox;
    // R0 x R4 = 0x0001 x 0xFFFF = -1 (high 0xFFFF, low 0xFFFF);
    // -R1 x R5 = -(0x0001) x 0xFFFF = 1 (high 0, low 1, bit 0 dropped).
    // Low sum 0xFFFF + 0 < 0x10000, so R7 = 0xFFFF + 0 = 0xFFFF.
    uint16_t r7 = Perform(mathbox, {Load(0x00, 0x01, 1), Load(0x02, 0x03, 1), Load(0x04, 0x05, 0),
                                Load(0x06, 0x07, 0), Load(0x08, 0x09, 0xFFFF), {{0x0A, 0xFF}, {0x0B, 0xFF}}});
    EXPECT_EQ(r7, 0xFFFF);
    // With R1 = -2 the second product becomes 2 x -1 = -2 (low 0xFFFE):
    // 0xFFFF + 0xFFFE carries, R7 = 0xFFFF + 0xFFFF + 1 = 0xFFFF.
    mathbox.Command(0x02, 0xFE);
    mathbox.Command(0x03, 0xFF);
    mathbox.Command(0x0B, 0xFF);
    EXPECT_EQ(mathbox.Result(), 0xFFFF);
}

TEST(Mathbox, DifferenceDistanceOfTheExample) {
    CMathbox mathbox;
    uint16_t result = Perform(mathbox, {Load(0x00, 0x01, 100), Load(0x02, 0x03, 100), Load(0x04, 0x05, 400),
                                    {{0x06, 0xF4}, {0x1D, 0x01}}});
    EXPECT_EQ(mathbox.Register(3), 400);
    EXPECT_EQ(mathbox.Register(2), 300);
    EXPECT_EQ(result, 512);
    EXPECT_EQ(Perform(mathbox, {{{0x1E, 0x55}}}), 512) << "0x1E repeats the distance";
}

TEST(Mathbox, DistanceTakesAbsoluteDifferencesAndWraps) {
    CMathbox mathbox;
    // R2 - R0 = -300 and R3 - R1 = 0x8000 (abs of 0x8000 stays 0x8000).
    Perform(mathbox, {Load(0x00, 0x01, 400), Load(0x02, 0x03, 0x8000), Load(0x04, 0x05, 100),
                  {{0x06, 0x00}, {0x1D, 0x00}}});
    EXPECT_EQ(mathbox.Register(2), 300);
    EXPECT_EQ(mathbox.Register(3), 0x8000);
    EXPECT_EQ(mathbox.Result(), 0x8000 + 75 + 37);
}

TEST(Mathbox, HalvingLoopRunsR6PlusOneTimes) {
    CMathbox mathbox;
    // From (0, 0) to (0x0400, 0x0200) with limit R11 = -1 (never above a):
    // a = 0x200, b = 0x100; b < a, a + b in range, so the far point moves:
    // (0x200, 0x100), then (0x100, 0x80), (0x80, 0x40).
    uint16_t result = Perform(mathbox, {Load(0x08, 0x09, 0), Load(0x15, 0x16, 0x0400), Load(0x1A, 0x1B, 0x0200),
                                    Load(0x0F, 0x10, 0xFFFF), {{0x0C, 2}, {0x0A, 0}, {0x1C, 0}}});
    EXPECT_EQ(mathbox.Register(7), 0x0080);
    EXPECT_EQ(result, 0x0040);
    EXPECT_EQ(mathbox.Register(6), 0xFFFF);
}

TEST(Mathbox, HalvingLoopMovesTheNearPointWhenTheLimitHolds) {
    CMathbox mathbox;
    // Limit R11 = 0x7FFF is at least every a, so the first point moves
    // toward (0x0400, 0x0200): one pass for R6 = 0.
    uint16_t result = Perform(mathbox, {Load(0x08, 0x09, 0), Load(0x15, 0x16, 0x0400), Load(0x1A, 0x1B, 0x0200),
                                    Load(0x0F, 0x10, 0x7FFF), {{0x0C, 0}, {0x0A, 0}, {0x1C, 0}}});
    EXPECT_EQ(mathbox.Register(4), 0x0200);
    EXPECT_EQ(mathbox.Register(5), 0x0100);
    EXPECT_EQ(result, 0x0200);
}

struct ResultCase {
    uint32_t command;
    uint8_t data;
    int resultRegister;  // -1: result unchanged
};

class MathboxLoads : public ::testing::TestWithParam<ResultCase> {};

// Each load command shows the register it changed; 0x17 to 0x19 show R7,
// R9, R8; 0x1F leaves the result alone.
TEST_P(MathboxLoads, ResultNamesTheRegister) {
    const ResultCase& c = GetParam();
    CMathbox mathbox;
    for (uint32_t command : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x05u, 0x06u, 0x07u, 0x08u, 0x09u,
                             0x15u, 0x16u, 0x1Au, 0x1Bu, 0x0Du, 0x0Eu, 0x0Fu, 0x10u})
        mathbox.Command(command, uint8_t(0x10 + command));
    mathbox.Command(0x0A, 0x77);
    mathbox.Command(0x18, 0);  // R9 (0) as result, a value no load below shows
    const uint16_t before = mathbox.Result();
    mathbox.Command(c.command | 0x20, c.data);  // only the low five bits count
    if (c.resultRegister < 0) {
        EXPECT_EQ(mathbox.Result(), before);
    } else {
        EXPECT_EQ(mathbox.Result(), mathbox.Register(c.resultRegister));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MathboxLoads,
                         ::testing::Values(ResultCase{0x00, 0xAB, 0}, ResultCase{0x01, 0xCD, 0},
                                           ResultCase{0x02, 0x12, 1}, ResultCase{0x03, 0x34, 1},
                                           ResultCase{0x04, 0x56, 2}, ResultCase{0x05, 0x78, 2},
                                           ResultCase{0x06, 0x9A, 3}, ResultCase{0x07, 0xBC, 3},
                                           ResultCase{0x08, 0xDE, 4}, ResultCase{0x09, 0xF0, 4},
                                           ResultCase{0x0A, 0x11, 5}, ResultCase{0x0C, 0x22, 6},
                                           ResultCase{0x0D, 0x33, 10}, ResultCase{0x0E, 0x44, 10},
                                           ResultCase{0x0F, 0x55, 11}, ResultCase{0x10, 0x66, 11},
                                           ResultCase{0x15, 0x77, 7}, ResultCase{0x16, 0x88, 7},
                                           ResultCase{0x17, 0x00, 7}, ResultCase{0x18, 0x00, 9},
                                           ResultCase{0x19, 0x00, 8}, ResultCase{0x1A, 0x99, 8},
                                           ResultCase{0x1B, 0xAA, 8}, ResultCase{0x1F, 0xBB, -1}));

TEST(Mathbox, TheGlobalInstanceKeepsItsRegisters) {
    g_mathbox.Command(0x00, 0x34);
    g_mathbox.Command(0x01, 0x12);
    // Nothing in the program clears it; a later user sees the same value.
    CMathbox& later = g_mathbox;
    EXPECT_EQ(later.Register(0), 0x1234);
    later.Command(0x1F, 0);
    EXPECT_EQ(later.Result(), 0x1234);
}

}  // namespace
