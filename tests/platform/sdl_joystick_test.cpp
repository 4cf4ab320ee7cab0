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

// Each joystick a test plugs in is kept twice: handles holds those still to be closed, attachedIds
// the ones to detach. Instance ids are stored rather than device indices because SDL's indices
// shift when a joystick is attached or removed.
class SdlJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_inputState.Reset();
        // The tests call source.PumpEvents themselves on this thread, so they can check InputState
        // straight after a pump without waiting.
        captured = source.CaptureHere();
        // This check has to follow the capture, since nothing else in the fixture initialises the
        // subsystem. A skip still runs TearDown, whose loops then do nothing because both lists
        // are empty.
        if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) GTEST_SKIP() << "SDL joystick subsystem unavailable";
        // The tests expect their first joystick to land in joy[0], a place a real one could
        // already hold.
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "real joysticks attached; the test needs none";
    }
    void TearDown() override {
        for (SDL_Joystick* j : handles) SDL_JoystickClose(j);
        // The index is looked up afresh for each id. An id that Pull has already detached matches
        // no device and is passed over.
        for (int id : attachedIds) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
            }
        }
        source.Release();
        g_inputState.Reset();
    }

    // Plugs in a virtual joystick with 3 axes and 4 buttons; returns the
    // test's own handle to drive it.
    SDL_Joystick* Plug() {
        // The third axis and the last two buttons exist so that a test can show the source ignores
        // such extras. The final 0 asks for no hats.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 0);
        // EXPECT is used because gtest's ASSERT macros only work in functions returning void.
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        handles.push_back(j);
        attachedIds.push_back(SDL_JoystickInstanceID(j));
        // This delivers the added event, so a joystick that gets a place already shows in
        // InputState when Plug returns.
        source.PumpEvents();
        return j;
    }
    void Pull(SDL_Joystick* j) {
        // The id must be read before the handle is closed, as it is needed afterwards to find the
        // device.
        const int id = SDL_JoystickInstanceID(j);
        // Without this, TearDown would close the same handle a second time.
        std::erase(handles, j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        source.PumpEvents();
    }

    platform::CSdlJoystickSource source;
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
    // The value is the high byte of the position, low below 107 and high above 147. The cases sit
    // on both edges: 27392 is 107 * 256, one less gives 106 and turns low on; 37888 is 148 * 256,
    // one less gives 147 and leaves high off.
    const Case cases[] = {{27392, 107, false, false}, {27391, 106, true, false}, {37887, 147, false, false},
                          {37888, 148, false, true},  {0, 0, true, false},       {65535, 255, false, true}};
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(j, 0, AxisValue(c.position16));
        // The y axis gets the mirrored position, so swapped axes would show. For 27392 it is
        // 38143, whose high byte 148 already means down while x is still centred.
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
    EXPECT_EQ(g_inputState.joy[0].x, 255);

    // SDL counts buttons from 0, so index 1 is button2. Pressing it alone first shows that the two
    // are not swapped.
    SDL_JoystickSetVirtualButton(j, 1, SDL_PRESSED);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
    EXPECT_NE(g_inputState.joy[0].button2, 0);
    SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(j, 3, SDL_PRESSED);  // a third button: ignored
    source.PumpEvents();
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    SDL_JoystickSetVirtualButton(j, 1, SDL_RELEASED);
    source.PumpEvents();
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    EXPECT_EQ(g_inputState.joy[0].button2, 0);
}

TEST_F(SdlJoystickTest, SyntheticEventsForOurJoystickOnly) {
    SDL_Joystick* j = Plug();
    // A pushed event bypasses the device, so its instance id can be chosen freely. SDL copies it
    // into the queue, which lets the same struct be changed and pushed again below.
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = SDL_JoystickInstanceID(j);
    event.jaxis.axis = 1;
    event.jaxis.value = AxisValue(10000);
    SDL_PushEvent(&event);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].y, 10000 >> 8);
    EXPECT_EQ(g_inputState.joy[0].up, 1);

    event.jaxis.which = SDL_JoystickInstanceID(j) + 100;  // not a joystick of ours
    // If this were accepted, y would become 234 instead of staying at 39.
    event.jaxis.value = AxisValue(60000);
    SDL_PushEvent(&event);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].y, 10000 >> 8);
}

TEST_F(SdlJoystickTest, HotPlugFillsFreePlacesAndPullingCentres) {
    SDL_Joystick* first = Plug();
    SDL_Joystick* second = Plug();
    SDL_Joystick* third = Plug();  // no place left
    EXPECT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[1].present, 1);

    SDL_JoystickSetVirtualAxis(first, 0, -32768);
    SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(second, 1, 32767);
    SDL_JoystickSetVirtualAxis(third, 0, 32767);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].left, 1);
    EXPECT_NE(g_inputState.joy[0].button1, 0);
    EXPECT_EQ(g_inputState.joy[1].down, 1);
    EXPECT_EQ(g_inputState.joy[1].right, 0) << "the third joystick must not drive the second";

    // The first joystick is pulled while held left with its button down, so the checks below show
    // that held input is cleared.
    Pull(first);
    const auto& joy = g_inputState.joy[0];
    // The third joystick is still attached, yet it does not move into the freed place.
    EXPECT_EQ(joy.present, 0);
    // An absent joystick is centred at 127, while a plugged one at rest reads 128. Both lie within
    // 107 to 147, so neither sets a direction.
    EXPECT_EQ(joy.x, 127);
    EXPECT_EQ(joy.y, 127);
    EXPECT_EQ(joy.left + joy.right + joy.up + joy.down + joy.button1 + joy.button2, 0);
    EXPECT_EQ(g_inputState.joy[1].down, 1);

    // The free place goes to the next joystick plugged in, at its position.
    SDL_Joystick* fourth = Plug();
    SDL_JoystickSetVirtualAxis(fourth, 0, 32767);
    source.PumpEvents();
    EXPECT_EQ(g_inputState.joy[0].present, 1);
    EXPECT_EQ(g_inputState.joy[0].right, 1);
}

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
        // The wait ends as soon as the condition holds, and the five seconds only bound a failing
        // run. The condition is tested once more on return, so a change right at the deadline
        // still counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return condition();
    };
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].present.load() == 1; }));
    SDL_JoystickSetVirtualButton(j, 0, SDL_PRESSED);
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].button1.load() != 0; }));
    const int id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    EXPECT_TRUE(waitFor([] { return g_inputState.joy[0].present.load() == 0; }));
    EXPECT_EQ(g_inputState.joy[0].button1, 0);
    platform::ReleaseJoysticks();
}

}  // namespace
