// The analog vector generator: display programs in a 64 KB image.
#include "display/avg_interpreter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include "display_test_support.h"

using namespace display;

namespace {

// Instruction words (opcode in bits 15-13).
uint16_t VctrW0(int dy) { return static_cast<uint16_t>(dy & 0x1FFF); }
// The intensity field fills bits 15-13 and dx the low 13 bits in two's complement. Only dx is
// masked, so the field must stay within 0 to 7.
uint16_t VctrW1(int intensityField, int dx) {
    return static_cast<uint16_t>((intensityField << 13) | (dx & 0x1FFF));
}
constexpr uint16_t kHalt = 0x2000;
// Both deltas are 5-bit two's complement fields that the generator doubles: 0x1F is -1 and moves
// by -2 before scaling.
uint16_t Svec(int dx, int dy, int intensityField) {
    return static_cast<uint16_t>(0x4000 | ((dy & 0x1F) << 8) | (intensityField << 5) | (dx & 0x1F));
}
// Bit 11 set means sparkle off, so passing false leaves the bit clear and asks for sparkling.
// Colour and intensity are not masked and must fit four bits each.
uint16_t Stat(int colour, int intensity, bool sparkleOff) {
    return static_cast<uint16_t>(0x6000 | (sparkleOff ? 0x0800 : 0) | (intensity << 4) | colour);
}
// Bit 12 tells this word from STAT, which shares the opcode. The resulting scale is (255 - linear)
// / 256, halved once per exponent step.
uint16_t Scal(int exponent, int linear) {
    return static_cast<uint16_t>(0x7000 | (exponent << 8) | linear);
}
constexpr uint16_t kCntr = 0x8000;
// The operand counts words from 0x2000, the same unit as the second argument of Program(), so
// Jsrl(100) enters code placed with at = 100.
uint16_t Jsrl(int word) { return static_cast<uint16_t>(0xA000 | word); }
constexpr uint16_t kRtsl = 0xC000;
uint16_t Jmpl(int word) { return static_cast<uint16_t>(0xE000 | word); }

// The area and the coordinate range are both 580 x 400, so one unit is one pixel. The beam starts
// at the centre, (290, 200), and list coordinates are relative to it with y growing downwards.
class AvgTest : public display_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ASSERT_TRUE(avg.Create(memory.data(), nullptr, {0, 0, 580, 400}, 580, 400));
        avg.SetSize(1, 1);
        avg.Layout({0, 0, 580, 400});
    }
    // Stores each word low byte first; at = 100 starts at byte 0x20C8. Words of an earlier, longer
    // program stay behind the new one, so a program needs its own end or a cleared image.
    void Program(std::initializer_list<uint16_t> words, int at = 0) {
        uint32_t a = 0x2000 + 2 * at;
        for (uint16_t w : words) {
            memory[a] = w & 0xFF;
            memory[a + 1] = w >> 8;
            a += 2;
        }
    }
    // Copies the entries in front of the end marker, so a result stays valid when the next run
    // rebuilds the generator's list.
    std::vector<DisplayVector> Run() {
        avg.RunVectorGenerator();
        std::vector<DisplayVector> list;
        for (const DisplayVector* v = avg.CurrentList(); !v->isEnd; ++v) list.push_back(*v);
        return list;
    }
    // The generator keeps the pointer taken in SetUp(), so tests may rewrite the bytes but must
    // not resize the vector. Declared before avg, it also outlives it.
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    AvgInterpreter avg;
};

}  // namespace

TEST_F(AvgTest, HaltFirstGivesAnEmptyListAndWorkEight) {
    Program({kHalt});
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(avg.m_vectorWork, 8);
}

TEST_F(AvgTest, JumpsToWordZeroEndTheRun) {
    Program({Scal(0, 0), Jmpl(0), VctrW0(0), VctrW1(7, 10), kHalt});
    EXPECT_TRUE(Run().empty());
    Program({Scal(0, 0), Jsrl(0), VctrW0(0), VctrW1(7, 10), kHalt});
    EXPECT_TRUE(Run().empty());
    // Work grows by 8 per word read: SCAL and the jump make 16, which shows that nothing behind
    // the jump was executed.
    EXPECT_EQ(avg.m_vectorWork, 16);
}

TEST_F(AvgTest, ScalValues) {
    struct Case {
        uint16_t w0;
        int32_t scale;  // 16.16
    };
    const Case cases[] = {
        {Scal(0, 0), 255 * 65536 >> 8},       // 255/256
        {Scal(0, 255), 0},
        {Scal(1, 0), 255 * 65536 >> 9},
        {Scal(7, 0), 255 * 65536 >> 15},
        {Scal(0, 128), 127 * 65536 >> 8},
        {static_cast<uint16_t>(Scal(2, 64) | 0x0800), 191 * 65536 >> 10},  // bit 11 ignored
    };
    for (const Case& c : cases) {
        // A long vector shows the scale: dx = 4095 units of scale.
        Program({c.w0, VctrW0(0), VctrW1(7, 4095), kHalt});
        const auto list = Run();
        ASSERT_EQ(list.size(), 1u);
        // The same 16.16 sum as the beam position. For Scal(0, 0) the scale is 65280, and 4095
        // units end at 4079 after the fraction is dropped.
        const int32_t expected = ((290 * 65536 + 4095 * c.scale) >> 16) - 290;
        EXPECT_EQ(list[0].x1, expected) << std::hex << c.w0;
    }
    // With L = 255 every vector is a dot at the beam position.
    Program({Scal(0, 255), VctrW0(100), VctrW1(7, 100), kHalt});
    const auto dots = Run();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].isDot, 1);
}

TEST_F(AvgTest, VectorsBeforeTheFirstScalHaveNoLength) {
    // A fresh generator starts with scale zero, so the visible vector is still listed, but as a
    // dot at the centre.
    Program({VctrW0(50), VctrW1(7, 50), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].isDot, 1);
    EXPECT_EQ(list[0].x0, 0);
}

TEST_F(AvgTest, LongVectorFieldsAndIntensity) {
    // Scale 1/2 (L = 0x80 gives 127/256; use E = 0, L = 127: 128/256).
    Program({Scal(0, 127), Stat(0, 11, true), VctrW0(0x1FFF & -20), VctrW1(7, 40), VctrW0(0), VctrW1(1, 10),
             VctrW0(30), VctrW1(0, 0), VctrW0(0), VctrW1(2, 2), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].x1, 20);  // 40 * 1/2
    EXPECT_EQ(list[0].y1, 10);  // dy -20 moves down
    // An intensity field other than 0 and 1 is doubled, so 7 gives 14 and 2 gives 4.
    EXPECT_EQ(list[0].value, 14);
    EXPECT_EQ(list[1].value, 11);  // field 1: the STAT intensity
    EXPECT_EQ(list[2].value, 4);
    EXPECT_EQ(list[2].y0, -5);    // the invisible move went up by 15
    // Eleven words at 8 each, plus the longer axis of each visible vector after scaling: 20, 5 and
    // 1. The invisible move of 15 adds nothing.
    EXPECT_EQ(avg.m_vectorWork, 8 * 11 + 20 + 5 + 1);
}

TEST_F(AvgTest, ShortVectors) {
    // dx and dy are the doubled deltas in screen direction, so a positive dy means down.
    struct Case {
        uint16_t w0;
        int dx, dy, value;
    };
    const Case cases[] = {
        {Svec(0x1F, 0, 7), -2, 0, 14},
        {Svec(1, 0, 3), 2, 0, 6},
        {Svec(0, 0x10, 7), 0, 32, 14},   // dy = -16 * 2, downwards
        {Svec(0x0F, 0x0F, 7), 30, -30, 14},
        {Svec(3, 0, 1), 6, 0, 9},        // field 1: STAT intensity 9
    };
    for (const Case& c : cases) {
        // At the largest scale, 255/256.
        Program({Scal(0, 0), Stat(0, 9, true), c.w0, kHalt});
        const auto list = Run();
        ASSERT_EQ(list.size(), 1u);
        const int32_t s = 255 * 65536 >> 8;
        // The shift rounds towards minus infinity: a dx of 2 at 255/256 ends at 1, while -2 ends
        // at -2.
        EXPECT_EQ(list[0].x1, ((290 * 65536 + c.dx * s) >> 16) - 290) << std::hex << c.w0;
        EXPECT_EQ(list[0].y1, ((200 * 65536 - (-c.dy) * s) >> 16) - 200) << std::hex << c.w0;
        EXPECT_EQ(list[0].value, c.value);
    }
}

TEST_F(AvgTest, CntrReturnsToTheCentre) {
    // Without the CNTR the short vector would start at 99, where the invisible move left the beam.
    Program({Scal(0, 0), VctrW0(0), VctrW1(0, 100), kCntr, Svec(1, 0, 7), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x0, 0);
}

TEST_F(AvgTest, ColourModeUsesStatColoursAndSparkles) {
    avg.m_colourMode = 1;
    Program({Scal(0, 0), Stat(5, 0, true), Svec(1, 0, 7), Svec(1, 0, 1), kHalt});
    auto list = Run();
    // The intensity only decides visibility: field 1 takes STAT's 0 and hides
    // the second vector.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, 5);

    // Sparkle without sparkleEnabled: still the STAT colour.
    Program({Scal(0, 0), Stat(5, 8, false), Svec(1, 0, 7), Svec(1, 0, 7), kHalt});
    list = Run();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, 5);

    // With sparkleEnabled every visible vector takes a random colour until a
    // STAT with bit 11 set.
    avg.m_sparkleEnabled = 1;
    // The words are stored by hand because Program() takes an initializer list, which cannot be
    // built in a loop.
    std::vector<uint16_t> words{Scal(0, 0), Stat(5, 8, false)};
    for (int i = 0; i < 40; ++i) words.push_back(Svec(1, 0, 7));
    words.push_back(Stat(6, 8, true));
    words.push_back(Svec(1, 0, 7));
    words.push_back(kHalt);
    for (size_t i = 0; i < words.size(); ++i) {
        memory[0x2000 + 2 * i] = words[i] & 0xFF;
        memory[0x2001 + 2 * i] = words[i] >> 8;
    }
    list = Run();
    ASSERT_EQ(list.size(), 41u);
    std::set<int> colours;
    for (int i = 0; i < 40; ++i) colours.insert(list[i].value);
    // The bound is far below the 16 possible colours, so an unlucky random sequence is very
    // unlikely to fail it.
    EXPECT_GT(colours.size(), 4u);
    for (int c : colours) EXPECT_LT(c, 16);
    EXPECT_EQ(list[40].value, 6);
}

TEST_F(AvgTest, MonochromeListsCarryIntensities) {
    Program({Scal(0, 0), Stat(3, 13, true), Svec(1, 0, 1), kHalt});
    const auto list = Run();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value, 13);  // odd values come through STAT
}

TEST_F(AvgTest, SubroutinesNestSevenDeepAndReturnWithoutCallEnds) {
    // Chains subroutines at words 100, 110 and so on, each calling the next; the last one draws.
    // With depth 7 the innermost sits at word 160.
    auto build = [&](int depth) {
        std::fill(memory.begin(), memory.end(), 0);
        Program({Scal(0, 0), Jsrl(100), Svec(1, 0, 2), kHalt});
        for (int k = 0; k + 1 < depth; ++k) Program({Jsrl(100 + 10 * (k + 1)), kRtsl}, 100 + 10 * k);
        Program({Svec(2, 0, 5), kRtsl}, 100 + 10 * (depth - 1));
    };
    build(7);
    auto list = Run();
    ASSERT_EQ(list.size(), 2u);
    // The innermost vector (field 5) comes first; the main program's (field 2) follows once all
    // seven returns have worked.
    EXPECT_EQ(list[0].value, 10);
    EXPECT_EQ(list[1].value, 4);
    build(8);
    // The eighth nested call ends the run, so even the main program's vector after the call is
    // missing.
    EXPECT_TRUE(Run().empty());

    std::fill(memory.begin(), memory.end(), 0);
    Program({Scal(0, 0), Svec(1, 0, 2), kRtsl, Svec(1, 0, 2), kHalt});
    EXPECT_EQ(Run().size(), 1u);
}

TEST_F(AvgTest, AProgramThatNeverHaltsEndsAtTheBound) {
    Program({Scal(0, 0), Svec(1, 0, 7), Jmpl(1)});
    const auto list = Run();
    // One entry of the list is kept for the end marker.
    EXPECT_EQ(list.size(), static_cast<size_t>(kDisplayListSize - 1));
    // Sequential words past the end of memory wrap within the image (and
    // come round to the JMPL, read there as the second word of a VCTR).
    std::fill(memory.begin(), memory.end(), 0);
    Program({Jmpl(0x1FFF)});
    EXPECT_LE(Run().size(), static_cast<size_t>(kDisplayListSize - 1));
}
