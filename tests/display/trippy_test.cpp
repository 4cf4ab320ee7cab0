// The Vadoda! rotation and its tables.
#include "display/trippy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random_byte.h"
#include "display_test_support.h"

using namespace display;
using display_test::CListDisplay;

namespace {

// Rotation needs only the vector lists, so the display is created with a null window and no test
// here calls Render.
class TrippyTest : public display_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        ASSERT_TRUE(d.Create(memory.data(), nullptr, {0, 0, 320, 240}, 1024, 768));
        core::g_appSettings.trippyMode = 1;
    }
    // TrippyRotate changes the current list in place, so a fresh list has to be generated before
    // each call; rotating one list twice would add up both turns and both truncations.
    void Generate(std::vector<CListDisplay::Vector> v) {
        d.next = std::move(v);
        d.RunVectorGenerator();
    }
    // Declared before the display, which is given a pointer to these bytes, so it is destroyed
    // after it. Resizing it would leave that pointer dangling.
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    CListDisplay d;
    TrippyState state;
};

}  // namespace

// The comparison is exact, so the rounding error gathered by the repeated float additions is part
// of the expected values. Computing theta as i times the step could differ in the last bits.
TEST(TrigTables, AreBuiltByAccumulatingTheSinglePrecisionStep) {
    float theta = 0.0f;
    for (int i = 0; i < kTrigTableSize; ++i) {
        EXPECT_EQ(SineTable()[i], static_cast<float>(std::sin(static_cast<double>(theta)))) << i;
        EXPECT_EQ(CosineTable()[i], static_cast<float>(std::cos(static_cast<double>(theta)))) << i;
        theta += 0.0061328125f;
    }
    EXPECT_EQ(SineTable()[0], 0.0f);
    EXPECT_EQ(CosineTable()[0], 1.0f);
    // The last step back to entry 0 is about 0.0093 radians.
    const double last = std::atan2(SineTable()[1023], CosineTable()[1023]);
    // Entry 1023 stands at about 1023 * 0.0061328125 = 6.2739, which is 0.0093 short of 2 pi.
    // atan2 reports that as a small negative angle, hence the sign change.
    EXPECT_NEAR(-last, 0.0093, 0.0002);
}

// Entry 256 is about 1.57 radians, just under pi / 2: the cosine is about 0.0008 and the sine just
// below 1. So x = 0.08 and y = 99.99997 truncate to 0 and 99.
TEST(TrigTables, RotationAtAngle256IsAQuarterTurnClockwise) {
    int32_t x = 100, y = 0;
    RotatePoint(256, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 99);
}

TEST_F(TrippyTest, OffLeavesTheListAndTheAngleAlone) {
    core::g_appSettings.trippyMode = 0;
    state.trippyAngle = 100;
    Generate({{10, 20, 30, 40, 5}});
    TrippyRotate(d, state);
    EXPECT_EQ(d.CurrentList()[0].x0, 10);
    EXPECT_EQ(d.CurrentList()[0].y1, 40);
    EXPECT_EQ(state.trippyAngle, 100);
}

TEST_F(TrippyTest, RotatesEveryRecordByTheStoredAngle) {
    core::g_appSettings.trippySpeed = 0;
    core::g_appSettings.trippyDirection = 0;
    state.trippyAngle = 256;
    Generate({{100, 0, 0, -100, 5}, {-100, 0, -100, 0, 5}});
    for (int frame = 0; frame < 3; ++frame) {
        Generate({{100, 0, 0, -100, 5}, {-100, 0, -100, 0, 5}});
        TrippyRotate(d, state);
        const DisplayVector* v = d.CurrentList();
        EXPECT_EQ(v[0].x0, 0);
        EXPECT_EQ(v[0].y0, 99);
        EXPECT_EQ(v[0].x1, 99);  // (0, -100): trunc(99.99997)
        EXPECT_EQ(v[0].y1, 0);
        // Truncation goes towards zero on the negative side too: y is -99.99997 and becomes -99,
        // not -100.
        EXPECT_EQ(v[1].x1, 0);
        EXPECT_EQ(v[1].y1, -99);
        EXPECT_EQ(v[1].isDot, 1);
        EXPECT_EQ(v[2].isEnd, 1);
        EXPECT_EQ(state.trippyAngle, 256);  // speed 0 stays still
    }
}

TEST_F(TrippyTest, AngleSteps) {
    struct Case {
        int direction, speed, startAngle, frames, endAngle;
    };
    // Counter-clockwise steps wrap by adding 1024: 5 - 10 = -5 gives 1019.
    const Case cases[] = {
        {0, 10, 0, 103, 6},     // clockwise wraps once: 1030 - 1024
        {0, 10, 0, 102, 1020},
        {1, 3, 0, 1, 1021},     // counter-clockwise from 0
        {1, 10, 5, 1, 1019},
        {7, 4, 0, 2, 8},        // unknown directions turn clockwise
        {2, 0, 77, 50, 77},     // random with speed 0 never moves
        {0, 5, -3, 1, 2},       // a negative stored angle is corrected first
    };
    for (const Case& c : cases) {
        core::g_appSettings.trippyDirection = c.direction;
        core::g_appSettings.trippySpeed = c.speed;
        TrippyState s;
        s.trippyAngle = c.startAngle;
        for (int i = 0; i < c.frames; ++i) {
            Generate({{1, 2, 3, 4, 5}});
            TrippyRotate(d, s);
        }
        EXPECT_EQ(s.trippyAngle, c.endAngle) << c.direction << " " << c.speed << " " << c.startAngle;
    }
}

TEST_F(TrippyTest, RandomModeWalksTheSpeedWithinItsLimits) {
    core::g_appSettings.trippyDirection = 2;
    core::g_appSettings.trippySpeed = 10;
    core::FillRandomTable(12345);
    TrippyState s;
    s.trippyTurnUp = 1;
    Generate({{1, 2, 3, 4, 5}});
    TrippyRotate(d, s);
    EXPECT_FLOAT_EQ(s.trippyVelocity, 1.0f);  // pushed up by S / 10
    EXPECT_EQ(s.trippyAngle, 0);              // the angle moved by trunc(0) first
    float lowest = 0, highest = 0;
    int turns = 0;
    int previousTurn = s.trippyTurnUp;
    for (int i = 0; i < 2000; ++i) {
        const int before = s.trippyAngle;
        // Both values are taken before the call because a frame turns by the old velocity and only
        // then pushes it.
        const float velocity = s.trippyVelocity;
        Generate({{1, 2, 3, 4, 5}});
        TrippyRotate(d, s);
        // Adding 1024 keeps the left operand of % from going negative. From angle 1020 with
        // velocity 7.5 the new angle is 3, and (3 - 1020 + 1024) % 1024 = 7.
        EXPECT_EQ((s.trippyAngle - before + 1024) % 1024, (static_cast<int>(velocity) + 1024) % 1024);
        EXPECT_LE(s.trippyVelocity, 10.0f);
        EXPECT_GE(s.trippyVelocity, -10.0f);
        EXPECT_GE(s.trippyAngle, 0);
        EXPECT_LT(s.trippyAngle, 1024);
        lowest = std::min(lowest, s.trippyVelocity);
        highest = std::max(highest, s.trippyVelocity);
        turns += s.trippyTurnUp != previousTurn;
        previousTurn = s.trippyTurnUp;
    }
    // A velocity stuck near zero would pass the limit checks above, so it must also be seen to
    // wander.
    EXPECT_GT(highest - lowest, 2.0f);
    // The push changes direction on 127 of 256 byte values: close to half.
    EXPECT_GT(turns, 600);
    // 2000 frames * 127 / 256 gives about 992 expected turns, well inside both bounds.
    EXPECT_LT(turns, 1400);
}

TEST_F(TrippyTest, SpeedsBeyondTheDialogsRangeTurnAtItsFastest) {
    // A speed the dialog cannot set turns as fast as speed 10 and never
    // carries the angle or the velocity out of range.
    struct Case {
        int32_t speed;
        int direction;
    };
    for (const Case c : {Case{INT32_MAX, 0}, Case{INT32_MAX, 1}, Case{INT32_MAX, 2}, Case{INT32_MIN, 0}}) {
        SCOPED_TRACE(c.speed);
        core::g_appSettings.trippySpeed = c.speed;
        core::g_appSettings.trippyDirection = c.direction;
        // The fixture's state is reused, so angle and velocity are cleared for each case; the 500
        // expected below counts from angle 0.
        state = TrippyState{};
        for (int frame = 0; frame < 50; ++frame) {
            Generate({{10, 20, 30, 40, 5}});
            TrippyRotate(d, state);
            ASSERT_GE(state.trippyAngle, 0);
            ASSERT_LT(state.trippyAngle, kTrigTableSize);
            ASSERT_LE(std::fabs(state.trippyVelocity), 10.0f);
        }
        if (c.direction == 0) {
            // 500 stays below 1024, so no wrap can hide a wrong step size.
            EXPECT_EQ(state.trippyAngle, c.speed > 0 ? 500 : 0);  // 50 frames of 10, or of 0
        }
    }
}
