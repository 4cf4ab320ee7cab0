// The digital vector generator: small display programs written into a 64 KB
// image, run, and their display lists checked.
#include "display/dvg_interpreter.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "display_test_support.h"

using namespace display;

namespace {

// Instruction words.
uint16_t Vctr(int opcode, int dy) { return static_cast<uint16_t>((opcode << 12) | (dy & 0x7FF)); }
uint16_t VctrW1(int intensity, int dx) { return static_cast<uint16_t>((intensity << 12) | (dx & 0x7FF)); }
constexpr uint16_t kHalt = 0xB000;
uint16_t Jsrl(int word) { return static_cast<uint16_t>(0xC000 | word); }
constexpr uint16_t kRtsl = 0xD000;
uint16_t Jmpl(int word) { return static_cast<uint16_t>(0xE000 | word); }
uint16_t LabsW0(int y) { return static_cast<uint16_t>(0xA000 | (y & 0xFFF)); }
uint16_t LabsW1(int scale, int x) { return static_cast<uint16_t>((scale << 12) | (x & 0xFFF)); }
// Sign-magnitude 10-bit fields with the sign in bit 10.
int SignMag(int v) { return v < 0 ? (0x400 | -v) : v; }

class DvgTest : public display_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        window = std::make_unique<platform::CWindowSurface>(16, 1024, 768);
        ASSERT_TRUE(dvg.Create(memory.data(), window.get(), {0, 0, 1024, 768}, 1024, 768));
        dvg.SetSize(1, 1);
        dvg.Layout({0, 0, 1024, 768});
    }
    // Writes words from word address `at`.
    void Program(std::initializer_list<uint16_t> words, int at = 0) {
        uint32_t a = 0x4000 + 2 * at;
        for (uint16_t w : words) {
            memory[a] = w & 0xFF;
            memory[a + 1] = w >> 8;
            a += 2;
        }
    }
    std::vector<DisplayVector> Run() {
        dvg.RunVectorGenerator();
        std::vector<DisplayVector> list;
        for (const DisplayVector* v = dvg.CurrentList(); !v->isEnd; ++v) list.push_back(*v);
        return list;
    }
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    std::unique_ptr<platform::CWindowSurface> window;
    DvgInterpreter dvg;
};

}  // namespace

TEST_F(DvgTest, HaltFirstGivesAnEmptyList) {
    Program({kHalt});
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(dvg.CurrentList()[0].isEnd, 1);
}

TEST_F(DvgTest, OpcodeZeroConsumesTwoWords) {
    // Word 1 looks like a HALT but is the second word of opcode 0.
    Program({0x0000, kHalt, Vctr(9, 0), VctrW1(7, 10), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x1, 10);
    EXPECT_EQ(list[0].value, 7);
}

TEST_F(DvgTest, InvisibleVectorsMoveTheBeam) {
    Program({Vctr(9, SignMag(-20)), VctrW1(0, SignMag(30)), Vctr(9, 0), VctrW1(5, SignMag(-10)), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    // dy = -20 moves the beam down the screen (y grows downwards).
    EXPECT_EQ(list[0].x0, 30);
    EXPECT_EQ(list[0].y0, 20);
    EXPECT_EQ(list[0].x1, 20);
    EXPECT_EQ(list[0].y1, 20);
    EXPECT_EQ(list[0].isDot, 0);
}

TEST_F(DvgTest, AZeroLengthVisibleVectorIsADot) {
    Program({Vctr(9, 0), VctrW1(12, 0), 0xF000 | (9 << 4), kHalt});  // VCTR and SVEC of length 0
    const auto list = Run();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].isDot, 1);
    EXPECT_EQ(list[1].isDot, 1);
    EXPECT_EQ(list[1].value, 9);
}

TEST_F(DvgTest, VctrScaleTable) {
    struct Case {
        int globalScale, opcode, delta;
        int expectedX;  // beam movement in whole units from the centre
    };
    const Case cases[] = {
        {0, 9, 512, 512},   // full delta
        {0, 8, 512, 256},
        {0, 1, 512, 2},     // 1/256
        {1, 9, 1000, 0},    // (9 + 1) mod 16 = 10 > 9: -1, 1/1024 of 1000
        {1, 9, 1023, 0},
        {15, 1, 512, 1},    // (1 + 15) mod 16 = 0: 1/512
        {0, 3, 1023, 15},   // 1023 / 64 = 15.98, floored
        {5, 9, 400, 0},     // 14: overflowed, 400/1024
        {2, 7, 100, 100},   // 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.globalScale << " op " << c.opcode);
        Program({LabsW0(384), LabsW1(c.globalScale, 0), Vctr(c.opcode, 0), VctrW1(15, c.delta), kHalt});
        const auto list = Run();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].x1 - list[0].x0, c.expectedX);
    }
}

TEST_F(DvgTest, FractionalMovesAccumulateAndFloor) {
    // Scale -1 moves 1000/1024 of a unit per vector: after two, 1.95 units.
    Program({LabsW0(384), LabsW1(1, 512), Vctr(9, 0), VctrW1(15, 1000), Vctr(9, 0), VctrW1(15, 1000), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].x1, 0);
    EXPECT_EQ(list[1].x1, 1);
    // Moving left by half a unit from the centre is stored as -1.
    Program({LabsW0(384), LabsW1(1, 512), Vctr(9, 0), VctrW1(15, SignMag(-512)), kHalt});
    const auto left = Run();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].x1, -1);
}

TEST_F(DvgTest, LabsPositions) {
    struct Case {
        int xField, yField;
        int outX, outY;
    };
    const Case cases[] = {
        {0, 0, -512, 512},
        {512, 512, 0, 0},
        {512, 896, 0, -384},
        {1023, 0x380, 511, -384},
        {0xFFF, 0xFFF, -513, 513},  // -1 in 12-bit two's complement
        {0x800, 0, -2048 - 512, 512},
    };
    for (const Case& c : cases) {
        Program({LabsW0(c.yField), LabsW1(0, c.xField), Vctr(9, 0), VctrW1(15, 0), kHalt});
        const auto list = Run();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].x0, c.outX) << c.xField;
        EXPECT_EQ(list[0].y0, c.outY) << c.yField;
    }
}

TEST_F(DvgTest, ShortVectors) {
    struct Case {
        uint16_t w0;
        int globalScale;
        int dx, dy, value;
    };
    const Case cases[] = {
        {0xF001 | (15 << 4), 0, 2, 0, 15},              // s = 2: 256 >> 7
        {0xF005 | (15 << 4), 0, -2, 0, 15},             // sign bit 2
        {0xF100 | (3 << 4), 0, 0, -2, 3},               // dy +1 moves up
        {0xF500 | (3 << 4), 0, 0, 2, 3},                // sign bit 10
        {0xF803 | (4 << 4), 0, 3 * 256 >> 6, 0, 4},     // bit 11: s = 3
        {0xF80B | (4 << 4), 0, 3 * 256 >> 4, 0, 4},     // bits 11 and 3: s = 5
        {0xF001 | (1 << 4), 7, 256, 0, 1},              // s = 9
        {0xF001 | (1 << 4), 8, 0, 0, 1},                // s = 10 overflows: 256 / 1024
    };
    for (const Case& c : cases) {
        Program({LabsW0(384), LabsW1(c.globalScale, 512), c.w0, kHalt});
        const auto list = Run();
        ASSERT_EQ(list.size(), 1u) << std::hex << c.w0;
        EXPECT_EQ(list[0].x1 - list[0].x0, c.dx) << std::hex << c.w0;
        EXPECT_EQ(list[0].y1 - list[0].y0, c.dy) << std::hex << c.w0;
        EXPECT_EQ(list[0].value, c.value);
    }
}

TEST_F(DvgTest, SubroutinesNestSevenDeep) {
    // Word 100 + k calls 100 + k + 1; the innermost draws and returns.
    auto build = [&](int depth) {
        std::fill(memory.begin(), memory.end(), 0);
        Program({Jsrl(100), Vctr(9, 0), VctrW1(2, 0), kHalt});
        for (int k = 0; k + 1 < depth; ++k) Program({Jsrl(100 + 10 * (k + 1)), kRtsl}, 100 + 10 * k);
        Program({Vctr(9, 0), VctrW1(9, 7), kRtsl}, 100 + 10 * (depth - 1));
    };
    build(7);
    auto list = Run();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, 9);
    EXPECT_EQ(list[1].value, 2);

    build(8);  // the eighth call ends the run before the subroutine
    EXPECT_TRUE(Run().empty());
}

TEST_F(DvgTest, ReturnWithoutCallEnds) {
    Program({Vctr(9, 0), VctrW1(3, 5), kRtsl, Vctr(9, 0), VctrW1(3, 5), kHalt});
    EXPECT_EQ(Run().size(), 1u);
}

TEST_F(DvgTest, JumpsAndAProgramThatNeverHalts) {
    Program({Jmpl(10)});
    Program({Vctr(9, 0), VctrW1(4, 1), kHalt}, 10);
    EXPECT_EQ(Run().size(), 1u);

    // A JMPL to itself: the run stops at the instruction bound.
    Program({Jmpl(0)});
    EXPECT_TRUE(Run().empty());
    // A drawing loop fills the list to its last free record and stops.
    Program({Vctr(9, 0), VctrW1(4, 1), Jmpl(0)});
    const auto list = Run();
    EXPECT_EQ(list.size(), static_cast<size_t>(kDisplayListSize - 1));
}

TEST_F(DvgTest, ThePcWrapsInsideTheMemoryImage) {
    // A program that runs off the end of vector memory reads on to 0xFFFF
    // and wraps to 0 instead of leaving the image.
    Program({Jmpl(0xFFF)});  // byte 0x5FFE
    EXPECT_TRUE(Run().empty());
}

TEST_F(DvgTest, WorkAccumulatesOverRuns) {
    Program({LabsW0(384), LabsW1(0, 512), Vctr(9, SignMag(-3)), VctrW1(1, 10), Vctr(9, 40), VctrW1(0, 0),
             Vctr(9, 0), VctrW1(1, SignMag(-6)), kHalt});
    Run();
    EXPECT_EQ(dvg.m_vectorWork, 10 + 6);  // the invisible move adds nothing
    Run();
    EXPECT_EQ(dvg.m_vectorWork, 32);
}

TEST_F(DvgTest, StateStartsAfreshEachRun) {
    Program({LabsW0(896), LabsW1(0, 0), kHalt});
    Run();
    Program({Vctr(9, 0), VctrW1(1, 1), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x0, 0);  // the beam is back at the centre
    EXPECT_EQ(list[0].y0, 0);
}
