// Tempest: the ports through the 6502 (input port, spinner, buttons, both
// random registers), the POKEY sound patterns, the colour mapping, the IRQ
// and the frame skip of every second start, with the demo program in the
// machine's own loop.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "avg_driver_support.h"
#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/tempest.h"
#include "platform/input_state.h"

namespace avg_test {
namespace {

constexpr uint16_t kInput = 0x0C00;
// The spinner, the buttons and the random registers lie inside the two POKEY ranges: kSpinner is
// kPokey1 + 8, kButtons is kPokey2 + 8, and the random registers are at offset 0x0A of each chip.
constexpr uint16_t kSpinner = 0x60C8;
constexpr uint16_t kRandom1 = 0x60CA;
constexpr uint16_t kButtons = 0x60D8;
constexpr uint16_t kRandom2 = 0x60DA;
constexpr uint16_t kPokey1 = 0x60C0;
constexpr uint16_t kPokey2 = 0x60D0;

// Starts the probe once the base class has set the machine up, so that Read and Write run as 6502
// accesses.
class TempestTest : public AvgDriverTest {
protected:
    TempestTest() : AvgDriverTest(kTempest) {}
    void SetUp() override {
        AvgDriverTest::SetUp();
        StartProbe();
    }
};

TEST_F(TempestTest, InputPortShowsTheGeneratorHaltingAfterItsWork) {
    // The mask leaves bit 7 out of the comparison.
    EXPECT_EQ(Read(kInput) & 0x7F, 0x7F) << "0xFF after Reset; coin idle, self-test off";
    display::AvgInterpreter& display = AttachDisplay();
    WriteBusyProgram();
    // With frame skip 0 the first start is skipped (it draws nothing and
    // leaves the work counter at 0), the second is drawn.
    Write(0x4800, 0);
    Write(0x4800, 0);
    // The busy program needs this much work: with a shorter one the generator could be finished
    // before the probe's next read, and the check for a clear bit 6 would fail for the wrong
    // reason.
    ASSERT_GT(display.m_vectorWork, 20000);
    EXPECT_EQ(Read(kInput) & 0x40, 0);
    // Gives the emulated generator time to work off its program, after which bit 6 turns to 1.
    Idle(120);
    EXPECT_EQ(Read(kInput) & 0x40, 0x40);
    EXPECT_EQ(Read(kInput) & 0x40, 0x40) << "stays set until the next start";

    PressKeySlot(0);
    // Coin and self-test are both active low: the key clears bit 0, and the switch clears bit 4.
    EXPECT_EQ(Read(kInput) & 0x01, 0);
    Machine().m_selfTest = 1;
    EXPECT_EQ(Read(kInput) & 0x10, 0);
}

TEST_F(TempestTest, SpinnerStepsByKeyAndJoystick) {
    struct Case {
        const char* what;
        int keySlot;     // -1: none
        int joystickX;   // -1: none
        int step;        // per read, in the low four bits
    };
    // The two directions are not symmetric for the joystick: far left steps by 2, far right only
    // by -1. Key and joystick add up, so Rotate Left with the stick far right gives 2 - 1 = 1.
    const Case cases[] = {
        {"Rotate Left", 3, -1, 2},
        {"Rotate Right", 4, -1, -2},
        {"joystick far left", -1, 0, 2},
        {"joystick a little left", -1, 60, 1},
        {"joystick far right", -1, 255, -1},
        {"joystick in the dead zone", -1, 140, 0},
        {"Rotate Left and joystick far right", 3, 255, 1},
    };
    for (const Case& c : cases) {
        platform::g_inputState.Reset();
        if (c.keySlot >= 0) PressKeySlot(c.keySlot);
        if (c.joystickX >= 0) SetJoystick(0, c.joystickX, 127);
        // This read moves the counter too, so it only supplies a starting value; the ten reads
        // after it are each compared with the one before.
        uint8_t previous = Read(kSpinner) & 0x0F;
        for (int i = 0; i < 10; ++i) {
            const uint8_t now = Read(kSpinner) & 0x0F;
            // The mask keeps the expected value in four bits across the wrap: from 1, a step of -2
            // gives -1, which becomes 15.
            EXPECT_EQ(now, (previous + c.step) & 0x0F) << c.what << ", read " << i;
            previous = now;
        }
    }
    Memory()[kSpinner] = 0xA0;
    EXPECT_EQ(Read(kSpinner) & 0xF0, 0xA0) << "the high four bits are the stored ones";
}

// The mouse's turn arrives whole, a few steps a read; the right stick of a
// gamepad turns in proportion; both go with the keys.
TEST_F(TempestTest, SpinnerTakesUpTheMouseTurnAndTheRightStick) {
    auto spinnerNow = [&] { return Read(kSpinner) & 0x0F; };
    struct Case {
        const char* what;
        int mouseSteps;   // turned once before the reads
        int rightX;       // the right stick the whole time
        int keySlot;      // -1: none
        std::vector<int> steps;  // the count's change at each read
    };
    const Case cases[] = {
        {"mouse 10 to the right", 10, 127, -1, {-4, -4, -2, 0, 0}},
        {"mouse 3 to the left", -3, 127, -1, {3, 0, 0}},
        {"mouse 6 left with Rotate Right held", -6, 127, 4, {2, 0, -2, -2}},
        {"right stick at the right stop", 0, 255, -1, {-2, -2, -2, -2}},
        {"right stick half right", 0, 191, -1, {-1, -1, -1}},
        {"right stick a quarter left", 0, 95, -1, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        platform::g_inputState.Reset();
        for (int i = 0; i < 8; ++i) spinnerNow();  // whatever earlier cases left
        platform::GamepadExtras pad;
        pad.gamepad = true;
        pad.rightX = c.rightX;
        platform::SetGamepadExtras(0, pad);
        if (c.keySlot >= 0) PressKeySlot(c.keySlot);
        int previous = spinnerNow();
        if (c.rightX != 127) previous = spinnerNow();  // the stick's turn starts even
        platform::TurnWithMouse(c.mouseSteps);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const int now = spinnerNow();
            EXPECT_EQ(now, (previous + c.steps[i]) & 0x0F) << c.what << ", read " << i;
            previous = now;
        }
    }
    platform::g_inputState.Reset();
}

TEST_F(TempestTest, ButtonsFromKeysMouseAndJoystick) {
    struct Case {
        const char* what;
        int keySlot;
        bool mouseLeft, mouseRight, button1, button2;
        uint8_t expected;
    };
    const Case cases[] = {
        {"nothing", -1, false, false, false, false, 0x00},
        {"Super Zapper key", 6, false, false, false, false, 0x08},
        {"Fire key", 5, false, false, false, false, 0x10},
        {"Start 1 key", 1, false, false, false, false, 0x20},
        {"Start 2 key", 2, false, false, false, false, 0x40},
        {"left mouse button", -1, true, false, false, false, 0x10},
        {"right mouse button", -1, false, true, false, false, 0x08},
        {"joystick button 1", -1, false, false, true, false, 0x10},
        {"joystick button 2", -1, false, false, false, true, 0x08},
    };
    for (const Case& c : cases) {
        // Clears the previous case's key and buttons; without it the bits of several cases would
        // pile up in one read.
        platform::g_inputState.Reset();
        if (c.keySlot >= 0) PressKeySlot(c.keySlot);
        platform::g_inputState.mouseLeft = c.mouseLeft;
        platform::g_inputState.mouseRight = c.mouseRight;
        SetJoystick(0, 127, 127, c.button1, c.button2);
        // Compares the whole byte, so a source that set an additional bit would fail as well.
        EXPECT_EQ(Read(kButtons), c.expected) << c.what;
    }
}

TEST_F(TempestTest, AGamepadsStartAndBackAreStartOneAndCoin) {
    platform::g_inputState.Reset();
    EXPECT_EQ(Read(kButtons), 0x00);
    EXPECT_EQ(Read(kInput) & 0x01, 0x01);
    platform::GamepadExtras pad;
    pad.gamepad = true;
    pad.start = true;
    pad.back = true;
    platform::SetGamepadExtras(1, pad);  // the second place counts as well
    EXPECT_EQ(Read(kButtons), 0x20);
    EXPECT_EQ(Read(kInput) & 0x01, 0x00);
    platform::g_inputState.Reset();
}

TEST_F(TempestTest, RandomRegisters) {
    core::FillRandomTable(99);
    std::vector<uint8_t> table(256);
    // Drawing 256 bytes goes round the table exactly once, so the next byte the machine draws is
    // table[0] again. The expected indices below depend on this.
    for (uint8_t& b : table) b = core::RandomByte();
    // POKEY 1: reads closer than 20 cycles repeat the byte.
    const auto [first, last] = ReadBackToBack(kRandom1, 5);
    EXPECT_EQ(first, table[0]);
    EXPECT_EQ(last, table[0]);
    // One Read is a whole mailbox command, which puts far more than 20 cycles between it and the
    // reads before.
    EXPECT_EQ(Read(kRandom1), table[1]) << "a read well apart gives a new one";
    // POKEY 2: a new byte on every read.
    const auto [first2, last2] = ReadBackToBack(kRandom2, 3);
    EXPECT_EQ(first2, table[2]);
    EXPECT_EQ(last2, table[4]);
    EXPECT_EQ(Read(0x60C1), 0);
    EXPECT_EQ(Read(0x60D3), 0);
}

// The two values differ, so banks that were swapped would show.
TEST_F(TempestTest, SwitchBanks) {
    Machine().SetSwitchBank(0, 0x81);
    Machine().SetSwitchBank(1, 0x42);
    EXPECT_EQ(Read(0x0D00), 0x81);
    EXPECT_EQ(Read(0x0E00), 0x42);
}

// A sound is recognised by a pair of register values, frequency and control, on a given chip and
// channel. The first two cases use the same channel and differ only in the values, yet they play
// slots 8 and 4.
TEST_F(TempestTest, PokeyPatternsPlayTheirSlots) {
    struct Case {
        uint16_t chip;
        int audf;  // register offset of the frequency byte; control at + 1
        uint8_t frequency, control;
        int slot;
    };
    const Case cases[] = {
        {kPokey1, 0, 0x20, 0xA8, 8}, {kPokey1, 0, 0x28, 0x08, 4}, {kPokey1, 4, 0x10, 0xA2, 0},
        {kPokey1, 2, 0x01, 0x86, 2}, {kPokey1, 6, 0x40, 0xA8, 7}, {kPokey2, 0, 0x0F, 0xA2, 1},
        {kPokey2, 6, 0x02, 0x07, 3}, {kPokey2, 2, 0xC0, 0x28, 6},
    };
    for (const Case& c : cases) {
        Player().StopAll();
        Write(static_cast<uint16_t>(c.chip + c.audf), c.frequency);
        // The control byte goes second and completes the pair. For the last case, chip 0x60D0 with
        // offset 2, the writes are 0xC0 to 0x60D2 and 0x28 to 0x60D3.
        Write(static_cast<uint16_t>(c.chip + c.audf + 1), c.control);
        // Comparing the whole list also proves that no other slot was started by the same writes.
        EXPECT_EQ(PlayingSlots(), std::vector<int>{c.slot}) << "chip " << std::hex << c.chip << " AUDF "
                                                            << int(c.frequency);
        // Clears the frequency and control bytes of all four channels, so that no pattern from
        // this case can match during the next.
        for (int r = 0; r < 8; ++r) Write(static_cast<uint16_t>(c.chip + r), 0);
        // A write of 0 changes a register without testing the patterns, as the next test shows for
        // POKEY 1. This non-zero write makes the chip look at the cleared registers and let go of
        // its latches.
        Write(static_cast<uint16_t>(c.chip + 0x0F), 3);
    }
}

TEST_F(TempestTest, LatchedPatternPlaysAgainOnlyAfterItWentAway) {
    Write(kPokey1 + 4, 0x10);
    Write(kPokey1 + 5, 0xA2);
    EXPECT_TRUE(Playing(0));
    DrainSounds();
    // A non-zero write to another channel also tests the patterns. The pair 0x10 and 0xA2 still
    // stands, but its latch is set, so nothing starts.
    Write(kPokey1 + 7, 0x33);
    Write(kPokey1 + 5, 0xA2);
    EXPECT_FALSE(Playing(0)) << "further non-zero writes leave it alone";
    Write(kPokey1 + 5, 0);
    EXPECT_FALSE(Playing(0));
    // The zero written before was never tested, so the latch still counts the pattern as present
    // and this write is no new start.
    Write(kPokey1 + 5, 0xA2);
    EXPECT_FALSE(Playing(0)) << "a write of 0 changes the shadow but tests nothing";
    // This value is non-zero and does not match, so the chip notices that the pair is gone and
    // releases the latch; only then can 0xA2 start the sound again.
    Write(kPokey1 + 5, 0x11);
    Write(kPokey1 + 5, 0xA2);
    EXPECT_TRUE(Playing(0)) << "the pair changed and came back";
}

TEST_F(TempestTest, PokeyTwoStopsItsLatchedSoundWhenTheControlChanges) {
    Write(kPokey2 + 2, 0xC0);
    Write(kPokey2 + 3, 0x28);
    EXPECT_TRUE(Playing(6));
    Write(kPokey2 + 3, 0x86);
    EXPECT_TRUE(Playing(6)) << "0x86 keeps it";
    Write(kPokey2 + 3, 0x44);
    EXPECT_FALSE(Playing(6));
    // The frequency register still holds 0xC0, so restoring the control byte alone completes the
    // pair.
    Write(kPokey2 + 3, 0x28);
    EXPECT_TRUE(Playing(6));
    Write(kPokey2 + 2, 0);
    Write(kPokey2 + 3, 0);
    // The two zeros are followed by a non-zero write to an unrelated register, which gives the
    // chip an occasion to test the cleared pair.
    Write(kPokey2 + 0x0F, 3);
    EXPECT_FALSE(Playing(6)) << "both registers 0";
}

TEST_F(TempestTest, CoinCountersAndLamps) {
    Memory()[0x4000] = 0x55;
    Write(0x4000, 0x02);
    EXPECT_TRUE(Playing(sound::kSlotCoinCounter));
    EXPECT_EQ(Memory()[0x4000], 0x55) << "not stored";
    machine::CControlPanel& panel = AttachPanel();
    // Bit 1 low lights the 1-player lamp, bit 0 low the 2-player one.
    Write(0x60E0, 0x01);
    EXPECT_EQ(Memory()[0x60E0], 0x01);
    EXPECT_TRUE(panel.LampLit(0));
    EXPECT_FALSE(panel.LampLit(1));
    Write(0x60E0, 0x02);
    EXPECT_FALSE(panel.LampLit(0));
    EXPECT_TRUE(panel.LampLit(1));
}

TEST_F(TempestTest, PanelButtonsAreTheStartButtons) {
    machine::CControlPanel& panel = AttachPanel();
    panel.HitTest(20, 90, true);
    EXPECT_EQ(Read(kButtons), 0x20);
    // The new press replaces the old one: the port gives 0x40 alone and not 0x60.
    panel.HitTest(20, 170, true);
    EXPECT_EQ(Read(kButtons), 0x40);
    panel.HitTest(5, 20, true);
    EXPECT_EQ(Read(kInput) & 0x01, 0) << "the coin switch";
}

TEST_F(TempestTest, MathboxThroughItsPorts) {
    // R6 = 16, R7 = 0x0100, R11:R10 = 0x0080:0x0000, command 0x14: 0x8000.
    Write(0x608C, 16);
    // Registers are loaded low byte first, so 0x00 and 0x01 make 0x0100.
    WriteAll(0x6095, {0x00, 0x01});
    // Four bytes for R10 and then R11, each low byte first: 0x0000 and 0x0080. The dividend is
    // 0x00800000, and divided by 0x0100 it gives 0x8000.
    WriteAll(0x608D, {0x00, 0x00, 0x80, 0x00});
    Write(0x6094, 0);
    EXPECT_EQ(Read(0x6060), 0x00);
    EXPECT_EQ(Read(0x6070), 0x80);
    // A negative dividend with low word 0: 0x8100, not 0x8000.
    Write(0x6090, 0xFF);
    // The byte just written is the high half of R11, so the dividend is now 0xFF80:0x0000, which
    // is negative as a signed number.
    Write(0x6094, 0);
    EXPECT_EQ(Read(0x6060), 0x00);
    EXPECT_EQ(Read(0x6070), 0x81);
    EXPECT_EQ(Read(0x6040), 0);
}

// Builds one list entry that counts. A default-built DisplayVector closes the list in the test
// below, so isEnd has to be cleared here.
display::DisplayVector Coloured(int value) {
    display::DisplayVector v;
    v.value = static_cast<uint8_t>(value);
    v.isEnd = 0;
    return v;
}

TEST(TempestPicture, ColourMemoryMapsEveryColour) {
    uint8_t colourMemory[16];
    // Gives most entries a low half that differs from their index, so unmapped colours would show:
    // entry 1 becomes 0x14 and maps to 4. Entry 13 becomes 0xE0, whose low half is 0.
    for (int i = 0; i < 16; ++i) colourMemory[i] = static_cast<uint8_t>(i * 0x11 + 3);
    colourMemory[4] = 0x00;
    colourMemory[5] = 0x10;
    colourMemory[6] = 0xF0;
    std::vector<display::DisplayVector> list;
    for (int c = 0; c < 16; ++c) list.push_back(Coloured(c));
    // The end marker; MapColours gets no length, so the list itself has to say where it stops.
    list.push_back(display::DisplayVector{});
    CTempest::MapColours(list.data(), colourMemory);
    for (int c = 0; c < 16; ++c) {
        // Only the low four bits select the colour, and 0 turns into 15, so no vector becomes
        // invisible through the mapping.
        int expected = (colourMemory[c] & 0x0F) ? (colourMemory[c] & 0x0F) : 15;
        EXPECT_EQ(list[c].value, expected) << "colour " << c;
    }
    // These three are checked against a plain 15 as well, independently of the formula above:
    // 0x00, 0x10 and 0xF0 differ only in the high half, which must not matter.
    EXPECT_EQ(list[4].value, 15);
    EXPECT_EQ(list[5].value, 15);
    EXPECT_EQ(list[6].value, 15);
}

// Starts no probe, so the demo program runs in the machine's loop.
class TempestDemoTest : public AvgDriverTest {
protected:
    TempestDemoTest() : AvgDriverTest(kTempest) {}
};

TEST_F(TempestDemoTest, EverySecondStartIsDrawnWithoutRegulation) {
    platform::CFakeClock clock;
    core::g_appSettings.speedRegulation = 0;
    Machine().SetViewRect(ViewRect{0, 0, 200, 260});
    std::vector<int> colours(16);
    bool colourMode = false, sparkle = false;
    RunFrames(clock, 40, 60, [&](const display::CVectorDisplay& display) {
        // The value is used as an index, so it has to stay below 16; the colour mapping ensures
        // that by keeping only four bits.
        for (const display::DisplayVector* v = display.CurrentList(); !v->isEnd; ++v) ++colours[v->value];
        colourMode = display.m_colourMode != 0;
        sparkle = display.m_sparkleEnabled != 0;
    });
    EXPECT_TRUE(colourMode);
    EXPECT_TRUE(sparkle);
    const CMachine::RunTotals& totals = Machine().m_totals;
    ASSERT_EQ(totals.framesDrawn, 40);
    // Skipped and drawn starts alternate, so the two counts can differ by one at most, depending
    // on where the run ends.
    EXPECT_NEAR(static_cast<double>(totals.framesSkipped), static_cast<double>(totals.framesDrawn), 1.0);
    // Without regulation no start is held back by the tick, which leaves the frame skip as the
    // only reason for a start not to be drawn.
    EXPECT_EQ(totals.framesEarly + totals.framesDropped, 0);
    // The demo's colour memory: labels grey (1), values yellow (4), the title
    // and shape in several colours; nothing maps to 0.
    EXPECT_EQ(colours[0], 0);
    EXPECT_GT(colours[1], 50);
    EXPECT_GT(colours[4], 50);
    EXPECT_GE(std::count_if(colours.begin(), colours.end(), [](int n) { return n > 0; }), 6);
}

TEST_F(TempestDemoTest, RegulatedTheStartsAlternateAndDrawAtMostOncePerTick) {
    platform::CFakeClock clock;
    core::g_appSettings.speedRegulation = 1;
    Machine().SetViewRect(ViewRect{0, 0, 200, 260});
    RunFrames(clock, 60);
    const CMachine::RunTotals& totals = Machine().m_totals;
    ASSERT_EQ(totals.framesDrawn, 60);
    // Every drawn frame follows a skipped start; a start that finds no tick
    // since the last drawn frame is not drawn either.
    EXPECT_GE(totals.framesSkipped, totals.framesDrawn - 1);
    EXPECT_LE(totals.framesSkipped, totals.framesDrawn + totals.framesEarly + totals.framesDropped + 1);
    EXPECT_LE(totals.framesDrawn * 4, totals.slices + 4) << "at most one drawn frame per 16 ms";
    // The demo's list keeps the generator busy for three interrupts, so it
    // starts about every fourth: every other start drawn, one picture per
    // 32 ms at the least.
    EXPECT_GE(totals.framesDrawn * 8, totals.slices) << "and the picture keeps up";
}

TEST_F(TempestDemoTest, SelfTestKeepsTheDemoDrawingAndShowsTheSwitch) {
    platform::CFakeClock clock;
    core::g_appSettings.speedRegulation = 1;
    Machine().m_selfTest = 1;
    Machine().SaveConfig();  // the run's reset reads the switch back from the configuration
    Machine().SetViewRect(ViewRect{0, 0, 200, 260});
    // No interrupts come: the demo restarts the generator from its main loop.
    RunFrames(clock, 10);
    EXPECT_EQ(Machine().m_totals.framesDrawn, 10);
    // This looks at the stored byte directly, as no probe is running; bit 4 is low while the
    // switch is on.
    EXPECT_EQ(Memory()[0x0C00] & 0x10, 0) << "the input port shows the switch";
}

TEST_F(TempestDemoTest, HeldSuperZapperMakesTheShapeSparkle) {
    // The demo draws its shape with sparkling STATs while the zapper is held:
    // the AVG then gives the edges random colours, mapped by the colour memory.
    Machine().SetViewRect(ViewRect{0, 0, 200, 260});
    const auto changes = [](const std::vector<std::vector<int>>& frames) {
        int changed = 0;
        // Starts at 6, so the first frames may still settle. Sixteen frames leave ten comparisons,
        // of which the zapper run must show a change in at least eight.
        for (size_t f = 6; f < frames.size(); ++f) changed += frames[f] != frames[f - 1];
        return changed;
    };
    platform::CFakeClock steady;
    std::vector<std::vector<int>> frames;
    const auto collect = [&](int64_t) {
        std::vector<int> colours;
        for (const display::DisplayVector* v = Machine().m_display->CurrentList(); !v->isEnd; ++v) {
            // Picks out the demo's shape by position: visible vectors with both ends left of x =
            // -40 and within 92 of the middle in height. Labels and values elsewhere in the
            // picture would disturb the comparison.
            if (v->value && std::max(v->x0, v->x1) < -40 && std::abs(v->y0) < 92 && std::abs(v->y1) < 92)
                colours.push_back(v->value);
        }
        // Sorting makes frames comparable whatever the drawing order; two edges that merely swap
        // colours do not count as a change.
        std::sort(colours.begin(), colours.end());
        frames.push_back(colours);
    };
    RunFramesWatching(steady, 16, collect);
    ASSERT_EQ(frames.size(), 16u);
    // Also guards the position filter: if the demo's layout moved, the number of edges would no
    // longer be twelve.
    EXPECT_EQ(frames.back().size(), 12u) << "the octahedron's twelve edges";
    EXPECT_EQ(changes(frames), 0) << "without the zapper the colours stay";

    // The collector appends to this same vector, so the frames of the steady run have to go first.
    frames.clear();
    PressKeySlot(6);
    platform::CFakeClock sparkling;
    RunFramesWatching(sparkling, 16, collect);
    EXPECT_GE(changes(frames), 8) << "with it they change from frame to frame";
}

TEST_F(TempestDemoTest, TheControlsPlayEverySound) {
    // Super zapper steps through the eight sounds, fire plays them.
    Machine().SetViewRect(ViewRect{0, 0, 200, 260});
    const std::vector<int> slots = PlayEverySound(6, 5, 8);
    // Slot 5 is absent here, as it is from the POKEY pattern cases above; the eight sounds use the
    // other slots from 0 to 8.
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8}));
}

}  // namespace
}  // namespace avg_test
