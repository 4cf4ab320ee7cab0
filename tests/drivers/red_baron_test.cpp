// Red Baron: the split ROM layout, the ports through the 6502 (stick,
// buttons from the live keyboard, fixed bits), the toggling output latch,
// the engine frequency, and the demo program in the machine's own loop.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "avg_driver_support.h"
#include "core/app_settings.h"
#include "drivers/red_baron.h"
#include "platform/input_state.h"

namespace avg_test {
namespace {

// Port addresses as the 6502 sees them. kChip is the first register of a block; the tests add the
// register's offset to it.
constexpr uint16_t kInput = 0x0800;
constexpr uint16_t kButtons = 0x1802;
constexpr uint16_t kOutputLatch = 0x1808;
constexpr uint16_t kChip = 0x1810;
constexpr uint16_t kStick = 0x1818;

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Starts the probe on top of the base set-up, which Read and Write depend on. RedBaronDemoTest
// further down leaves that step out.
class RedBaronTest : public AvgDriverTest {
protected:
    RedBaronTest() : AvgDriverTest(kRedBaron) {}
    void SetUp() override {
        AvgDriverTest::SetUp();
        StartProbe();
    }
    CRedBaron& Baron() { return static_cast<CRedBaron&>(Machine()); }
};

// The first half of the 4096-byte image belongs at 0x4800 to 0x4FFF and the second at 0x5800 to
// 0x5FFF, with the 2048-byte neighbour filling 0x5000 to 0x57FF between them. The sizes are
// asserted first because the comparisons below step 2048 bytes into the vectors.
TEST_F(RedBaronTest, TheFourKilobyteImageLandsSplitAroundItsNeighbour) {
    const std::vector<uint8_t> split = ReadFile(DemoRomPath("037587.01"));
    const std::vector<uint8_t> middle = ReadFile(DemoRomPath("037000.01E"));
    ASSERT_EQ(split.size(), 4096u);
    ASSERT_EQ(middle.size(), 2048u);
    ASSERT_NE(std::vector<uint8_t>(split.begin(), split.begin() + 2048),
              std::vector<uint8_t>(split.begin() + 2048, split.end()))
        << "the demo's two halves differ, so a wrong layout shows";
    const uint8_t* memory = Memory();
    EXPECT_TRUE(std::equal(split.begin(), split.begin() + 2048, memory + 0x4800));
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), memory + 0x5000));
    EXPECT_TRUE(std::equal(split.begin() + 2048, split.end(), memory + 0x5800));
    EXPECT_NE(Machine().DeviceList().find("Device \"037587.01\""), std::string::npos);
}

// Bit 0 of the output latch selects the axis that the stick port returns: set for left and right,
// clear for up and down. Keys stay pressed from one step to the next, so the later reads also show
// that the axis not selected has no influence.
TEST_F(RedBaronTest, StickFromKeysAndJoystick) {
    Write(kOutputLatch, 0x01);
    EXPECT_EQ(Read(kStick), 0x40);
    Write(kOutputLatch, 0x00);
    EXPECT_EQ(Read(kStick), 0x40) << "no joystick, no key: 0x40 whatever the select";

    PressKeySlot(4);  // left
    PressKeySlot(5);  // right
    Write(kOutputLatch, 0x01);
    EXPECT_EQ(Read(kStick), 0x5A) << "right wins";
    Write(kOutputLatch, 0x00);
    EXPECT_EQ(Read(kStick), 0x40);
    PressKeySlot(2);  // up
    EXPECT_EQ(Read(kStick), 0x23);
    PressKeySlot(3);  // down too
    EXPECT_EQ(Read(kStick), 0x5A);

    // Releases the four keys held so far, leaving the joystick as the only source.
    platform::g_inputState.Reset();
    SetJoystick(0, 200, 20);
    Write(kOutputLatch, 0x01);
    EXPECT_EQ(Read(kStick), 100) << "joystick x / 2";
    Write(kOutputLatch, 0x00);
    EXPECT_EQ(Read(kStick), 10);
    SetJoystick(0, 130, 120);
    // The latch still selects the vertical axis, so it is y = 120 that counts here. Halved it
    // would be 60, or 0x3C; the dead zone turns it into the centre value 0x40.
    EXPECT_EQ(Read(kStick), 0x40) << "inside the dead zone the stick is centred";
}

// PressKeySlot fills the key table, SetLiveKey the live state, and only the latter reaches this
// port. Fire is 0x80 and start 0x40, so both together read 0xC0.
TEST_F(RedBaronTest, FireAndStartComeFromTheLiveKeyboard) {
    PressKeySlot(6);
    PressKeySlot(1);
    EXPECT_EQ(Read(kButtons), 0x00) << "the key table alone does not count";
    platform::SetLiveKey(Machine().KeyCode(6), true);
    EXPECT_EQ(Read(kButtons), 0x80);
    platform::SetLiveKey(Machine().KeyCode(1), true);
    EXPECT_EQ(Read(kButtons), 0xC0);
    platform::ClearLiveKeys();  // the window lost the keyboard
    EXPECT_EQ(Read(kButtons), 0x00);
    SetJoystick(0, 127, 127, true);
    EXPECT_EQ(Read(kButtons), 0x80);
}

TEST_F(RedBaronTest, AGamepadsStartAndBackAreStartAndCoin) {
    platform::g_inputState.Reset();
    platform::ClearLiveKeys();
    EXPECT_EQ(Read(kButtons), 0x00);
    platform::GamepadExtras pad;
    pad.gamepad = true;
    pad.start = true;
    platform::SetGamepadExtras(0, pad);
    EXPECT_EQ(Read(kButtons), 0x40);
    pad.start = false;
    pad.back = true;
    platform::SetGamepadExtras(0, pad);
    // The coin is no button bit: back shows up only as a cleared bit 0 of the input port.
    EXPECT_EQ(Read(kButtons), 0x00);
    EXPECT_EQ(Read(0x0800) & 0x01, 0x00) << "back is the coin";
    platform::g_inputState.Reset();
}

TEST_F(RedBaronTest, InputPortAndTheBitsTheLoopSets) {
    // With the stored byte cleared, what remains is what the read itself supplies: 0x40 + 0x02 +
    // 0x01 = 0x43.
    Memory()[kInput] = 0;
    EXPECT_EQ(Read(kInput), 0x43) << "bit 1, coin idle (bit 0) and halted (no display)";
    PressKeySlot(0);
    EXPECT_EQ(Read(kInput) & 0x01, 0);
    PressKeySlot(0, false);
    machine::CControlPanel& panel = AttachPanel();
    panel.HitTest(5, 20, true);
    EXPECT_EQ(Read(kInput) & 0x01, 0) << "the panel's coin door";
}

// Sounds stop on the change of bit 3 from clear to set, not on its level. The remembered state
// starts out as set, which is why the first 0x08 has no effect until a write of 0x00 has come
// before it.
TEST_F(RedBaronTest, SoundsOffBitStopsOnce) {
    Player().Play(3, true, false);
    Write(kOutputLatch, 0x08);
    EXPECT_TRUE(Playing(3)) << "before any write with bit 3 clear, 0x08 stops nothing";
    Write(kOutputLatch, 0x00);
    Write(kOutputLatch, 0x08);
    EXPECT_TRUE(PlayingSlots().empty());
    Player().Play(3, true, false);
    Write(kOutputLatch, 0x08);
    EXPECT_TRUE(Playing(3)) << "further writes of 0x08 stop nothing more";
}

TEST_F(RedBaronTest, LatchSoundsToggle) {
    struct Case {
        uint8_t bits;
        int slot;
    };
    // Each write with the bit set flips a toggle, and only the odd ones start the sound. Every
    // case makes four such writes, so the toggle ends where it began.
    for (const Case& c : {Case{0x04, 1}, Case{0x02, 4}, Case{0x10, 5}, Case{0x80, 5}}) {
        Player().StopAll();
        Write(kOutputLatch, c.bits);
        EXPECT_TRUE(Playing(c.slot)) << "first write of " << int(c.bits);
        // Lets the first sound run out, so that silence after the second write proves that nothing
        // was started again.
        DrainSounds();
        Write(kOutputLatch, c.bits);
        EXPECT_FALSE(Playing(c.slot)) << "second write";
        Write(kOutputLatch, 0x00);
        EXPECT_FALSE(Playing(c.slot)) << "a write without the bit changes nothing";
        Write(kOutputLatch, c.bits);
        EXPECT_TRUE(Playing(c.slot)) << "third write";
        Write(kOutputLatch, c.bits);
        DrainSounds();
    }
}

// At the lower rate setting the frequency is 23375 - 50 * the register value: 0x10 gives 23375 -
// 800 = 22575 and 0x20 gives 21775. The setting is changed between writes to show that the next
// write already follows it.
TEST_F(RedBaronTest, EngineFrequencyFollowsTheSampleRateSetting) {
    EXPECT_EQ(CRedBaron::EngineFrequency(0x10, true), 33600);
    EXPECT_EQ(CRedBaron::EngineFrequency(0x10, false), 22575);
    core::g_appSettings.sampleRate22k = 1;
    // Frequency goes in first, then the control byte 0xA1, after which the engine is expected to
    // sound.
    Write(kChip + 6, 0x10);
    Write(kChip + 7, 0xA1);
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(Baron().CurrentEngineFrequency(), 33600);
    EXPECT_EQ(Player().Slot(0).frequency, 33600u);
    core::g_appSettings.sampleRate22k = 0;
    Write(kChip + 6, 0x20);
    Write(kChip + 7, 0xA1);
    EXPECT_EQ(Baron().CurrentEngineFrequency(), 23375 - 50 * 0x20);
    EXPECT_EQ(Player().Slot(0).frequency, static_cast<uint32_t>(23375 - 50 * 0x20));
    DrainSounds();
    EXPECT_TRUE(Playing(0)) << "the engine loops";
}

TEST_F(RedBaronTest, ChipPatterns) {
    Write(kChip + 1, 0xA4);
    EXPECT_TRUE(Playing(2));
    DrainSounds();
    Write(kChip + 1, 0xA4);
    EXPECT_FALSE(Playing(2)) << "held: no new start";
    // A different control value ends the match, so the next 0xA4 counts as a new start.
    Write(kChip + 1, 0x01);
    Write(kChip + 1, 0xA4);
    EXPECT_TRUE(Playing(2)) << "after the pair went away";

    // Fills registers 4 to 7 in order. The last one receives 0xA1, the same control byte that
    // starts the engine in the frequency test.
    WriteAll(kChip + 4, {0x54, 0xA4, 0xF7, 0xA1});
    EXPECT_TRUE(Playing(3));
    EXPECT_TRUE(Playing(0)) << "AUDC4 = 0xA1 starts the engine too";

    Memory()[0x1811] = 0x5C;
    EXPECT_EQ(Read(0x1811), 0x5C) << "other chip reads give the stored byte";
}

// The box does not return the true distance of 500. Its 512 fits the larger difference plus three
// eighths of the smaller one, 400 + 112.
TEST_F(RedBaronTest, MathboxThroughItsPorts) {
    // R0 = 100, R1 = 100, R2 = 400, R3 = 500 by its low byte 0xF4 and the
    // distance command with 0x01: 300 and 400 give 512.
    WriteAll(0x1860, {100, 0, 100, 0, 0x90, 0x01, 0xF4});
    // Carries the high byte of R3, 0x01F4 = 500, and starts the calculation, so the other operands
    // must be in place before it. The result comes back in two halves, 0x00 and 0x02, together
    // 0x0200 = 512.
    Write(0x187D, 0x01);
    EXPECT_EQ(Read(0x1804), 0x00);
    EXPECT_EQ(Read(0x1806), 0x02);
    EXPECT_EQ(Read(0x1800), 0);
}

// Without the probe, the machine runs the demo program in its own loop here.
class RedBaronDemoTest : public AvgDriverTest {
protected:
    RedBaronDemoTest() : AvgDriverTest(kRedBaron) {}
};

TEST_F(RedBaronDemoTest, DrawsEveryFourInterruptsAtMostOncePerTick) {
    platform::CFakeClock clock;
    core::g_appSettings.speedRegulation = 1;
    Machine().SetViewRect(ViewRect{0, 0, 290, 200});
    int visible = 0, brightest = 0;
    bool engine = false;
    // The vector count and the peak brightness build up over all calls, while the engine flag
    // keeps just the state of the last one.
    RunFrames(clock, 60, 60, [&](const display::CVectorDisplay& display) {
        engine = Playing(0);
        for (const display::DisplayVector* v = display.CurrentList(); !v->isEnd; ++v) {
            if (v->value) ++visible;
            brightest = std::max<int>(brightest, v->value);
        }
    });
    const CMachine::RunTotals& totals = Machine().m_totals;
    ASSERT_EQ(totals.framesDrawn, 60);
    // Starts come every 16 ms (four interrupts) as do the ticks; a start that
    // finds no tick since the last drawn frame is not drawn.
    const int64_t starts = totals.framesDrawn + totals.framesEarly + totals.framesDropped;
    EXPECT_NEAR(static_cast<double>(totals.slices) / starts, 4.0, 0.2);
    // For 60 drawn frames this demands at least 236 slices; the spare 4 allow for a first frame
    // drawn before four slices have passed.
    EXPECT_LE(totals.framesDrawn * 4, totals.slices + 4) << "at most one drawn frame per 16 ms";
    EXPECT_GT(visible, 300);
    EXPECT_EQ(brightest, 15);
    EXPECT_TRUE(engine) << "the engine drones all the time";
    // 0x6C is 0x04 + 0x08 + 0x20 + 0x40.
    EXPECT_EQ(Memory()[0x0800] & 0x6C, 0x6C) << "bits 2, 3, 5 and 6 are set after every slice";
    EXPECT_EQ(Machine().m_backdropEnabled, 0) << "Red Baron starts without its backdrop";
}

TEST_F(RedBaronDemoTest, TheControlsPlayEverySound) {
    // Start steps through the five sounds, fire plays them; the engine drones.
    Machine().SetViewRect(ViewRect{0, 0, 290, 200});
    // Key slot 1 steps, key slot 6 plays, and there are 5 sounds to go through. The result has six
    // slots because the engine's slot 0 comes on top.
    const std::vector<int> slots = PlayEverySound(1, 6, 5);
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace avg_test
