// CAsteroids through the port probe's 6502 code: inputs, switches, the
// RAM-page swap, the output latch, the sound latches, the generator start.
#include "dvg_driver_support.h"

#include "core/app_settings.h"
#include "drivers/asteroids.h"
#include "platform/input_state.h"

namespace dvg_test {
namespace {

// The base fixture is given kAsteroids, which is what makes the unchecked cast in Asteroids()
// valid.
class AsteroidsTest : public DvgDriverTest {
protected:
    AsteroidsTest() : DvgDriverTest(kAsteroids) {}
    CAsteroids& Asteroids() { return static_cast<CAsteroids&>(Machine()); }
};

// The second way to work an input besides its key. Key means there is none, and the joystick half
// of the test is then skipped.
enum class Source { Key, JoyButton1, JoyButton2, JoyUp, JoyRight, JoyLeft };

struct InputCase {
    // The read address whose bit 7 carries the input; the test also writes it to preset bits 0-6.
    uint16_t address;
    int keySlot;
    Source alternative;
};

const InputCase kInputs[] = {
    {0x2003, 7, Source::JoyButton2},  // hyperspace
    {0x2004, 6, Source::JoyButton1},  // fire
    {0x2400, 0, Source::Key},         // coin
    {0x2403, 1, Source::Key},         // start 1
    {0x2404, 2, Source::Key},         // start 2
    {0x2405, 5, Source::JoyUp},       // thrust
    {0x2406, 4, Source::JoyRight},    // rotate right
    {0x2407, 3, Source::JoyLeft},     // rotate left
};

// An axis runs from 0 to 255 with 127 as its centre, and up is the low end of y. One axis or one
// button is moved at a time, so no other input can answer for the one being tested.
void ApplyAlternative(Source source) {
    switch (source) {
        case Source::Key: break;
        case Source::JoyButton1: SetJoystick1(127, 127, true, false); break;
        case Source::JoyButton2: SetJoystick1(127, 127, false, true); break;
        case Source::JoyUp: SetJoystick1(127, 0); break;
        case Source::JoyRight: SetJoystick1(255, 127); break;
        case Source::JoyLeft: SetJoystick1(0, 127); break;
    }
}

TEST_F(AsteroidsTest, EachInputSetsBitSevenFromItsKeyAndItsJoystickSource) {
    for (const InputCase& input : kInputs) {
        SCOPED_TRACE(testing::Message() << std::hex << input.address);
        // 0x55 is 0101 0101 with bit 7 clear. The handler has to merge its bit into the stored
        // byte: a held key gives 0xD5, and releasing it brings back 0x55, so the set bit must not
        // stay in the latch.
        Write(input.address, 0x55);  // bits 0-6 of the latch are kept
        EXPECT_EQ(Read(input.address), 0x55);
        PressKeySlot(input.keySlot);
        EXPECT_EQ(Read(input.address), 0xD5);
        EXPECT_EQ(Read(input.address), 0xD5) << "a held key reads set every time";
        PressKeySlot(input.keySlot, false);
        EXPECT_EQ(Read(input.address), 0x55);
        if (input.alternative != Source::Key) {
            ApplyAlternative(input.alternative);
            EXPECT_EQ(Read(input.address), 0xD5);
            // With the joystick back at rest the bit has to fall again, as it did for the key.
            platform::g_inputState.joy[0].Reset();
            EXPECT_EQ(Read(input.address), 0x55);
        }
        Write(input.address, 0);
    }
}

TEST_F(AsteroidsTest, OnlyItsOwnKeyMovesAnInput) {
    PressKeySlot(6);  // fire
    EXPECT_EQ(Read(0x2004), 0x80);
    EXPECT_EQ(Read(0x2003), 0x00);
    for (uint16_t a = 0x2400; a <= 0x2407; ++a) {
        // These two addresses have no entry in kInputs and read 0x80 with no key of their own
        // held. Fire is down during the loop, so the other six reading zero shows that it does not
        // spill over.
        const bool unassigned = a == 0x2401 || a == 0x2402;
        EXPECT_EQ(Read(a), unassigned ? 0x80 : 0x00) << std::hex << a;
    }
    EXPECT_EQ(Read(0x2005), 0x00) << "no input is connected at 0x2005";
}

TEST_F(AsteroidsTest, ARedefinedKeyIsReadFromItsNewCode) {
    // The slot's code is looked up when the input is read: from here on 'B' leaves fire clear and
    // 'F' sets it.
    Machine().SetKeyCode(6, 'F');
    platform::SetKey('B', true);
    EXPECT_EQ(Read(0x2004), 0x00);
    platform::SetKey('F', true);
    EXPECT_EQ(Read(0x2004), 0x80);
}

// The lowest address takes the highest pair of bits. The first four values, 2 0 1 0, are therefore
// 10 00 01 00, a bank of 0x84. After the change 0x2802 gives bits 3-2 of 0x6C, which are 11, or 3.
TEST_F(AsteroidsTest, SwitchesAreReadTwoBitsPerAddress) {
    EXPECT_EQ(Read(0x2800), 2);
    EXPECT_EQ(Read(0x2801), 0);
    EXPECT_EQ(Read(0x2802), 1);
    EXPECT_EQ(Read(0x2803), 0);
    Machine().SetSwitchBank(0, 0x6C);  // 01 10 11 00
    EXPECT_EQ(Read(0x2800), 1);
    EXPECT_EQ(Read(0x2801), 2);
    EXPECT_EQ(Read(0x2802), 3);
    EXPECT_EQ(Read(0x2803), 0);
    EXPECT_EQ(Memory()[0x2802], 3) << "the value read is also the latch";
}

TEST_F(AsteroidsTest, TheRamPageBitExchangesThePlayerPagesOnEachChange) {
    Fill(0x0200, 0x11);
    Fill(0x0300, 0x22);
    // Bit 2 selects the page. The bytes themselves change places, so the program goes on using the
    // same addresses. Exchanging on a repeated value would undo the first swap, which is why the
    // handler must compare with the previous bit.
    Write(0x3200, 0x04);
    EXPECT_EQ(Read(0x0200), 0x22);
    EXPECT_EQ(Read(0x0300), 0x11);
    Write(0x3200, 0x04);
    EXPECT_EQ(Read(0x0200), 0x22) << "the same bit again exchanges nothing";
    Write(0x3200, 0x00);
    EXPECT_EQ(Read(0x0200), 0x11);
    EXPECT_EQ(Read(0x0300), 0x22);
    EXPECT_EQ(Memory()[0x3200], 0x00);
}

TEST_F(AsteroidsTest, TheStartLampsAreLitByZeroBitsWhileThePanelIsShown) {
    machine::CControlPanel& panel = AttachPanel(machine::PanelLayout::TwoStartButtons);
    // The bits are crossed: bit 1 drives lamp 0 and bit 0 drives lamp 1. 0x01 thus lights lamp 0
    // and puts out lamp 1, and 0x02 does the reverse.
    Write(0x3200, 0x01);
    EXPECT_TRUE(panel.LampLit(0)) << "bit 1 clear: start 1, the upper lamp, lit";
    EXPECT_FALSE(panel.LampLit(1));
    Write(0x3200, 0x02);
    EXPECT_FALSE(panel.LampLit(0));
    EXPECT_TRUE(panel.LampLit(1));
    core::g_appSettings.showPanel = 0;
    // On a shown panel this value would put lamp 1 out, as it did at the top of the test. The
    // Deluxe machine differs here: its hidden panel lights nothing.
    Write(0x3200, 0x01);
    EXPECT_TRUE(panel.LampLit(1)) << "a hidden panel keeps its lamps";
}

TEST_F(AsteroidsTest, PanelCoinAndStartButtonsAreInputs) {
    machine::CControlPanel& panel = AttachPanel(machine::PanelLayout::TwoStartButtons);
    panel.HitTest(5, 20, true);
    EXPECT_EQ(Read(0x2400), 0x80);
    // Pressing a second button releases the first without a separate release call, so the coin
    // input falls as start 1 rises. Only the last button needs the call with false.
    panel.HitTest(20, 90, true);
    EXPECT_EQ(Read(0x2400), 0x00);
    EXPECT_EQ(Read(0x2403), 0x80);
    panel.HitTest(20, 170, true);
    EXPECT_EQ(Read(0x2403), 0x00);
    EXPECT_EQ(Read(0x2404), 0x80);
    panel.HitTest(20, 170, false);
    EXPECT_EQ(Read(0x2404), 0x00);
}

TEST_F(AsteroidsTest, CoinCounterBitsClickWhilePanelSoundsAreOn) {
    Write(0x3200, 0x08);
    EXPECT_TRUE(Playing(sound::kSlotCoinCounter));
    DrainSounds();
    // Clicks follow panelSounds, not gameSounds. The next value sets bits 4 and 5 for the first
    // time, so the silence is not just that of a bit that was set already.
    core::g_appSettings.panelSounds = 0;
    Write(0x3200, 0x38);
    EXPECT_FALSE(Playing(sound::kSlotCoinCounter));
}

// One sound case: latch writes in order, then the slots expected to play
// and those expected silent.
struct SoundCase {
    const char* name;
    // The order matters for the saucer, whose kind is selected at 0x3C02 before 0x3C00 starts it.
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    std::vector<int> playing;
    // Mostly the slots that share a latch with the expected one, to catch a wrong choice between
    // them.
    std::vector<int> silent;
};

// Explosions need an exact value, since 0x3C and 0x7D play nothing. A thump needs bit 4 together
// with tone 0 or 4: 0x14 plays slot 6, but 0x12 and 0x04 are silent. The saucer starts on a
// nonzero 0x3C00, even 0x01; select 0x60 gives slot 8, 0x80 and 0xA0 give slot 9, and 0x40 gives
// neither.
const SoundCase kSoundCases[] = {
    {"explosion 3D", {{0x3600, 0x3D}}, {3}, {1, 2}},
    {"explosion BD", {{0x3600, 0xBD}}, {1}, {2, 3}},
    {"explosion FD", {{0x3600, 0xFD}}, {2}, {1, 3}},
    {"other explosion values", {{0x3600, 0x3C}, {0x3600, 0x7D}}, {}, {1, 2, 3}},
    {"thump tone 0", {{0x3A00, 0x10}}, {7}, {6}},
    {"thump tone 4", {{0x3A00, 0x14}}, {6}, {7}},
    {"thump without bit 4", {{0x3A00, 0x04}, {0x3A00, 0x00}}, {}, {6, 7}},
    {"thump of another tone", {{0x3A00, 0x12}}, {}, {6, 7}},
    {"saucer select 60", {{0x3C02, 0x60}, {0x3C00, 0x80}}, {8}, {9}},
    {"saucer select 80", {{0x3C02, 0x80}, {0x3C00, 0x01}}, {9}, {8}},
    {"saucer select A0", {{0x3C02, 0xA0}, {0x3C00, 0x80}}, {9}, {8}},
    {"saucer select 40", {{0x3C02, 0x40}, {0x3C00, 0x80}}, {}, {8, 9}},
    {"saucer stopped", {{0x3C02, 0xA0}, {0x3C00, 0x80}, {0x3C00, 0x00}}, {}, {9}},
    {"saucer fire", {{0x3C01, 0x80}}, {5}, {}},
    {"thrust", {{0x3C03, 0x80}}, {4}, {}},
    {"thrust stopped", {{0x3C03, 0x80}, {0x3C03, 0x00}}, {}, {4}},
    {"player fire", {{0x3C04, 0x80}}, {0}, {}},
    {"player fire without bit 7", {{0x3C04, 0x7F}}, {}, {0}},
    {"extra life", {{0x3C05, 0x01}}, {10}, {}},
};

TEST_F(AsteroidsTest, SoundLatchesPlayTheirSlots) {
    for (const SoundCase& c : kSoundCases) {
        SCOPED_TRACE(c.name);
        Player().StopAll();
        DrainSounds();
        for (const auto& [address, value] : c.writes) {
            Write(address, value);
            // The latch keeps the value even when it matches no sound.
            EXPECT_EQ(Memory()[address], value);
        }
        for (int slot : c.playing) EXPECT_TRUE(Playing(slot)) << "slot " << slot;
        for (int slot : c.silent) EXPECT_FALSE(Playing(slot)) << "slot " << slot;
        // StopAll silences the player but leaves the latches as they are. The two fire latches
        // play only on turning on, so one left at 0x80 would mute a later fire case; the zeros
        // also end the saucer and thrust loops.
        Write(0x3C00, 0);
        Write(0x3C03, 0);
        Write(0x3C01, 0);
        Write(0x3C04, 0);
    }
}

TEST_F(AsteroidsTest, LoopsKeepPlayingAfterOneShotsHaveEnded) {
    Write(0x3C02, 0x60);
    Write(0x3C00, 0x80);
    Write(0x3C03, 0x80);
    Write(0x3600, 0x3D);
    // The explosion in slot 3 runs out here, while the saucer and thrust loops can be ended by
    // their latches alone.
    DrainSounds();
    EXPECT_TRUE(Playing(8));
    EXPECT_TRUE(Playing(4));
    EXPECT_FALSE(Playing(3));
}

TEST_F(AsteroidsTest, WithGameSoundsOffTheLatchIsStoredAndNothingPlays) {
    core::g_appSettings.gameSounds = 0;
    Write(0x3600, 0x3D);
    Write(0x3C03, 0x80);
    EXPECT_EQ(Memory()[0x3600], 0x3D);
    EXPECT_FALSE(Playing(3));
    EXPECT_FALSE(Playing(4));
}

TEST_F(AsteroidsTest, PlayerFirePlaysOncePerSetBitSeven) {
    Write(0x3C04, 0x80);
    EXPECT_TRUE(Playing(0));
    DrainSounds();
    Write(0x3C04, 0x80);
    // 0xFF differs from the stored 0x80, but bit 7 does not rise, and the rise is what fires.
    Write(0x3C04, 0xFF);
    EXPECT_FALSE(Playing(0)) << "the bit stayed set: no new shot";
    Write(0x3C04, 0x00);
    Write(0x3C04, 0x80);
    EXPECT_TRUE(Playing(0));
}

TEST_F(AsteroidsTest, SaucerFirePlaysOncePerNonzeroRun) {
    Write(0x3C01, 0x01);
    EXPECT_TRUE(Playing(5));
    DrainSounds();
    // From 0x01 to 0x80 the latch stays nonzero, so this is no new shot. Unlike player fire, the
    // whole byte counts here and not bit 7.
    Write(0x3C01, 0x80);
    EXPECT_FALSE(Playing(5));
    Write(0x3C01, 0x00);
    Write(0x3C01, 0x80);
    EXPECT_TRUE(Playing(5));
}

TEST_F(AsteroidsTest, AStartBeforeTheDisplayExistsOnlyStoresTheValue) {
    // The halt flag is set beforehand because a start with a display clears it. Finding it still
    // set shows that no drawing was begun.
    Memory()[0x2002] = 0x80;
    Write(0x3000, 0x12);
    EXPECT_EQ(Memory()[0x3000], 0x12);
    EXPECT_EQ(Memory()[0x2002], 0x80);
}

TEST_F(AsteroidsTest, TheHaltFlagComesOnceTheFramesWorkHasPassed) {
    display::DvgInterpreter& display = AttachDisplay();
    // A display program: LABS to the left edge, a 1000-unit vector, HALT.
    const uint8_t program[] = {0x80, 0xA1, 0x00, 0x00, 0x00, 0x90, 0xE8, 0xC3, 0x00, 0xB0};
    // Words are stored low byte first. 0xE8, 0xC3 is 0xC3E8, and its low ten bits, 0x3E8, are the
    // 1000 units; the last word, 0xB000, is the HALT.
    std::copy(std::begin(program), std::end(program), Memory() + 0x4000);
    // The work of a frame has to be taken as a difference from this running total. Used as it
    // stands, 50 million units would keep the flag clear through all the reads below.
    display.m_vectorWork = 50'000'000;  // a long life of earlier frames counts for nothing

    Memory()[0x2002] = 0x80;
    Write(0x3000, 0);
    EXPECT_EQ(display.CurrentListLength(), 1);
    EXPECT_EQ(Memory()[0x2002] & 0x80, 0) << "the start clears the halt flag";
    EXPECT_EQ(Read(0x2000), 0);
    EXPECT_EQ(Memory()[0x2002] & 0x80, 0) << "a few cycles later the generator still draws";
    // The probe's slices move the cycle count on; 1000 units of work take
    // 1000 cycles.
    for (int i = 0; i < 40 && (Memory()[0x2002] & 0x80) == 0; ++i) Read(0x2000);
    EXPECT_EQ(Memory()[0x2002] & 0x80, 0x80);
    // The flag is seen between slices of CPU time and not on the exact cycle, so the 1000 cycles
    // of work are checked as a range from 900 to 1299.
    const int32_t elapsed = Machine().m_cycleCount - Machine().m_vgStartCycle;
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 1300);
}

TEST_F(AsteroidsTest, AFrameThatIsSkippedHaltsAtOnce) {
    AttachDisplay();
    // The list at 0x4000 is a bare HALT, and the skipped frame adds no drawing work, so the first
    // read already finds the flag set.
    core::g_appSettings.frameSkip = 1;
    Memory()[0x4000] = 0x00;
    Memory()[0x4001] = 0xB0;
    Write(0x3000, 0);
    EXPECT_EQ(Read(0x2000), 0);
    EXPECT_EQ(Memory()[0x2002] & 0x80, 0x80);
}

TEST_F(AsteroidsTest, VadodaModeTurnsTheDrawnFrames) {
    display::DvgInterpreter& display = AttachDisplay();
    // LABS to the centre, a vector 200 units to the right, HALT.
    const uint8_t program[] = {0x00, 0xA2, 0x00, 0x02, 0x00, 0x90, 0xC8, 0xC0, 0x00, 0xB0};
    // The vector's second word is 0xC0C8, whose low ten bits, 0xC8, are 200. List coordinates
    // count from the centre, so before any turning the end point is (200, 0).
    std::copy(std::begin(program), std::end(program), Memory() + 0x4000);
    Write(0x3000, 0);
    ASSERT_EQ(display.CurrentListLength(), 1);
    EXPECT_EQ(display.CurrentList()[0].x1, 200);
    EXPECT_EQ(display.CurrentList()[0].y1, 0);
    core::g_appSettings.trippyMode = 1;
    core::g_appSettings.trippyDirection = 0;
    core::g_appSettings.trippySpeed = 10;
    // Each start builds the list afresh, which is why its length is still 1 after twenty frames.
    // The program has no vertical movement, so a nonzero y1 can come only from the turning.
    for (int frame = 0; frame < 20; ++frame) Write(0x3000, 0);
    ASSERT_EQ(display.CurrentListLength(), 1);
    EXPECT_NE(display.CurrentList()[0].y1, 0) << "the vector has turned about the centre";
    core::g_appSettings.trippyMode = 0;
}

TEST_F(AsteroidsTest, ResetClearsTheLatchesAndThePagePosition) {
    Write(0x3200, 0x04);
    EXPECT_EQ(Asteroids().RamPage(), 1);
    ASSERT_EQ(Machine().Reset(), 1);
    // The page position and the latch go back to 0 together, so the first 0x04 after a reset
    // counts as a change again.
    EXPECT_EQ(Asteroids().RamPage(), 0);
    for (uint16_t a : {0x2007, 0x3000, 0x3200, 0x2002}) EXPECT_EQ(Memory()[a], 0) << std::hex << a;
}

}  // namespace
}  // namespace dvg_test
