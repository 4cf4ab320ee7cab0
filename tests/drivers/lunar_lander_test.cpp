// CLunarLander through the port probe's 6502 code: the active-low inputs,
// the thrust ramp, the smoothed mission lamps, the sound latch, and the
// generator start with its status bit at 0x0C00.
#include "dvg_driver_support.h"

#include "core/app_settings.h"
#include "drivers/lunar_lander.h"
#include "platform/input_state.h"

namespace dvg_test {
namespace {

// The m_panel and AttachPanel declared here hide the members of the same names in the base. The
// pointer only borrows the base's panel and is null until a test calls AttachPanel.
class LunarLanderTest : public DvgDriverTest {
protected:
    LunarLanderTest() : DvgDriverTest(kLunarLander) {}
    // The cast holds because the constructor fixes the registry index to kLunarLander.
    CLunarLander& Lander() { return static_cast<CLunarLander&>(Machine()); }
    machine::CControlPanel* m_panel = nullptr;
    void AttachPanel() { m_panel = &DvgDriverTest::AttachPanel(machine::PanelLayout::Lander); }
};

// Looks at memory directly, before any probe command, so the values are those left by Init and the
// probe's start.
TEST_F(LunarLanderTest, ResetLeavesTheStatusByteAndTheThrustLatch) {
    EXPECT_EQ(Memory()[0x2000], 0x87);
    EXPECT_EQ(Memory()[0x2800], 0);
    EXPECT_EQ(Memory()[0x2C00], 0);
}

TEST_F(LunarLanderTest, WithNoInputCoinAndSelectReadHighAndTheRestLow) {
    const uint8_t expected[8] = {0x00, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00, 0x00};
    for (int i = 0; i < 8; ++i) {
        // Stores ones in the low bits first: a read that merely returned memory would give 0x7F
        // instead of 0x00 or 0x80.
        Write(static_cast<uint16_t>(0x2400 + i), 0x7F);  // bits 0-6 always read 0
        EXPECT_EQ(Read(static_cast<uint16_t>(0x2400 + i)), expected[i]) << i;
    }
}

// Both expected values are whole bytes, not masks, so a stray low bit fails the comparison too.
// For an active-low input the pressed value is 0x00.
struct LanderInputCase {
    uint16_t address;
    int keySlot;
    uint8_t active;
    uint8_t idle;
};

const LanderInputCase kInputs[] = {
    {0x2400, 1, 0x80, 0x00},  // start
    {0x2403, 0, 0x00, 0x80},  // coin, active low
    {0x2404, 2, 0x00, 0x80},  // select, active low
    {0x2405, 6, 0x80, 0x00},  // abort
    {0x2406, 4, 0x80, 0x00},  // rotate right
    {0x2407, 3, 0x80, 0x00},  // rotate left
};

// While one key is held the other five inputs must still read idle, which catches a key wired to
// two ports. The release at the end of each round matters, since a key left down would break the
// idle checks of the next row.
TEST_F(LunarLanderTest, EachKeyMovesItsInputOnly) {
    for (const LanderInputCase& input : kInputs) {
        SCOPED_TRACE(testing::Message() << std::hex << input.address);
        PressKeySlot(input.keySlot);
        EXPECT_EQ(Read(input.address), input.active);
        for (const LanderInputCase& other : kInputs) {
            if (other.address == input.address) continue;
            EXPECT_EQ(Read(other.address), other.idle) << std::hex << other.address;
        }
        PressKeySlot(input.keySlot, false);
        EXPECT_EQ(Read(input.address), input.idle);
    }
}

TEST_F(LunarLanderTest, JoystickOneDrivesAbortAndRotation) {
    SetJoystick1(127, 127, false, true);
    EXPECT_EQ(Read(0x2405), 0x80);
    // Leaving out the buttons releases button 2 from the call before. Position 255 lies above the
    // high threshold and means right; 0 further down means left.
    SetJoystick1(255, 127);
    EXPECT_EQ(Read(0x2406), 0x80);
    EXPECT_EQ(Read(0x2407), 0x00);
    SetJoystick1(0, 127);
    EXPECT_EQ(Read(0x2407), 0x80);
}

TEST_F(LunarLanderTest, PanelButtonsAreStartAndSelectAndTheCoinSwitchIsCoin) {
    AttachPanel();
    m_panel->HitTest(20, 95, true);  // button 1
    EXPECT_EQ(Read(0x2400), 0x80);
    // No release is sent for button 1: pressing button 2 alone is enough to make start read idle
    // again. Select is active low, so 0x00 is its pressed value.
    m_panel->HitTest(20, 150, true);  // button 2
    EXPECT_EQ(Read(0x2400), 0x00);
    EXPECT_EQ(Read(0x2404), 0x00);
    m_panel->HitTest(5, 20, true);  // coin switch
    EXPECT_EQ(Read(0x2403), 0x00);
    m_panel->HitTest(5, 20, false);
    EXPECT_EQ(Read(0x2403), 0x80);
}

// The stick targets in these tests fit (127 - y) * 2. For y = 128 that would be -2, so the reading
// rests on its floor of 10 however often it is read.
TEST_F(LunarLanderTest, CentredThrustReadsTenFromTheFirstRead) {
    SetJoystick1(127, 128);
    EXPECT_EQ(Read(0x2C00), 10);
    EXPECT_EQ(ReadTimes(0x2C00, 50), 10);
    EXPECT_EQ(Memory()[0x2C00], 10);
}

// Reading the port is what moves the ramp, so the counts add up over the calls: 5 reads give 10,
// 10 give 20, 128 give 256. The cut applies to the stored value as well, since the first read
// after release gives 255 - 2 = 253 and not 254. Another 100 reads take off 200 and leave 53, and
// the last 100 run into the floor of 10.
TEST_F(LunarLanderTest, TheThrustKeyRampsByTwoPerReadUpTo255AndBack) {
    PressKeySlot(5);
    EXPECT_EQ(ReadTimes(0x2C00, 5), 10);    // k = 10
    EXPECT_EQ(ReadTimes(0x2C00, 5), 20);    // k = 20
    EXPECT_EQ(ReadTimes(0x2C00, 118), 255);  // 128 reads: k = 256, cut to 255
    EXPECT_EQ(ReadTimes(0x2C00, 10), 255);
    PressKeySlot(5, false);
    EXPECT_EQ(Read(0x2C00), 253);
    EXPECT_EQ(ReadTimes(0x2C00, 100), 53);
    EXPECT_EQ(ReadTimes(0x2C00, 100), 10);
}

TEST_F(LunarLanderTest, TheJoystickRampsTowardsItsPosition) {
    SetJoystick1(127, 0);  // fully forward: target 254
    EXPECT_EQ(ReadTimes(0x2C00, 10), 20);
    // Together with the 10 reads before, this makes 127 steps of two, exactly 254.
    EXPECT_EQ(ReadTimes(0x2C00, 117), 254);
    EXPECT_EQ(ReadTimes(0x2C00, 10), 254);
    SetJoystick1(127, 77);  // target 100
    // From 254 down to 100 are 154, which takes 77 reads; the 3 reads after it show that the ramp
    // stops on the target.
    EXPECT_EQ(ReadTimes(0x2C00, 77), 100);
    EXPECT_EQ(ReadTimes(0x2C00, 3), 100);
    PressKeySlot(5);  // both parts add up
    // The key has a ramp of its own that starts from zero: 10 reads add 20 to the stick's 100.
    EXPECT_EQ(ReadTimes(0x2C00, 10), 120);
}

// A gamepad's right trigger is a thrust lever beside the stick (the further
// of the two counts); start and back are start and coin.
TEST_F(LunarLanderTest, AGamepadsTriggerThrustsAndItsStartAndBackAreStartAndCoin) {
    platform::GamepadExtras pad;
    pad.gamepad = true;
    pad.rightTrigger = 200;
    platform::SetGamepadExtras(0, pad);
    EXPECT_EQ(ReadTimes(0x2C00, 100), 200);
    EXPECT_EQ(ReadTimes(0x2C00, 10), 200);
    SetJoystick1(127, 0);  // the stick further: 254
    // The ramp goes on from the trigger's 200, and the missing 54 take 27 reads.
    EXPECT_EQ(ReadTimes(0x2C00, 27), 254);
    SetJoystick1(127, 127);
    pad.rightTrigger = 0;
    platform::SetGamepadExtras(0, pad);
    EXPECT_EQ(ReadTimes(0x2C00, 200), 10);

    EXPECT_EQ(Read(0x2400), 0x00);
    EXPECT_EQ(Read(0x2403), 0x80);
    pad.start = true;
    pad.back = true;
    platform::SetGamepadExtras(0, pad);
    EXPECT_EQ(Read(0x2400), 0x80) << "start";
    EXPECT_EQ(Read(0x2403), 0x00) << "coin, active low";
    platform::g_inputState.Reset();
}

// Lamps are smoothed by counting writes. Two writes with the bit set leave the lamp dark, yet two
// with it clear leave it lit, so the lamp keeps its state until the third write in either
// direction. Bit 0 drives lamp 5 and bit 3 lamp 2, which fits lamp = 5 - bit.
TEST_F(LunarLanderTest, AMissionLampLightsOnTheThirdWriteAndGoesOutOnTheThird) {
    AttachPanel();
    Write(0x3200, 0x01);
    Write(0x3200, 0x01);
    EXPECT_FALSE(m_panel->LampLit(5));
    EXPECT_EQ(Lander().LampCounter(0), 2);
    Write(0x3200, 0x01);
    EXPECT_TRUE(m_panel->LampLit(5)) << "bit 0 is the lowest mission lamp";
    Write(0x3200, 0x00);
    Write(0x3200, 0x00);
    EXPECT_TRUE(m_panel->LampLit(5));
    Write(0x3200, 0x00);
    EXPECT_FALSE(m_panel->LampLit(5));
    for (int i = 0; i < 3; ++i) Write(0x3200, 0x08);
    EXPECT_TRUE(m_panel->LampLit(2)) << "bit 3 is the top mission lamp";
    EXPECT_FALSE(m_panel->LampLit(5));
}

// These lamps are lit while the bit is clear, and a single write switches them, without the
// counting used for the mission lamps.
TEST_F(LunarLanderTest, BitFourDrivesBothUpperLampsEvenWithThePanelHidden) {
    AttachPanel();
    core::g_appSettings.showPanel = 0;
    Write(0x3200, 0x00);
    EXPECT_TRUE(m_panel->LampLit(0));
    EXPECT_TRUE(m_panel->LampLit(1));
    Write(0x3200, 0x10);
    EXPECT_FALSE(m_panel->LampLit(0));
    EXPECT_FALSE(m_panel->LampLit(1));
}

TEST_F(LunarLanderTest, BitFiveClicksTheCoinCounter) {
    Write(0x3200, 0x20);
    EXPECT_TRUE(Playing(sound::kSlotCoinCounter));
    // The first click has to end here, or it would still be playing at the last check and hide
    // what the panelSounds setting does.
    DrainSounds();
    core::g_appSettings.panelSounds = 0;
    Write(0x3200, 0x20);
    EXPECT_FALSE(Playing(sound::kSlotCoinCounter));
}

// The low three bits are the level. Levels 2, 3 and 5 give volumes 208, 216 and 232 in these
// tests, eight per step, while level 7 gives the full 255.
TEST_F(LunarLanderTest, TheThrustNoiseFollowsTheLevel) {
    Write(0x3C00, 0x03);
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(Player().Slot(0).volume, 216);
    Write(0x3C00, 0x07);
    EXPECT_EQ(Player().Slot(0).volume, 255);
    Write(0x3C00, 0x03);
    EXPECT_EQ(Player().Slot(0).volume, 216);
    EXPECT_FALSE(Playing(1)) << "no explosion from the thrust levels";
    EXPECT_FALSE(Playing(2)) << "and no tone";
}

TEST_F(LunarLanderTest, BitThreeTurnsTheNoiseIntoTheExplosionAtTheSameLevel) {
    Write(0x3C00, 0x05);
    ASSERT_TRUE(Playing(0));
    Write(0x3C00, 0x0F);
    EXPECT_TRUE(Playing(1)) << "the explosion loops";
    EXPECT_FALSE(Playing(0)) << "and replaces the thrust";
    EXPECT_FALSE(Playing(2)) << "no tone from bit 3";
    EXPECT_EQ(Player().Slot(1).volume, 255);
    // 0x0A is bit 3 with level 2, so the explosion keeps playing at a lower volume.
    Write(0x3C00, 0x0A);
    EXPECT_EQ(Player().Slot(1).volume, 208) << "the explosion fades with the level";
    Write(0x3C00, 0x05);
    EXPECT_FALSE(Playing(1));
    EXPECT_TRUE(Playing(0)) << "the thrust comes back once bit 3 clears";
    EXPECT_EQ(Player().Slot(0).volume, 232);
}

TEST_F(LunarLanderTest, BitsFourAndFiveSoundTheWarningToneOncePerRun) {
    for (uint8_t toneBits : {0x10, 0x20, 0x30}) {
        SCOPED_TRACE(toneBits);
        DrainSounds();
        // Ends the previous run of tone writes. The round before finished with its tone bits set,
        // and without this 0 the next write would continue that run and start no tone.
        Write(0x3C00, 0x00);
        Write(0x3C00, static_cast<uint8_t>(toneBits | 0x03));
        EXPECT_TRUE(Playing(2));
        EXPECT_TRUE(Playing(0)) << "the tone sounds beside the thrust";
        EXPECT_FALSE(Playing(1)) << "no explosion from the tone bits";
        DrainSounds();
        Write(0x3C00, toneBits);
        EXPECT_FALSE(Playing(2)) << "the tone plays once per run of writes with it set";
    }
}

TEST_F(LunarLanderTest, SoundsPlayWithGameSoundsOff) {
    core::g_appSettings.gameSounds = 0;
    Write(0x3C00, 0x02);
    EXPECT_TRUE(Playing(0));
}

TEST_F(LunarLanderTest, TheStartClearsBitSixOf0C00AndLeavesTheStatusByte) {
    AttachDisplay();
    // Low byte first, these two bytes form the word 0xB000, the vector generator's halt
    // instruction, so the list ends at once.
    Memory()[0x4000] = 0x00;
    Memory()[0x4001] = 0xB0;
    Memory()[0x0C00] = 0xFF;
    Write(0x3000, 0x00);
    // Starting from 0xFF makes each changed bit visible: only 0x40 is gone, which leaves 0xBF.
    EXPECT_EQ(Memory()[0x0C00], 0xBF);
    EXPECT_EQ(Memory()[0x2000], 0x87);
    EXPECT_EQ(Read(0x2000), 0x87) << "no handler at 0x2000: the program reads the byte Reset left";
    EXPECT_EQ(Read(0x0C00), 0xBF);
}

TEST_F(LunarLanderTest, ResetForgetsTheThrustAndTheLampCounters) {
    PressKeySlot(5);
    ReadTimes(0x2C00, 50);
    Write(0x3200, 0x0F);
    // The key must be up before the last read, so that a leftover ramp would show: 50 reads
    // brought it to 100, and the next read would give 98 instead of 10.
    PressKeySlot(5, false);
    ASSERT_EQ(Machine().Reset(), 1);
    // After a reset the probe needs its start-up cycles again before it accepts commands.
    ASSERT_EQ(Cpu6502::Execute(5000), Cpu6502::kBudgetExhausted);
    EXPECT_EQ(Lander().LampCounter(0), 0);
    EXPECT_EQ(Read(0x2C00), 10);
}

}  // namespace
}  // namespace dvg_test
