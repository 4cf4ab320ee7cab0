// CAsteroidsDeluxe through the port probe's 6502 code: the second switch
// bank and the POKEY reads, the sound patterns of the POKEY registers, the
// latches moved to 0x3C00-0x3C07, and the inputs it shares with Asteroids.
#include "dvg_driver_support.h"

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/asteroids_deluxe.h"
#include "platform/input_state.h"

namespace dvg_test {
namespace {

// The unchecked downcast in Deluxe() relies on the constructor handing kAsteroidsDeluxe to the
// base fixture, so that the machine under test really is a CAsteroidsDeluxe.
class AsteroidsDeluxeTest : public DvgDriverTest {
protected:
    AsteroidsDeluxeTest() : DvgDriverTest(kAsteroidsDeluxe) {}
    CAsteroidsDeluxe& Deluxe() { return static_cast<CAsteroidsDeluxe&>(Machine()); }

    // Every POKEY audio register back to zero: zero writes match nothing.
    void SilenceRegisters() {
        // A value left from an earlier case could complete a later pattern too soon. After the
        // E0/A8 case register 7 still holds 0xA8, so the next case would match on its first write,
        // 0xD0 to register 6, and fail its check before write 1.
        for (uint16_t a = 0x2C00; a <= 0x2C07; ++a) Write(a, 0);
    }
};

// Looks at memory directly, because a Read() runs the machine's handlers and these can change what
// is stored, as the random register does with 0x2C08.
TEST_F(AsteroidsDeluxeTest, ResetLeavesItsLatchesAsTheBoardStarts) {
    for (uint16_t a : {0x2001, 0x2800, 0x2802}) EXPECT_EQ(Memory()[a], 0xFF) << std::hex << a;
    for (uint16_t a = 0x2C00; a <= 0x2C0F; ++a) EXPECT_EQ(Memory()[a], 0xFF) << std::hex << a;
    for (uint16_t a : {0x2007, 0x2002, 0x2801, 0x2803}) EXPECT_EQ(Memory()[a], 0x00) << std::hex << a;
}

TEST_F(AsteroidsDeluxeTest, SwitchBankTwoIsReadWholeAndEchoedByThePokeyRegisters) {
    EXPECT_EQ(Read(0x2C08), 0x01);
    EXPECT_EQ(Read(0x2C03), 0x01) << "other POKEY reads give the byte at 0x2C08";
    // Setting the bank does not change what the other addresses give. 0x2C09 still gives 0x01, the
    // byte left at 0x2C08 by the earlier read; once 0x2C08 has been read again, 0x2C0F gives 0xA7
    // too.
    Machine().SetSwitchBank(1, 0xA7);
    EXPECT_EQ(Read(0x2C09), 0x01) << "0x2C09 goes to the POKEY handler, not the switches";
    EXPECT_EQ(Read(0x2C08), 0xA7);
    EXPECT_EQ(Read(0x2C0F), 0xA7);
}

// The pairs run from the top of the byte down: bits 7-6 answer at 0x2800 and bits 1-0 at 0x2803.
TEST_F(AsteroidsDeluxeTest, SwitchBankOneIsReadLikeTheAsteroidsBank) {
    EXPECT_EQ(Read(0x2800), 0);  // 0x24 = 00 10 01 00
    EXPECT_EQ(Read(0x2801), 2);
    EXPECT_EQ(Read(0x2802), 1);
    EXPECT_EQ(Read(0x2803), 0);
}

TEST_F(AsteroidsDeluxeTest, TheRandomRegisterGivesConsecutiveRandomBytesWhileEnabled) {
    core::FillRandomTable(1234);
    const uint8_t first = core::RandomByte();
    const uint8_t second = core::RandomByte();
    // The same seed replays the same sequence, so the machine now draws the two bytes noted above.
    core::FillRandomTable(1234);
    EXPECT_EQ(Read(0x2C0A), first);
    EXPECT_EQ(Read(0x2C0A), second);
    // The drawn byte is kept at 0x2C08, the place a read falls back on while the register is
    // disabled. The register was enabled until now because reset leaves 0xFF, with bit 0 set, at
    // 0x2C0F.
    EXPECT_EQ(Memory()[0x2C08], second);
    Write(0x2C0F, 0x02);  // bit 0 cleared: the register stands still
    EXPECT_EQ(Read(0x2C0A), second);
    EXPECT_EQ(Read(0x2C0A), second);
}

TEST_F(AsteroidsDeluxeTest, ShieldsAreReadAtTheHyperspaceAddress) {
    PressKeySlot(7);
    EXPECT_EQ(Read(0x2003), 0x80);
    // The key is released first, so the next 0x80 can come from joystick button 2 alone.
    PressKeySlot(7, false);
    SetJoystick1(127, 127, false, true);
    EXPECT_EQ(Read(0x2003), 0x80);
    // Button 2 would otherwise keep 0x2003 at 0x80 and spoil the last check, which shows that fire
    // does not reach the shield address.
    platform::g_inputState.joy[0].Reset();
    PressKeySlot(6);
    EXPECT_EQ(Read(0x2004), 0x80);
    EXPECT_EQ(Read(0x2003), 0x00);
}

// A run of POKEY writes (register offset, value) and what should play.
struct PatternCase {
    const char* name;
    // Played in order; the last write is the one that completes the pattern.
    std::vector<std::pair<int, uint8_t>> writes;
    int slot;
};

// Offsets: 0 F1, 1 C1, 2 F2, 3 C2, 4 F3, 5 C3, 6 F4, 7 C4.
const PatternCase kOneShots[] = {
    {"four-channel 3 and 4", {{4, 0x0A}, {5, 0xA0}, {6, 0x0A}, {7, 0xA0}}, 13},
    {"channel 4 E0/A8", {{6, 0xE0}, {7, 0xA8}}, 6},
    {"channel 4 D0/A8", {{6, 0xD0}, {7, 0xA8}}, 7},
    {"channel 1 04/A4", {{0, 0x04}, {1, 0xA4}}, 1},
    {"channel 4 49/A4", {{6, 0x49}, {7, 0xA4}}, 8},
    {"channel 2 50/A8", {{2, 0x50}, {3, 0xA8}}, 9},
    {"channels 1 and 4 with 2 and 3 silent", {{0, 0x21}, {1, 0x21}, {6, 0x21}, {7, 0xA5}}, 15},
    {"channel 2 0C/A4", {{2, 0x0C}, {3, 0xA4}}, 12},
    {"channel 4 06/A8", {{6, 0x06}, {7, 0xA8}}, 14},
};

TEST_F(AsteroidsDeluxeTest, EachRegisterPatternPlaysItsSound) {
    for (const PatternCase& c : kOneShots) {
        SCOPED_TRACE(c.name);
        SilenceRegisters();
        Player().StopAll();
        DrainSounds();
        for (size_t i = 0; i < c.writes.size(); ++i) {
            // No shorter run of the writes may start the sound, so the slot is checked before each
            // one. The copy in PokeyRegisters() must follow each write, whether or not a pattern
            // matches.
            EXPECT_FALSE(Playing(c.slot)) << "before write " << i;
            Write(static_cast<uint16_t>(0x2C00 + c.writes[i].first), c.writes[i].second);
            EXPECT_EQ(Deluxe().PokeyRegisters()[c.writes[i].first], c.writes[i].second);
        }
        EXPECT_TRUE(Playing(c.slot));
    }
}

// The last four writes are the ones that play slot 15 in kOneShots. With 0x11 already in F2 they
// play nothing, so a single nonzero register of channel 2 is enough to block the pattern.
TEST_F(AsteroidsDeluxeTest, TheFourChannelSoundNeedsChannelsTwoAndThreeSilent) {
    Write(0x2C02, 0x11);
    Write(0x2C00, 0x21);
    Write(0x2C01, 0x21);
    Write(0x2C06, 0x21);
    Write(0x2C07, 0xA5);
    EXPECT_FALSE(Playing(15));
}

TEST_F(AsteroidsDeluxeTest, AOneShotPlaysAgainOnLaterWritesWhileItsRegistersStillMatch) {
    Write(0x2C06, 0xE0);
    Write(0x2C07, 0xA8);
    EXPECT_TRUE(Playing(6));
    // Draining ends the one-shot, so a slot that plays afterwards must have been started anew.
    DrainSounds();
    Write(0x2C02, 0x33);  // any nonzero write tests every pattern again
    EXPECT_TRUE(Playing(6));
    DrainSounds();
    Write(0x2C02, 0x00);  // a zero write tests none
    EXPECT_FALSE(Playing(6));
}

TEST_F(AsteroidsDeluxeTest, TheShieldToneLoopsUntilChannelOneChanges) {
    for (uint8_t ending : {0xA0, 0x00}) {
        SCOPED_TRACE(ending);
        // The tone is not tied to one F1 value: 0xF3 starts it here and 0xF0 in the reset test,
        // both with 0xA2 in C1.
        Write(0x2C00, 0xF3);
        Write(0x2C01, 0xA2);
        EXPECT_TRUE(Playing(0));
        DrainSounds();
        EXPECT_TRUE(Playing(0)) << "it loops";
        Write(0x2C03, 0x00);
        EXPECT_TRUE(Playing(0)) << "a write that leaves the pattern keeps it";
        Write(0x2C01, ending);
        EXPECT_FALSE(Playing(0)) << "a write that ends the pattern ends the hum, zero or not";
    }
}

TEST_F(AsteroidsDeluxeTest, ChannelThreeStartsOneOfItsTwoLoopsAtATime) {
    Write(0x2C04, 0x10);
    Write(0x2C05, 0xA2);
    EXPECT_TRUE(Playing(11));
    // The registers now hold 04/A2, the pair that starts slot 10 further down, but slot 11's loop
    // was running when the write came.
    Write(0x2C04, 0x04);
    EXPECT_FALSE(Playing(10)) << "the other loop waits until the first has stopped";
    Write(0x2C05, 0xA0);
    EXPECT_FALSE(Playing(11));
    // F3 still holds 0x04, so writing 0xA2 to C3 again completes slot 10's pair.
    Write(0x2C05, 0xA2);
    EXPECT_TRUE(Playing(10));
    Write(0x2C05, 0x00);
    EXPECT_FALSE(Playing(10)) << "a zero write ends it too";
    EXPECT_FALSE(Playing(11));
}

// The explosion values are those of Asteroids, but they play slots 4, 2 and 3 here instead of 3, 1
// and 2, and the gameSounds setting does not hold them back.
TEST_F(AsteroidsDeluxeTest, ExplosionsAndThrustPlayEvenWithGameSoundsOff) {
    core::g_appSettings.gameSounds = 0;
    Write(0x3600, 0x3D);
    EXPECT_TRUE(Playing(4));
    Write(0x3600, 0xBD);
    EXPECT_TRUE(Playing(2));
    Write(0x3600, 0xFD);
    EXPECT_TRUE(Playing(3));
    Write(0x3C03, 0x80);
    EXPECT_TRUE(Playing(5));
    // 0x7F is nonzero and still stops the thrust, so bit 7 alone decides, while the whole byte is
    // stored.
    Write(0x3C03, 0x7F);
    EXPECT_FALSE(Playing(5));
    EXPECT_EQ(Memory()[0x3C03], 0x7F);
}

TEST_F(AsteroidsDeluxeTest, BitSevenOf3C04ExchangesThePlayerPagesOnEachChange) {
    Fill(0x0200, 0x11);
    Fill(0x0300, 0x22);
    Write(0x3C04, 0x80);
    EXPECT_EQ(Read(0x020F), 0x22);
    Write(0x3C04, 0x80);
    EXPECT_EQ(Read(0x020F), 0x22);
    // The other seven bits are set, yet this counts as a change back because bit 7 has gone from 1
    // to 0.
    Write(0x3C04, 0x7F);
    EXPECT_EQ(Read(0x020F), 0x11);
    EXPECT_EQ(Read(0x030F), 0x22);
}

// A clear bit 7 lights the lamp, so 0x00 and 0x7F both light and 0x80 puts out.
TEST_F(AsteroidsDeluxeTest, BitSevenOfEachLampLatchDrivesItsLamp) {
    machine::CControlPanel& panel = AttachPanel(machine::PanelLayout::TwoStartButtons);
    Write(0x3C00, 0x00);
    Write(0x3C01, 0x80);
    EXPECT_TRUE(panel.LampLit(0));
    EXPECT_FALSE(panel.LampLit(1));
    Write(0x3C00, 0x80);
    Write(0x3C01, 0x7F);
    EXPECT_FALSE(panel.LampLit(0));
    EXPECT_TRUE(panel.LampLit(1));
    core::g_appSettings.showPanel = 0;
    Write(0x3C00, 0x00);
    EXPECT_FALSE(panel.LampLit(0)) << "nothing is lit while the panel is hidden";
}

TEST_F(AsteroidsDeluxeTest, CoinCountersClickOnBitSeven) {
    for (uint16_t a = 0x3C05; a <= 0x3C07; ++a) {
        // Ends the click of the previous address, which would otherwise make the 0x7F check fail.
        DrainSounds();
        Write(a, 0x7F);
        EXPECT_FALSE(Playing(sound::kSlotCoinCounter));
        Write(a, 0x80);
        EXPECT_TRUE(Playing(sound::kSlotCoinCounter)) << std::hex << a;
    }
}

TEST_F(AsteroidsDeluxeTest, ThePlainLatchAt3200HasNoHandler) {
    Fill(0x0200, 0x11);
    Fill(0x0300, 0x22);
    // In Asteroids this address swaps the RAM pages on bit 2 and clicks a coin counter on bit 3.
    // 0xFF sets both bits, and neither effect may appear here.
    Write(0x3200, 0xFF);
    EXPECT_EQ(Read(0x0200), 0x11);
    EXPECT_FALSE(Playing(sound::kSlotCoinCounter));
}

TEST_F(AsteroidsDeluxeTest, ResetSilencesTheRegisterCopiesAndTheLoops) {
    Write(0x2C00, 0xF0);
    Write(0x2C01, 0xA2);
    Write(0x3C04, 0x80);
    // Stops the tone in the player without a register write, so the machine is not told. Reset
    // itself must forget the running loop for the tone to start again below.
    Player().StopAll();
    ASSERT_EQ(Machine().Reset(), 1);
    for (uint8_t r : Deluxe().PokeyRegisters()) EXPECT_EQ(r, 0);
    EXPECT_EQ(Deluxe().RamPage(), 0);
    // The CPU has to use up its whole budget after the reset, so the writes that follow go to a
    // program that is still running.
    ASSERT_EQ(Cpu6502::Execute(5000), Cpu6502::kBudgetExhausted);
    Write(0x2C00, 0xF0);
    Write(0x2C01, 0xA2);
    EXPECT_TRUE(Playing(0)) << "the shield tone starts again after a cold start";
}

}  // namespace
}  // namespace dvg_test
