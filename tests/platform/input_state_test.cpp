// InputState: joystick messages, key table, capture and the live keyboard.
#include "platform/input_state.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::g_inputState;

class InputStateTest : public ::testing::Test {
protected:
    // g_inputState is one global shared by the tests, and the live keyboard is a separate table,
    // so each is cleared on its own.
    void SetUp() override {
        g_inputState.Reset();
        platform::ClearLiveKeys();
    }
    void TearDown() override {
        // Also runs after tests that captured nothing, so releasing without a source has to work.
        platform::ReleaseJoysticks();
        g_inputState.Reset();
    }
};

TEST_F(InputStateTest, ConstructedCentredAndReleased) {
    platform::InputState fresh;
    for (const auto& joy : fresh.joy) {
        EXPECT_EQ(joy.x, 127);
        EXPECT_EQ(joy.y, 127);
        // One sum covers seven flags: it is zero when none of them is set.
        EXPECT_EQ(joy.left + joy.right + joy.up + joy.down + joy.button1 + joy.button2 + joy.present, 0);
    }
    for (int code = 0; code < 256; ++code) EXPECT_FALSE(fresh.KeyDown(code));
}

TEST_F(InputStateTest, PositionsTakeTheHighByteWithADeadZone) {
    struct Case {
        unsigned position16;
        int value;
        bool low;   // left / up
        bool high;  // right / down
    };
    // The high byte decides. 27392 is 107 * 256 and still at rest, while 27391 gives 106 and
    // counts as low; 37887 gives 147 and 37888 gives 148, which counts as high. The rest zone is
    // therefore 107 to 147, both included.
    const Case cases[] = {
        {32767, 127, false, false}, {27392, 107, false, false}, {27391, 106, true, false},
        {37887, 147, false, false}, {37888, 148, false, true},  {0, 0, true, false},
        {65535, 255, false, true},
    };
    // Each position is sent twice: in the low word as x of joystick 1, then in the high word as y
    // of joystick 2.
    for (const Case& c : cases) {
        // x on joystick 1, with y at rest.
        platform::OnJoystickMessage(platform::kJoy1Move, 0, (32767u << 16) | c.position16);
        const auto& j1 = g_inputState.joy[0];
        EXPECT_EQ(j1.x, c.value) << c.position16;
        EXPECT_EQ(j1.left != 0, c.low) << c.position16;
        EXPECT_EQ(j1.right != 0, c.high) << c.position16;
        EXPECT_EQ(j1.up + j1.down, 0);
        // y on joystick 2, with x at rest.
        platform::OnJoystickMessage(platform::kJoy2Move, 0, (c.position16 << 16) | 32767u);
        const auto& j2 = g_inputState.joy[1];
        EXPECT_EQ(j2.y, c.value) << c.position16;
        EXPECT_EQ(j2.up != 0, c.low) << c.position16;
        EXPECT_EQ(j2.down != 0, c.high) << c.position16;
        EXPECT_EQ(j2.left + j2.right, 0);
    }
}

TEST_F(InputStateTest, ButtonMessagesReportBothButtons) {
    // The second argument is the set of buttons held, so one message can press both.
    platform::OnJoystickMessage(platform::kJoy2ButtonDown, platform::kJoyButton1 | platform::kJoyButton2, 0);
    EXPECT_NE(g_inputState.joy[1].button1, 0);
    EXPECT_NE(g_inputState.joy[1].button2, 0);
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
    // Releasing button 1 reports button 2 still held.
    platform::OnJoystickMessage(platform::kJoy2ButtonUp, platform::kJoyButton2 | 0x100, 0);
    // The state follows the held set, not the kind of message: button 1 is missing from it and
    // goes up, button 2 is in it and stays down. The extra 0x100 bit presses nothing.
    EXPECT_EQ(g_inputState.joy[1].button1, 0);
    EXPECT_NE(g_inputState.joy[1].button2, 0);
    // Z-axis moves and unrelated messages change nothing.
    platform::OnJoystickMessage(platform::kJoy1ZMove, 3, 0);
    platform::OnJoystickMessage(0x0200, 3, 0);
    // Both messages carried position 0, which would have put x at 0 had either been taken for a
    // move.
    EXPECT_EQ(g_inputState.joy[0].x, 127);
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
}

TEST_F(InputStateTest, SetKeyIgnoresCodesAbove255) {
    platform::SetKey(0x41, true);
    platform::SetKey(255, true);
    // 256 and -1 lie just outside the table of 0 to 255, so these writes must be dropped and not
    // land in a neighbouring field.
    platform::SetKey(256, true);
    platform::SetKey(-1, true);
    EXPECT_EQ(g_inputState.keyDown[0x41], 1);
    EXPECT_EQ(g_inputState.keyDown[255], 1);
    // Reading has the same range check: a code past the table answers false.
    EXPECT_FALSE(g_inputState.KeyDown(256));
    platform::SetKey(0x41, false);
    EXPECT_FALSE(g_inputState.KeyDown(0x41));
}

// Gives a fixed capture answer and counts the calls, so the tests can see what CaptureJoysticks
// and ReleaseJoysticks pass on.
class FakeSource : public platform::CJoystickSource {
public:
    explicit FakeSource(std::array<bool, 2> answer) : m_answer(answer) {}
    std::array<bool, 2> Capture() override {
        ++captures;
        return m_answer;
    }
    void Release() override { ++releases; }
    int captures = 0;
    int releases = 0;

private:
    std::array<bool, 2> m_answer;
};

TEST_F(InputStateTest, CaptureClearsPresentForJoysticksNotCaptured) {
    FakeSource source({true, false});
    platform::CaptureJoysticks(&source);
    EXPECT_EQ(source.captures, 1);
    // The answer {true, false} is copied place by place into the present flags.
    EXPECT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[1].present, 0);
    platform::ReleaseJoysticks();
    // The source is a local of this test, so it has to be let go before the test returns.
    EXPECT_EQ(source.releases, 1);

    platform::CaptureJoysticks(nullptr);
    EXPECT_EQ(g_inputState.joy[0].present, 0);
}

TEST_F(InputStateTest, PulledJoystickReturnsToCentreReleased) {
    platform::SetJoystickPresent(0, true);
    // The low word 0xFFFF puts x at 255, which is right; the high word 0 puts y at 0, which is up.
    platform::OnJoystickMessage(platform::kJoy1Move, 0, 0x0000FFFFu);
    platform::OnJoystickMessage(platform::kJoy1ButtonDown, platform::kJoyButton1, 0);
    EXPECT_EQ(g_inputState.joy[0].right, 1);
    EXPECT_EQ(g_inputState.joy[0].up, 1);
    // Losing the joystick must undo the deflection and the button by itself, since no further
    // message will arrive to do it.
    platform::SetJoystickPresent(0, false);
    const auto& joy = g_inputState.joy[0];
    EXPECT_EQ(joy.x, 127);
    EXPECT_EQ(joy.y, 127);
    EXPECT_EQ(joy.left + joy.right + joy.up + joy.down + joy.button1 + joy.button2 + joy.present, 0);
}

TEST_F(InputStateTest, MouseTurnAddsUpAndWrapsAround) {
    platform::TurnWithMouse(5);
    platform::TurnWithMouse(-7);
    EXPECT_EQ(g_inputState.mouseTurn, -2);
    // Three steps past the maximum: the first lands on INT32_MIN, the other two on INT32_MIN + 2.
    // A wrapping difference between two readings still gives 3.
    g_inputState.mouseTurn = INT32_MAX;
    platform::TurnWithMouse(3);
    EXPECT_EQ(g_inputState.mouseTurn, INT32_MIN + 2) << "no overflow, readers take differences";
    g_inputState.Reset();
    EXPECT_EQ(g_inputState.mouseTurn, 0);
}

TEST_F(InputStateTest, GamepadExtrasGoWithThePad) {
    platform::GamepadExtras pad{true, 200, 30, 255, true, true};
    platform::SetGamepadExtras(1, pad);
    platform::SetGamepadExtras(2, pad);  // no third place: ignored
    // A reference into the global state, so the later checks see each change without fetching it
    // again.
    const platform::JoystickState& joy = g_inputState.joy[1];
    EXPECT_EQ(joy.gamepad + joy.start + joy.back, 3);
    EXPECT_EQ(joy.rightX, 200);
    EXPECT_EQ(joy.rightY, 30);
    EXPECT_EQ(joy.rightTrigger, 255);
    EXPECT_EQ(g_inputState.joy[0].gamepad, 0);
    // Marked present first so that the next call is a real change from plugged in to pulled out.
    platform::SetJoystickPresent(1, true);
    platform::SetJoystickPresent(1, false);  // pulled out: the pad lets go too
    // The trigger rests at 0, whereas the stick axes rest in the middle at 127.
    EXPECT_EQ(joy.gamepad + joy.start + joy.back + joy.rightTrigger, 0);
    EXPECT_EQ(joy.rightX, 127);
    EXPECT_EQ(joy.rightY, 127);

    // Values out of range are limited, not refused: 150 becomes the maximum and -1 becomes 0.
    platform::SetGamepadDeadZone(150);
    EXPECT_EQ(platform::GamepadDeadZone(), platform::kMaxGamepadDeadZone);
    platform::SetGamepadDeadZone(-1);
    EXPECT_EQ(platform::GamepadDeadZone(), 0);
    // Put back so that a later test in the same process starts from the default dead zone.
    platform::SetGamepadDeadZone(platform::kDefaultGamepadDeadZone);
}

TEST_F(InputStateTest, LiveKeyboardIsSeparateAndClearedOnFocusLoss) {
    platform::SetLiveKey(0x20, true);
    EXPECT_TRUE(platform::LiveKeyDown(0x20));
    EXPECT_FALSE(g_inputState.KeyDown(0x20));
    // Sets the other table for the same code, so clearing the live keys can be seen to leave this
    // one alone.
    platform::SetKey(0x20, true);
    platform::ClearLiveKeys();
    EXPECT_FALSE(platform::LiveKeyDown(0x20));
    EXPECT_TRUE(g_inputState.KeyDown(0x20)) << "keyDown keeps a key held across a focus change";
    // A code beyond the table answers false here too.
    EXPECT_FALSE(platform::LiveKeyDown(300));
}

}  // namespace
