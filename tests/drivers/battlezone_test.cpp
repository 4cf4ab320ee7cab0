// Battlezone: the ports through the 6502, the sound latch and the
// sound-chip patterns through the real sample player, the picture's
// post-processing, and the demo program running in the machine's own loop.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "avg_driver_support.h"
#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/battlezone.h"
#include "platform/input_state.h"

namespace avg_test {
namespace {

constexpr uint16_t kInput = 0x0800;
constexpr uint16_t kControls = 0x1828;
constexpr uint16_t kRandom = 0x182A;
constexpr uint16_t kChip = 0x1820;
constexpr uint16_t kLatch = 0x1840;

class BattlezoneTest : public AvgDriverTest {
protected:
    BattlezoneTest() : AvgDriverTest(kBattlezone) {}
    void SetUp() override {
        AvgDriverTest::SetUp();
        StartProbe();
    }
    // Every sound-chip register to 0 (tests nothing), then the pattern's
    // non-zero bytes in register order.
    void WritePattern(const std::vector<uint8_t>& registers) {
        for (int r = 0; r < 8; ++r) Write(static_cast<uint16_t>(kChip + r), 0);
        for (size_t r = 0; r < registers.size(); ++r) {
            if (registers[r]) Write(static_cast<uint16_t>(kChip + r), registers[r]);
        }
    }
};

TEST_F(BattlezoneTest, InputPortShowsTheGeneratorHaltingAfterItsWork) {
    display::AvgInterpreter& display = AttachDisplay();
    WriteBusyProgram();
    Write(0x1200, 0);
    ASSERT_GT(display.m_vectorWork, 20000);
    EXPECT_EQ(Read(kInput) & 0x7F, 0x3F) << "bits 0-5 set, bit 6 (halted) clear";
    Idle(120);
    EXPECT_EQ(Read(kInput) & 0x40, 0x40);
    EXPECT_EQ(Read(kInput) & 0x40, 0x40) << "stays set until the next start";
    Write(0x1200, 0);
    EXPECT_EQ(Read(kInput) & 0x40, 0);
}

TEST_F(BattlezoneTest, InputPortCoinAndSelfTest) {
    EXPECT_EQ(Read(kInput) & 0x3F, 0x3F);
    PressKeySlot(0);
    EXPECT_EQ(Read(kInput) & 0x01, 0);
    PressKeySlot(0, false);
    Machine().m_selfTest = 1;
    EXPECT_EQ(Read(kInput) & 0x30, 0x20);
}

TEST_F(BattlezoneTest, ControlSwitchesFromKeysAndJoysticks) {
    struct Case {
        const char* what;
        std::vector<int> keySlots;
        int joystick;  // -1: none, 0/1: that joystick up, 2/3: down, 4/5: button 1
        uint8_t expected;
    };
    const Case cases[] = {
        {"nothing", {}, -1, 0x00},
        {"A and X keys", {2, 5}, -1, 0x09},
        {"joystick 2 up", {}, 1, 0x08},
        {"joystick 1 up", {}, 0, 0x02},
        {"joystick 1 down", {}, 2, 0x01},
        {"joystick 2 down", {}, 3, 0x04},
        {"joystick 2 button", {}, 5, 0x10},
        {"fire and start keys", {6, 1}, -1, 0x30},
        {"Z and S keys", {3, 4}, -1, 0x06},
    };
    for (const Case& c : cases) {
        platform::g_inputState.Reset();
        for (int slot : c.keySlots) PressKeySlot(slot);
        if (c.joystick >= 0) {
            const int index = c.joystick % 2;
            const int kind = c.joystick / 2;
            SetJoystick(index, 127, kind == 0 ? 0 : kind == 1 ? 255 : 127, kind == 2);
        }
        EXPECT_EQ(Read(kControls), c.expected) << c.what;
    }
    platform::g_inputState.Reset();
    PressKeySlot(2);
    SetJoystick(1, 127, 0);
    EXPECT_EQ(Read(kControls), 0x08) << "A and joystick 2 up both give bit 3; bits 6, 7 stay 0";
}

// A gamepad in the first place drives the left tread with its left stick
// and the right tread with its right stick; start and back are start and coin.
TEST_F(BattlezoneTest, AGamepadDrivesEachTreadWithItsOwnStick) {
    struct Case {
        const char* what;
        int leftY, rightY;
        bool start;
        uint8_t expected;
    };
    const Case cases[] = {
        {"at rest", 127, 127, false, 0x00},
        {"left stick forward", 0, 127, false, 0x08},
        {"left stick back", 255, 127, false, 0x04},
        {"right stick forward", 127, 0, false, 0x02},
        {"right stick back", 127, 255, false, 0x01},
        {"both forward", 0, 0, false, 0x0A},
        {"turning on the spot", 0, 255, false, 0x09},
        {"right stick inside the thresholds", 127, 140, false, 0x00},
        {"start", 127, 127, true, 0x20},
    };
    for (const Case& c : cases) {
        platform::g_inputState.Reset();
        platform::GamepadExtras pad;
        pad.gamepad = true;
        pad.rightY = c.rightY;
        pad.start = c.start;
        platform::SetGamepadExtras(0, pad);
        SetJoystick(0, 127, c.leftY);
        EXPECT_EQ(Read(kControls), c.expected) << c.what;
    }
    platform::g_inputState.Reset();
    platform::GamepadExtras pad;
    pad.gamepad = true;
    pad.back = true;
    platform::SetGamepadExtras(0, pad);
    EXPECT_EQ(Read(0x0800) & 0x01, 0) << "back is the coin";
    platform::g_inputState.Reset();
}

TEST_F(BattlezoneTest, SwitchesRandomAndTheQuietChipAddresses) {
    Machine().SetSwitchBank(0, 0x5A);
    Machine().SetSwitchBank(1, 0xC3);
    EXPECT_EQ(Read(0x0A00), 0x5A);
    EXPECT_EQ(Read(0x0C00), 0xC3);

    Memory()[0x1821] = 0x77;
    EXPECT_EQ(Read(0x1821), 0);
    EXPECT_EQ(Memory()[0x1821], 0x77) << "the image byte is left alone";

    core::FillRandomTable(1234);
    std::vector<uint8_t> expected(256);
    for (uint8_t& b : expected) b = core::RandomByte();  // a full circle: back where it began
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Read(kRandom), expected[i]);
        EXPECT_EQ(Memory()[kRandom], expected[i]);
    }
}

TEST_F(BattlezoneTest, ExplosionLatchPlaysOnceUntilItsBitClears) {
    Write(kLatch, 0x21);
    EXPECT_TRUE(Playing(5));
    Player().Stop(5);
    Write(kLatch, 0x21);
    EXPECT_FALSE(Playing(5)) << "latch 5 is still set";
    Write(kLatch, 0x20);
    Write(kLatch, 0x21);
    EXPECT_TRUE(Playing(5));
    Write(kLatch, 0x23);
    EXPECT_TRUE(Playing(4)) << "bit 1: the loud one";
    Player().Play(7, true, false);
    Write(kLatch, 0x01);
    EXPECT_TRUE(PlayingSlots().empty()) << "bit 5 clear after a write with it set stops every slot";
    Player().Play(7, true, false);
    Write(kLatch, 0x01);
    EXPECT_TRUE(Playing(7)) << "only the first write without bit 5 stops";
}

TEST_F(BattlezoneTest, ShellLatchPlaysOnEveryWrite) {
    Write(kLatch, 0x2C);
    EXPECT_TRUE(Playing(2));
    Player().Stop(2);
    Write(kLatch, 0x2C);
    EXPECT_TRUE(Playing(2));
    Write(kLatch, 0x24);
    EXPECT_TRUE(Playing(3));
}

TEST_F(BattlezoneTest, EngineLoopsFollowTheSlowLoopFlag) {
    Write(kLatch, 0xB0);
    EXPECT_TRUE(PlayingSlots().empty()) << "from the start state 0xB0 plays nothing";
    Write(kLatch, 0xA0);
    EXPECT_EQ(PlayingSlots(), std::vector<int>{1});
    Write(kLatch, 0x20);
    EXPECT_TRUE(PlayingSlots().empty());
    Write(kLatch, 0xA0);
    EXPECT_TRUE(PlayingSlots().empty()) << "slow loop running is still set";
    Write(kLatch, 0xB0);
    EXPECT_EQ(PlayingSlots(), std::vector<int>{0});
    DrainSounds();
    EXPECT_TRUE(Playing(0)) << "the engine loops";
}

TEST_F(BattlezoneTest, ChipPatternsPlayTheirSlots) {
    Write(kLatch, 0x20);
    struct Case {
        const char* pattern;
        std::vector<uint8_t> registers;
        int slot;
    };
    const Case cases[] = {
        {"a", {0, 0, 0x40, 0xA3}, 10},
        {"b", {0, 0, 0x23, 0xA3}, 8},
        {"c", {0x2C, 0xA3}, 12},
        {"d", {0x10, 0xC1}, 7},
        {"e", {0xC0, 0xAB}, 6},
        {"f", {0, 0xA1}, 11},
        {"g", {0, 0, 0, 0, 0, 0, 0x10, 0xA5}, 9},
        {"h", {0xA2, 0xA7, 0x51, 0xA7, 0xFF, 0x00, 0xFE, 0x00}, 14},
    };
    for (const Case& c : cases) {
        Player().StopAll();
        WritePattern(c.registers);
        EXPECT_TRUE(Playing(c.slot)) << "pattern " << c.pattern;
    }
}

TEST_F(BattlezoneTest, ChipPatternLatches) {
    Write(kLatch, 0x20);
    WritePattern({0, 0, 0x40, 0xA3});
    DrainSounds();
    WritePattern({0, 0, 0x40, 0xA3});
    EXPECT_FALSE(Playing(10)) << "a plays again only after b";
    WritePattern({0, 0, 0x23, 0xA3});
    WritePattern({0, 0, 0x40, 0xA3});
    EXPECT_TRUE(Playing(10));

    WritePattern({0x10, 0xC0});
    EXPECT_TRUE(Playing(7));
    Write(kChip + 1, 0x01);
    EXPECT_FALSE(Playing(7)) << "d stops when its pair no longer matches";
}

TEST_F(BattlezoneTest, ChipSoundsNeedTheEnableBit) {
    Write(kLatch, 0x00);
    WritePattern({0xC0, 0xAB});
    EXPECT_FALSE(Playing(6)) << "bit 5 of 0x1840 clear";
    Write(kLatch, 0x20);
    WritePattern({0xC0, 0xAB});
    EXPECT_TRUE(Playing(6));
    Memory()[kLatch] = 0x00;  // the enable bit goes away without a latch write
    Player().Play(11, true, false);
    Write(kChip + 5, 0x01);
    EXPECT_TRUE(PlayingSlots().empty()) << "the first chip write then stops all fifteen slots";
    Player().Play(11, true, false);
    Write(kChip + 5, 0x01);
    EXPECT_TRUE(Playing(11)) << "later ones stop nothing";
}

TEST_F(BattlezoneTest, GameSoundsOffPlaysNothing) {
    core::g_appSettings.gameSounds = 0;
    Write(kLatch, 0xA1);
    WritePattern({0xC0, 0xAB});
    EXPECT_TRUE(PlayingSlots().empty());
}

TEST_F(BattlezoneTest, StartLampFollowsLatchBitSixWhileThePanelIsShown) {
    machine::CControlPanel& panel = AttachPanel();
    Write(kLatch, 0x20);
    EXPECT_TRUE(panel.LampLit(0)) << "bit 6 clear: lit";
    Write(kLatch, 0x60);
    EXPECT_FALSE(panel.LampLit(0));
    core::g_appSettings.showPanel = 0;
    Write(kLatch, 0x20);
    EXPECT_FALSE(panel.LampLit(0)) << "a hidden panel is left alone";
}

TEST_F(BattlezoneTest, PanelCoinAndStartButton) {
    machine::CControlPanel& panel = AttachPanel();
    panel.HitTest(5, 20, true);
    EXPECT_EQ(Read(kInput) & 0x01, 0) << "the coin switch";
    panel.HitTest(20, 90, true);
    EXPECT_EQ(Read(kInput) & 0x01, 1);
    EXPECT_EQ(Read(kControls), 0x20) << "the start button";
    panel.HitTest(20, 90, false);
    EXPECT_EQ(Read(kControls), 0x00);
}

TEST_F(BattlezoneTest, CoinCounterClicks) {
    Write(0x1000, 0);
    EXPECT_FALSE(Playing(sound::kSlotCoinCounter));
    Write(0x1000, 1);
    EXPECT_TRUE(Playing(sound::kSlotCoinCounter));
    EXPECT_EQ(Memory()[0x1000], 1);
}

TEST_F(BattlezoneTest, MathboxThroughItsPorts) {
    // R0 = 0x4000, R1 = 0, R2 = R3 = 0, R4 = 0x0100, then R5 = 0x0200 with
    // the first product step: R7 = 0x0040; the second step gives R8 = 0x0080.
    WriteAll(0x1860, {0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    Write(0x186A, 0x00);
    Write(0x186B, 0x02);
    EXPECT_EQ(Read(0x1800), 0);
    EXPECT_EQ(Read(0x1810), 0x40);
    EXPECT_EQ(Read(0x1818), 0x00);
    Write(0x1872, 0);
    EXPECT_EQ(Read(0x1810), 0x80);
    EXPECT_EQ(Read(0x1818), 0x00);
    EXPECT_EQ(Memory()[0x1872], 0) << "the command byte is stored";
}

// ---- the picture's post-processing ----

display::DisplayVector Vector(int x0, int y0, int x1, int y1, int value) {
    display::DisplayVector v;
    v.x0 = x0;
    v.y0 = y0;
    v.x1 = x1;
    v.y1 = y1;
    v.value = static_cast<uint8_t>(value);
    v.isEnd = 0;
    return v;
}

TEST(BattlezonePicture, EdgesHalvesAndRedUpperPart) {
    struct Case {
        display::DisplayVector in;
        display::DisplayVector out;
    };
    const Case cases[] = {
        {Vector(250, 10, 300, 20, 12), Vector(250, 10, 300, 20, 0)},        // beyond the right edge
        {Vector(200, -150, 300, -150, 12), Vector(200, -150, 235, -150, 14)},  // clipped, red
        {Vector(-300, 50, -250, 60, 9), Vector(-300, 50, -250, 60, 0)},     // beyond the left edge
        {Vector(-255, 0, -215, 40, 9), Vector(-235, 20, -215, 40, 4)},      // clipped on the left
        {Vector(0, 0, 300, 30, 14), Vector(0, 0, 235, 23, 7)},              // y truncated
        {Vector(-300, 0, 300, 60, 6), Vector(-235, 6, 235, 53, 3)},         // both edges
        {Vector(0, -150, 0, -50, 15), Vector(0, -150, 0, -50, 7)},          // one end below -100: green
        {Vector(10, -101, 20, -120, 3), Vector(10, -101, 20, -120, 9)},     // odd value, red
    };
    for (const Case& c : cases) {
        display::DisplayVector list[2] = {c.in, display::DisplayVector{}};
        CBattlezone::NarrowAndColour(list);
        const display::DisplayVector& v = list[0];
        EXPECT_EQ(v.value, c.out.value) << c.in.x0 << "," << c.in.y0 << " " << c.in.x1 << "," << c.in.y1;
        if (c.out.value == 0) continue;
        EXPECT_EQ(v.x0, c.out.x0);
        EXPECT_EQ(v.y0, c.out.y0);
        EXPECT_EQ(v.x1, c.out.x1);
        EXPECT_EQ(v.y1, c.out.y1);
    }
}

// ---- the demo program in the machine's loop ----

class BattlezoneDemoTest : public AvgDriverTest {
protected:
    BattlezoneDemoTest() : AvgDriverTest(kBattlezone) {}
};

TEST_F(BattlezoneDemoTest, DrawsANarrowedGreenAndRedPictureEveryEightInterrupts) {
    platform::CFakeClock clock;
    core::g_appSettings.speedRegulation = 1;
    Machine().SetViewRect(ViewRect{0, 0, 290, 200});
    int visible = 0, red = 0, green = 0, beyondEdges = 0;
    RunFrames(clock, 60, 60, [&](const display::CVectorDisplay& display) {
        for (const display::DisplayVector* v = display.CurrentList(); !v->isEnd; ++v) {
            if (v->value == 0) continue;
            ++visible;
            (v->value >= 8 ? red : green) += 1;
            if (std::max(std::abs(v->x0), std::abs(v->x1)) > 235) ++beyondEdges;
        }
    });
    EXPECT_GT(visible, 300) << "title, ports, pyramid, horizon";
    EXPECT_GT(red, 50) << "title and mountains";
    EXPECT_GT(green, 200);
    EXPECT_EQ(beyondEdges, 0) << "the horizon is cut at the edges";
    const CMachine::RunTotals& totals = Machine().m_totals;
    ASSERT_EQ(totals.framesDrawn, 60);
    // One start every eight interrupts, all of them drawn (a tick is 16 ms,
    // eight interrupts 32 ms).
    EXPECT_NEAR(static_cast<double>(totals.slices) / totals.framesDrawn, 8.0, 0.2);
    EXPECT_EQ(totals.framesSkipped, 0);
    EXPECT_EQ(totals.framesDropped, 0);
    EXPECT_EQ(totals.framesEarly, 0);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(BattlezoneDemoTest, TheControlsPlayEverySound) {
    // Left stick forward steps through the twelve sounds, fire plays them;
    // the engine idles all the time.
    Machine().SetViewRect(ViewRect{0, 0, 290, 200});
    const std::vector<int> slots = PlayEverySound(2, 6, 12);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}));
}

}  // namespace
}  // namespace avg_test
