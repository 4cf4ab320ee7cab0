// The SDL2 joystick source, fed by SDL's own virtual joysticks: plugging,
// moving, pressing and pulling them produces real SDL events that the
// source turns into InputState.
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using platform::g_inputState;

// SDL's signed axis value for a 16-bit joystick service position.
Sint16 AxisValue(unsigned position16) { return static_cast<Sint16>(static_cast<int>(position16) - 32768); }

// Captures and pumps on the test's own thread, so InputState can be checked as soon as PumpEvents
// returns, without waiting. After changing a virtual joystick a test must pump before it looks.
class SdlJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_inputState.Reset();
        // Has to come before the check below, which relies on the capture having started SDL's
        // joystick subsystem.
        captured = source.CaptureHere();
        if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) GTEST_SKIP() << "SDL joystick subsystem unavailable";
        // A real joystick would take the first place and break the tests' assumption that the
        // first one plugged in becomes joy[0].
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "real joysticks attached; the test needs none";
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skip in SetUp as well; both lists are empty then and
        // the loops do nothing.
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        for (int id : attachedIds) {
            // Detaching needs a device index, and indices shift as devices come and go, so the
            // device is looked up by its lasting instance id. An id already pulled by a test
            // matches nothing.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
            }
        }
        // Comes after the detaching, while the source still holds the joystick subsystem.
        source.Release();
        g_inputState.Reset();
    }

    // Plugs in a plain virtual joystick with 3 axes and 4 buttons (one SDL
    // has no game controller mapping for); returns the test's own handle to
    // drive it.
    SDL_Joystick* Plug() { return Attach(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, 0)); }
    // Plugs in a virtual gamepad: SDL's game controller layer maps its axes
    // and buttons in SDL's own order (SDL_CONTROLLER_AXIS_*, _BUTTON_*).
    SDL_Joystick* PlugPad() {
        SDL_VirtualJoystickDesc desc{};
        // SDL checks this field to know the layout of the structure and refuses a description
        // without it.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With as many axes and buttons as SDL's controller enums name, the tests can use
        // SDL_CONTROLLER_AXIS_* and _BUTTON_* directly as raw joystick numbers.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Lumenfold test pad";
        return Attach(SDL_JoystickAttachVirtualEx(&desc));
    }
    // Opens the device at once, because the index holds good only until the device list changes.
    // The final pump lets the source see the new device before the test goes on.
    SDL_Joystick* Attach(int index) {
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        handles.push_back(j);
        // Kept apart from the handle because the id still names the device once the handle is
        // closed.
        attachedIds.push_back(SDL_JoystickInstanceID(j));
        source.PumpEvents();
        return j;
    }
    void Pull(SDL_Joystick* j) {
        // Read before closing, as the handle must not be used afterwards.
        const int id = SDL_JoystickInstanceID(j);
        // Taken out of the list so TearDown does not close it a second time.
        std::erase(handles, j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        // Delivers the removal, so the joystick's place is already empty when this returns.
        source.PumpEvents();
    }

    platform::CSdlJoystickSource source;
    // The answer from before anything was plugged in, one entry for each place.
    std::array<bool, 2> captured{};
    std::vector<SDL_Joystick*> handles;
    std::vector<int> attachedIds;
};

TEST_F(SdlJoystickTest, PositionsAndButtonsFromAPluggedJoystick) {
    EXPECT_FALSE(captured[0]);
    SDL_Joystick* j = Plug();
    ASSERT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[1].present, 0);
    EXPECT_EQ(g_inputState.joy[0].x, 128);  // SDL's rest position 0 is 32768

    struct Case {
        unsigned position16;
        int value;
        bool low, high;
    };
    // The same limits as for joystick messages: high bytes 107 to 147 are at rest, 106 is low and
    // 148 is high.
    const Case cases[] = {{27392, 107, false, false}, {27391, 106, true, false}, {37887, 147, false, false},
                          {37888, 148, false, true},  {0, 0, true, false},       {65535, 255, false, true}};
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(j, 0, AxisValue(c.position16));
        // The y axis gets the mirrored position, so the two axes cannot be mixed up unnoticed. For
        // 27392 that is 38143, high byte 148: x is at rest while y is down.
        SDL_JoystickSetVirtualAxis(j, 1, AxisValue(65535 - c.position16));
        source.PumpEvents();
        const auto& joy = g_inputState.joy[0];
        EXPECT_EQ(joy.x, c.value) << c.position16;
        EXPECT_EQ(joy.left != 0, c.low) << c.position16;
        EXPECT_EQ(joy.right != 0, c.high) << c.position16;
        const int y = static_cast<int>((65535 - c.position16) >> 8);
        EXPECT_EQ(joy.y, y) << c.position16;
        EXPECT_EQ(joy.up != 0, y < 107) << c.position16;
        EXPECT_EQ(joy.down != 0, y > 147) << c.position16;
    }
    // The third axis is the z axis: ignored.
    SDL_JoystickSetVirtualAxis(j, 2, 32767);
    source.PumpEvents();
    // Still 255 from the last case, so the third axis did not reach x.
    EXPECT_EQ(g_inputState.joy[0].x, 255);

    // SDL counts buttons from 0, so its button 1 is button2 here and its button 0 is button1.
    SDL_JoystickSetVirtualButton(j, 1, SDL_PRESSED);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
    EXPECT_NE(g_inputState.joy[0].button2, 0);
    SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(j, 3, SDL_PRESSED);  // a third button: ignored
    source.PumpEvents();
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    // Releasing one button must leave the other held.
    SDL_JoystickSetVirtualButton(j, 1, SDL_RELEASED);
    source.PumpEvents();
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    EXPECT_EQ(g_inputState.joy[0].button2, 0);
}

TEST_F(SdlJoystickTest, PlainJoystickIsNoGamepad) {
    SDL_Joystick* j = Plug();
    // Axis 2 and button 3 are moved to show that a plain joystick's spare controls do not end up
    // in the gamepad extras.
    SDL_JoystickSetVirtualAxis(j, 2, 32767);
    SDL_JoystickSetVirtualButton(j, 3, SDL_PRESSED);
    source.PumpEvents();
    const auto& joy = g_inputState.joy[0];
    EXPECT_EQ(joy.gamepad, 0);
    EXPECT_EQ(joy.rightX, 127);
    EXPECT_EQ(joy.rightTrigger + joy.start + joy.back, 0);
}

// Standard positions: the left stick and the d-pad are the directions, the
// south and east buttons the two buttons; the right stick, the right
// trigger, start and back the extras. Every axis loses the dead zone first.
TEST_F(SdlJoystickTest, AGamepadByItsStandardPositions) {
    SDL_Joystick* pad = PlugPad();
    // Without a mapping the pad would be treated as a plain joystick and the checks below would
    // mean nothing, so the test stops here.
    ASSERT_TRUE(SDL_IsGameController(0)) << "the virtual gamepad has a mapping";
    const auto& joy = g_inputState.joy[0];
    ASSERT_EQ(joy.present, 1);
    EXPECT_EQ(joy.gamepad, 1);
    // A pad at rest reads exactly 127, unlike the plain joystick's 128.
    EXPECT_EQ(joy.x, 127);
    EXPECT_EQ(joy.y, 127);
    EXPECT_EQ(joy.rightX, 127);
    EXPECT_EQ(joy.rightTrigger, 0);

    // The default dead zone, 20 percent: 6553 of 32767.
    struct AxisCase {
        Sint16 value;
        int position;  // 0..255 as InputState holds it
    };
    // 6000 and -6553 lie within the dead zone and read as rest. For 16384, 9831 of the remaining
    // 26214 steps are left, which scales to 12288; adding 32768 and taking the high byte gives
    // 176. The mirrored value gives 80.
    const AxisCase axisCases[] = {{6000, 127}, {-6553, 127}, {32767, 255}, {-32768, 0},
                                  {16384, 176}, {-16384, 80}};
    for (const AxisCase& c : axisCases) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, c.value);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, c.value);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, c.value);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, c.value);
        source.PumpEvents();
        EXPECT_EQ(joy.x, c.position) << c.value;
        EXPECT_EQ(joy.y, c.position) << c.value;
        EXPECT_EQ(joy.rightX, c.position) << c.value;
        EXPECT_EQ(joy.rightY, c.position) << c.value;
        // The directions come from the position after the dead zone, with the same limits of 107
        // and 147 as for a plain joystick.
        EXPECT_EQ(joy.left != 0, c.position < 107) << c.value;
        EXPECT_EQ(joy.right != 0, c.position > 147) << c.value;
    }
    // A smaller dead zone lets the small deflection through.
    platform::SetGamepadDeadZone(0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 6000);
    source.PumpEvents();
    // 38768 >> 8 is 151, where the default dead zone held the same deflection at 127.
    EXPECT_EQ(joy.x, (6000 + 32768) >> 8);
    // The setting outlives the pad, and the trigger checks below count on the default.
    platform::SetGamepadDeadZone(platform::kDefaultGamepadDeadZone);

    // The d-pad wins over the stick while pressed.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // The cases above left this axis at -16384, which means up. It is centred so that up can come
    // only from the d-pad.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
    source.PumpEvents();
    // The stick is still fully left, so right set and left clear show that the d-pad replaces the
    // stick and is not merged with it.
    EXPECT_EQ(joy.right, 1);
    EXPECT_EQ(joy.up, 1);
    EXPECT_EQ(joy.left, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_RELEASED);
    source.PumpEvents();
    // The stick has not moved since, so its position must be taken up again on the release of the
    // d-pad, without a new axis event.
    EXPECT_EQ(joy.left, 1);
    EXPECT_EQ(joy.up, 0);

    // Buttons.
    struct ButtonCase {
        SDL_GameControllerButton button;
        int button1, button2, start, back;
    };
    // The X and Y rows expect nothing at all: those buttons must not be taken for one of the two
    // buttons.
    const ButtonCase buttonCases[] = {
        {SDL_CONTROLLER_BUTTON_A, 1, 0, 0, 0},     {SDL_CONTROLLER_BUTTON_B, 0, 1, 0, 0},
        {SDL_CONTROLLER_BUTTON_X, 0, 0, 0, 0},     {SDL_CONTROLLER_BUTTON_Y, 0, 0, 0, 0},
        {SDL_CONTROLLER_BUTTON_START, 0, 0, 1, 0}, {SDL_CONTROLLER_BUTTON_BACK, 0, 0, 0, 1},
    };
    for (const ButtonCase& c : buttonCases) {
        SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
        source.PumpEvents();
        EXPECT_EQ(joy.button1 != 0, c.button1 != 0) << c.button;
        EXPECT_EQ(joy.button2 != 0, c.button2 != 0) << c.button;
        EXPECT_EQ(joy.start.load(), c.start) << c.button;
        EXPECT_EQ(joy.back.load(), c.back) << c.button;
        SDL_JoystickSetVirtualButton(pad, c.button, SDL_RELEASED);
        source.PumpEvents();
        // Each button is let go before the next case, so each row sees its button alone.
        EXPECT_EQ(joy.button1 + joy.button2 + joy.start + joy.back, 0) << c.button;
    }

    // The right trigger: 0 released, 255 fully pulled, with the dead zone.
    struct TriggerCase {
        Sint16 value;
        int trigger;
    };
    // SDL's controller layer turns the raw range into 0 to 32767 for a trigger. Raw -26000 becomes
    // 3384, below the dead zone's 6553, and so reads 0.
    for (const TriggerCase& c : {TriggerCase{-32768, 0}, TriggerCase{32767, 255}, TriggerCase{-26000, 0}}) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.value);
        source.PumpEvents();
        EXPECT_EQ(joy.rightTrigger, c.trigger) << c.value;
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // half way
    source.PumpEvents();
    // Half way is about 16384, and past the dead zone about 12288 of 32767 remain, or roughly 96
    // of 255. The bounds leave room for rounding.
    EXPECT_GT(joy.rightTrigger, 90);
    EXPECT_LT(joy.rightTrigger, 130);

    // Pulled out, it lets go of everything.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    source.PumpEvents();
    // Start is held and the trigger half pulled at this moment, so the zeros below must come from
    // the removal.
    Pull(pad);
    EXPECT_EQ(joy.present + joy.gamepad + joy.start + joy.rightTrigger, 0);
    EXPECT_EQ(joy.x, 127);
    EXPECT_EQ(joy.rightX, 127);
}

TEST(SdlGamepadDeadZone, TheRestOfTheTravelSpreadsOverTheRange) {
    using platform::CSdlJoystickSource;
    struct Case {
        int value, percent, expected;
    };
    // At 20 percent the edge is 6553, and the 26214 steps beyond it spread over 32767. So 6554
    // gives 1, and 19660, which is 13107 past the edge, gives 16383. -32768 ends at -32767 to keep
    // both sides alike, and 150 percent is limited so that full travel still arrives.
    const Case cases[] = {
        {0, 20, 0},          {6553, 20, 0},        {-6553, 20, 0},     {6554, 20, 1},
        {32767, 20, 32767},  {-32768, 20, -32767}, {19660, 20, 16383}, {100, 0, 100},
        {-32768, 0, -32767}, {29490, 90, 0},       {32767, 90, 32767}, {32767, 150, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSdlJoystickSource::PastDeadZone(c.value, c.percent), c.expected) << c.value << " " << c.percent;
    }
}

TEST_F(SdlJoystickTest, SyntheticEventsForOurJoystickOnly) {
    SDL_Joystick* j = Plug();
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    // Events name a joystick by its instance id, not by its device index or its place in
    // InputState.
    event.jaxis.which = SDL_JoystickInstanceID(j);
    event.jaxis.axis = 1;
    event.jaxis.value = AxisValue(10000);
    SDL_PushEvent(&event);
    source.PumpEvents();
    // 10000 >> 8 is 39, well below 107, and so counts as up.
    EXPECT_EQ(g_inputState.joy[0].y, 10000 >> 8);
    EXPECT_EQ(g_inputState.joy[0].up, 1);

    // SDL_PushEvent copies the event, so the same structure can be changed and sent again.
    event.jaxis.which = SDL_JoystickInstanceID(j) + 100;  // not a joystick of ours
    event.jaxis.value = AxisValue(60000);
    SDL_PushEvent(&event);
    source.PumpEvents();
    // Had the foreign event been accepted, y would now be 60000 >> 8, which is 234.
    EXPECT_EQ(g_inputState.joy[0].y, 10000 >> 8);
}

// Places are handed out in the order of plugging in: the first joystick gets joy[0], the second
// joy[1]. A place freed by pulling is filled again, and the joystick in the other place does not
// move.
TEST_F(SdlJoystickTest, HotPlugFillsFreePlacesAndPullingCentres) {
    SDL_Joystick* first = Plug();
    SDL_Joystick* second = Plug();
    SDL_Joystick* third = Plug();  // no place left
    EXPECT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[1].present, 1);

    SDL_JoystickSetVirtualAxis(first, 0, -32768);
    // Gives the first joystick a held button and a deflection, so that pulling it has something to
    // clear.
    SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(second, 1, 32767);
    SDL_JoystickSetVirtualAxis(third, 0, 32767);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].left, 1);
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    EXPECT_EQ(g_inputState.joy[1].down, 1);
    EXPECT_EQ(g_inputState.joy[1].right, 0) << "the third joystick must not drive the second";

    Pull(first);
    const auto& joy = g_inputState.joy[0];
    EXPECT_EQ(joy.present, 0);
    EXPECT_EQ(joy.x, 127);
    EXPECT_EQ(joy.y, 127);
    EXPECT_EQ(joy.left + joy.right + joy.up + joy.down + joy.button1 + joy.button2, 0);
    // The second joystick keeps its place and its deflection; it does not move up into the free
    // one.
    EXPECT_EQ(g_inputState.joy[1].down, 1);

    // The free place goes to the next joystick plugged in, at its position.
    SDL_Joystick* fourth = Plug();
    SDL_JoystickSetVirtualAxis(fourth, 0, 32767);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[0].right, 1);
}

// Goes through CaptureJoysticks as a program would and never pumps, so every change must arrive
// through the source's own thread and the test has to wait for it.
TEST(SdlJoystickThread, CaptureRunsItsOwnEventLoop) {
    g_inputState.Reset();
    platform::CSdlJoystickSource source;
    platform::CaptureJoysticks(&source);
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) GTEST_SKIP() << "SDL joystick subsystem unavailable";
    if (g_inputState.joy[0].present) GTEST_SKIP() << "real joysticks attached; the test needs none";
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    ASSERT_NE(j, nullptr);
    // Waits (without measuring anything) for the source's thread.
    auto waitFor = [](auto condition) {
        // The limit of five seconds matters only on failure, where it ends the wait instead of
        // letting the test hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Asked once more after the loop, so a condition that came true just at the deadline still
        // counts.
        return condition();
    };
    // The fields are read with load() because the source's thread writes them while this one
    // looks.
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].present.load() == 1; }));
    SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].button1.load() != 0; }));
    // Fetched while the handle is still open; the loop below needs it to find the device again.
    const int id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].present.load() == 0; }));
    // Checked without waiting, so the button has to be released by the time present is seen at 0.
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
    // The source is a local of this test and must be let go before it is destroyed.
    platform::ReleaseJoysticks();
}

}  // namespace
