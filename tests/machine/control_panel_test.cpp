// CControlPanel on the shipped panel pictures: drawing the strip and its
// lamps into a window surface, and the mouse poll with its held flags and
// sounds, played through a real sample player on a headless audio device
// with the program's own recordings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "machine/control_panel.h"
#include "platform/audio_device.h"
#include "platform/surface.h"
#include "resources/resources.h"
#include "sound/sample_player.h"

namespace {

using machine::CControlPanel;
using machine::PanelLayout;

// Drives a control panel the way a window would: it draws into memory surfaces and polls HitTest
// with a pointer position and the mouse button's state. Expected pixels are read from the panel's
// own picture, whose three 40-pixel columns hold the dark panel, its lit version and the
// background. Sounds go through the fixture's sample player to a headless device, where time
// passes only as Listen pulls output, so a test decides when a sound has ended. The program
// directory and sound settings are process-wide; SetUp saves them before changing them and
// TearDown puts them back.
class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All saving comes before the fatal assertion below. TearDown runs even when SetUp fails,
        // and would otherwise restore the members' initial values.
        m_savedHome = core::ProgramDirectory();
        core::SetProgramDirectory(std::string(LUMENFOLD_BINARY_DIR) + "/home");
        m_savedPanelSounds = core::g_appSettings.panelSounds.load();
        m_savedSoundOn = core::g_appSettings.soundOn.load();
        m_savedRate = core::g_appSettings.sampleRate22k.load();
        core::g_appSettings.panelSounds = 1;
        core::g_appSettings.soundOn = 1;
        core::g_appSettings.sampleRate22k = 1;

        // The samples loaded below are found through this lookup, so it has to be set first.
        m_player.SetWaveResourceLookup(resources::FindWaveResource);
        auto device = std::make_unique<platform::CHeadlessAudioDevice>();
        // Create takes ownership of the device, so the plain pointer is taken before the move. It
        // lets Listen pull output and must not be deleted here.
        m_device = device.get();
        ASSERT_TRUE(m_player.Create(std::move(device)));
        // These are the three sounds a panel can make in these tests; Playing asks about the same
        // slots.
        m_player.LoadResourceSample(sound::kSlotCoinDrop, sound::kWaveCoinDrop);
        m_player.LoadResourceSample(sound::kSlotButtonDown, sound::kWaveButtonDown);
        m_player.LoadResourceSample(sound::kSlotButtonUp, sound::kWaveButtonUp);
    }
    void TearDown() override {
        m_player.ReleaseAll();
        core::g_appSettings.panelSounds = m_savedPanelSounds;
        core::g_appSettings.soundOn = m_savedSoundOn;
        core::g_appSettings.sampleRate22k = m_savedRate;
        core::SetProgramDirectory(m_savedHome);
    }

    // The picture path depends on the program directory in force at this call, so a test that
    // wants another directory must change it beforehand. The panel plays through the fixture's
    // player, which is how Playing can observe it.
    std::unique_ptr<CControlPanel> Panel(const std::string& machineName) {
        return std::make_unique<CControlPanel>(CControlPanel::PicturePath(machineName),
                                               machine::PanelLayoutOf(machineName), m_player);
    }
    // Lets the mixer run for `seconds` of output, so that short sounds end.
    void Listen(double seconds) {
        // A frame holds one sample for each channel, so the buffer is frames times channels. At
        // 44100 Hz in stereo, 0.5 seconds would be 22050 frames and 44100 samples.
        const int frames = static_cast<int>(seconds * m_device->Format().sampleRate);
        std::vector<int16_t> out(static_cast<size_t>(frames) * m_device->Format().channels);
        m_device->Pull(out.data(), frames);
    }
    bool Playing(int slot) const { return m_player.IsPlaying(slot); }

    sound::CSamplePlayer m_player;
    platform::CHeadlessAudioDevice* m_device = nullptr;

private:
    std::string m_savedHome;
    int m_savedPanelSounds = 1, m_savedSoundOn = 1, m_savedRate = 0;
};

// The pixel a picture pixel becomes in a 32-bit window (through 16 bits).
uint32_t AsWindowPixel(uint32_t picturePixel) {
    // Going through five bits per channel loses the low three bits of each, so a raw picture pixel
    // would often differ from what the window holds.
    return platform::Pixel32From555(platform::Pixel555From32(picturePixel));
}

TEST_F(ControlPanelTest, LoadsTheMachinesPictureOrFallsBackToThePlaceholder) {
    const auto shipped = Panel("Asteroids");
    EXPECT_TRUE(shipped->PictureFromFile());
    EXPECT_TRUE(shipped->Loaded());
    EXPECT_EQ(shipped->Width(), 120);
    EXPECT_EQ(shipped->Height(), 512);
    EXPECT_EQ(shipped->StripRect().right, 40);
    // The strip has no height until SetHeight is called, which is why the drawing tests call it
    // before Draw.
    EXPECT_EQ(shipped->StripRect().bottom, 0);

    // A program directory without panels: the placeholder, silently.
    const auto empty = std::filesystem::temp_directory_path() / "lumenfold_panel_test_empty";
    std::filesystem::create_directories(empty);
    // From here on the fixture's directory is no longer in force; TearDown restores the one saved
    // in SetUp.
    core::SetProgramDirectory(empty.string());
    const auto fallback = Panel("Asteroids");
    EXPECT_FALSE(fallback->PictureFromFile());
    ASSERT_TRUE(fallback->Loaded());
    EXPECT_EQ(fallback->Width(), 120);
    // The placeholder has the same size as the shipped picture, so the same columns and areas
    // apply to it.
    EXPECT_EQ(fallback->Height(), 512);
    // Every area still works.
    fallback->HitTest(5, 20, true);
    EXPECT_TRUE(fallback->CoinHeld());
    fallback->HitTest(10, 90, true);
    EXPECT_TRUE(fallback->Button1Held());
    std::filesystem::remove_all(empty);
}

TEST_F(ControlPanelTest, ATallStripShowsThePanelThenTheTiledBackground) {
    const auto panel = Panel("Tempest");
    platform::CWindowSurface window(32, 40, 1000);
    // Higher than the 512 rows of the picture, so that the part below the panel has to be filled
    // from the background column.
    panel->SetHeight(1000);
    panel->Draw(window);
    // Steps of 7 and 3 sample the strip instead of reading all 40000 pixels. Row 511 is the last
    // one taken from the panel; the next sample, row 518, must match background row 518 - 512 = 6.
    for (int y = 0; y < 1000; y += 7) {
        for (int x = 0; x < 40; x += 3) {
            // Lamps are dark, so the panel column shows unchanged everywhere.
            const uint32_t expected = y < 512 ? panel->PixelAt(machine::kPanelDarkColumn + x, y)
                                              : panel->PixelAt(machine::kPanelBackgroundColumn + x, y - 512);
            ASSERT_EQ(window.PixelAt(x, y), AsWindowPixel(expected)) << x << "," << y;
        }
    }
}

TEST_F(ControlPanelTest, ALampDrawsOnlyWhenItChangesAndTakesItsLitPictureFromTheThirdColumn) {
    const auto panel = Panel("Asteroids");
    platform::CWindowSurface window(32, 40, 600);
    panel->SetHeight(600);
    panel->Draw(window);
    // Forgets the area changed by the full draw, so that what is pending afterwards comes from the
    // lamp alone.
    window.ClearChanges();

    panel->SetLamp(0, window, false);  // already dark
    EXPECT_TRUE(window.PendingChanges().empty());

    panel->SetLamp(1, window, true);
    EXPECT_TRUE(panel->LampLit(1));
    const auto changes = window.PendingChanges();
    // Fatal, since the next check reads the first entry.
    ASSERT_EQ(changes.size(), 1u);
    // Only the lamp's own rows are redrawn, across the full width of the strip: 32 rows from 155,
    // so 187 is the first row below it.
    EXPECT_EQ(changes[0], (platform::SurfaceRect{0, 155, 40, 32}));
    // The range takes in five rows above the lamp and eight below it, which must still show the
    // dark column.
    for (int y = 150; y < 195; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inLamp = y >= 155 && y < 187;
            const int column = inLamp ? machine::kPanelLitColumn : machine::kPanelDarkColumn;
            ASSERT_EQ(window.PixelAt(x, y), AsWindowPixel(panel->PixelAt(column + x, y))) << x << "," << y;
        }
    window.ClearChanges();
    // Repeating the current state draws nothing, so a caller may set the lamps again on every
    // pass.
    panel->SetLamp(1, window, true);
    EXPECT_TRUE(window.PendingChanges().empty());

    // A redraw shows the lamps in their current states.
    platform::CWindowSurface fresh(32, 40, 600);
    panel->Draw(fresh);
    // Row 170 lies in lamp 1, which was lit above, and row 95 in lamp 0, which is still dark.
    EXPECT_EQ(fresh.PixelAt(20, 170), AsWindowPixel(panel->PixelAt(machine::kPanelLitColumn + 20, 170)));
    EXPECT_EQ(fresh.PixelAt(20, 95), AsWindowPixel(panel->PixelAt(machine::kPanelDarkColumn + 20, 95)));

    // Without a panel window the state is kept for the next Draw.
    panel->SetLamp(0, nullptr, true);
    EXPECT_TRUE(panel->LampLit(0));
    platform::CWindowSurface later(32, 40, 600);
    panel->Draw(later);
    // Lamp 0 was lit with no window to draw on, and this Draw is the first to show it.
    EXPECT_EQ(later.PixelAt(20, 95), AsWindowPixel(panel->PixelAt(machine::kPanelLitColumn + 20, 95)));

    // Lamps the layout does not have are ignored.
    window.ClearChanges();
    panel->SetLamp(2, window, true);
    panel->SetLamp(-1, window, true);
    // Asking about a lamp outside the layout is allowed too and answers false.
    EXPECT_FALSE(panel->LampLit(2));
    EXPECT_TRUE(window.PendingChanges().empty());
}

TEST_F(ControlPanelTest, TheLandersMissionLampsSitWhereItsPictureHasThem) {
    const auto panel = Panel("Lunar Lander");
    ASSERT_EQ(panel->LampCount(), 6);
    platform::CWindowSurface window(32, 40, 512);
    panel->SetHeight(512);
    panel->Draw(window);
    // Lamps 2 to 5 lie directly below one another, each 34 rows high: 200 + 34 = 234, and so on
    // down to 336.
    const int tops[] = {200, 234, 268, 302};
    for (int i = 0; i < 4; ++i) {
        // Cleared for each lamp, otherwise the previous lamp's rectangle would still be pending
        // and the count of one would fail.
        window.ClearChanges();
        panel->SetLamp(2 + i, window, true);
        const auto changes = window.PendingChanges();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], (platform::SurfaceRect{0, tops[i], 40, 34}));
        // 17 rows down is the middle of a 34-row lamp, clear of its edges.
        EXPECT_EQ(window.PixelAt(20, tops[i] + 17), AsWindowPixel(panel->PixelAt(machine::kPanelLitColumn + 20, tops[i] + 17)));
    }
}

// One pointer position and what a poll there must report with the button down. The coin slot is
// over an area but sets none of the three held flags, so over can be true while the others are
// false.
struct AreaCase {
    const char* machine;
    int x, y;
    bool coin, button1, button2, over;
};

TEST_F(ControlPanelTest, EachLayoutFindsItsOwnAreas) {
    const std::vector<AreaCase> cases = {
        // Coin switch and coin slot are the same on every layout.
        {"Red Baron", 5, 20, true, false, false, true},
        {"Red Baron", 20, 15, false, false, false, true},
        {"Red Baron", 10, 90, false, false, false, false},  // no buttons on the coin door layout
        {"Battlezone", 10, 90, false, true, false, true},
        {"Battlezone", 10, 160, false, false, false, false},
        {"Asteroids", 10, 160, false, false, true, true},
        {"Asteroids", 35, 90, false, false, false, false},  // right edge excluded
        {"Tempest", 4, 183, false, false, true, true},
        {"Lunar Lander", 3, 80, false, true, false, true},   // the lander's buttons sit differently
        {"Lunar Lander", 3, 78, false, false, false, false},
        {"Lunar Lander", 10, 140, false, false, true, true},
        {"Lunar Lander", 10, 250, false, false, false, false},  // lamps are not buttons
        {"Asteroids", 14, 20, false, false, false, false},  // between switch and slot
        {"Asteroids", 16, 9, false, false, false, true},    // the slot's corner
        {"Asteroids", 0, 30, false, false, false, false},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // A new panel for each case, so that no held flag or earlier press carries over from the
        // one before.
        const auto panel = Panel(c.machine);
        EXPECT_EQ(panel->HitTest(c.x, c.y, true), c.over);
        EXPECT_EQ(panel->CoinHeld(), c.coin);
        EXPECT_EQ(panel->Button1Held(), c.button1);
        EXPECT_EQ(panel->Button2Held(), c.button2);
        // With the mouse button up nothing is held, but the pointer is still over the area.
        EXPECT_EQ(panel->HitTest(c.x, c.y, false), c.over);
        EXPECT_FALSE(panel->CoinHeld() || panel->Button1Held() || panel->Button2Held());
    }
}

// The coin flag follows the current poll: it is true whenever the button is down over the switch,
// not just on the first poll, and it drops as soon as either condition ends.
TEST_F(ControlPanelTest, CoinSwitchIsHeldOnEveryPollWhileTheButtonStaysDown) {
    const auto panel = Panel("Asteroids");
    for (int poll = 0; poll < 5; ++poll) {
        panel->HitTest(7, 30, true);
        EXPECT_TRUE(panel->CoinHeld());
    }
    panel->HitTest(7, 30, false);
    EXPECT_FALSE(panel->CoinHeld());
    panel->HitTest(7, 30, true);
    // The button is still down, so it is the position alone that clears the flag.
    panel->HitTest(7, 70, true);  // moved off the area
    EXPECT_FALSE(panel->CoinHeld());
    // The coin switch makes no sound.
    EXPECT_FALSE(Playing(sound::kSlotCoinDrop) || Playing(sound::kSlotButtonDown) || Playing(sound::kSlotButtonUp));
}

TEST_F(ControlPanelTest, HoldingTheButtonOverTheCoinSlotPlaysTheCoinDropOnce) {
    const auto panel = Panel("Asteroids");
    panel->HitTest(28, 20, true);
    EXPECT_TRUE(panel->CoinDropped());
    EXPECT_TRUE(Playing(sound::kSlotCoinDrop));
    // The sound has to finish before the polls below; while it was still playing, a restart could
    // not be told from the first drop.
    Listen(1.0);  // the clink is over
    ASSERT_FALSE(Playing(sound::kSlotCoinDrop));
    // CoinDropped stays set while the button is held, and that keeps these polls from starting the
    // sound again.
    for (int poll = 0; poll < 3; ++poll) panel->HitTest(28, 20, true);
    EXPECT_TRUE(panel->CoinDropped());
    EXPECT_FALSE(Playing(sound::kSlotCoinDrop));
    // A new press plays it again.
    panel->HitTest(28, 20, false);
    EXPECT_FALSE(panel->CoinDropped());
    panel->HitTest(28, 20, true);
    EXPECT_TRUE(Playing(sound::kSlotCoinDrop));
}

// Follows one press through its whole course. Sounds belong to changes of the held flag, not to
// the mouse button itself: one when the button goes in, one when it comes out, whether by dragging
// away or by letting go.
TEST_F(ControlPanelTest, PressDragOffAndReleaseElsewhereSoundsOnceEach) {
    const auto panel = Panel("Asteroids");
    panel->HitTest(19, 93, true);
    EXPECT_TRUE(panel->Button1Held());
    EXPECT_TRUE(Playing(sound::kSlotButtonDown));
    EXPECT_FALSE(Playing(sound::kSlotButtonUp));
    // Ends the press sound, so that a sound heard at the next poll could only be a second one.
    Listen(0.5);
    panel->HitTest(20, 95, true);  // still held: no second press sound
    EXPECT_TRUE(panel->Button1Held());
    EXPECT_FALSE(Playing(sound::kSlotButtonDown));

    panel->HitTest(20, 300, true);  // dragged off: the release sound
    EXPECT_FALSE(panel->Button1Held());
    EXPECT_TRUE(Playing(sound::kSlotButtonUp));
    Listen(0.5);
    // The panel button already came out when the pointer left it, so letting go of the mouse
    // changes no flag.
    panel->HitTest(25, 320, false);  // released elsewhere: nothing more
    EXPECT_FALSE(Playing(sound::kSlotButtonUp));
    EXPECT_FALSE(Playing(sound::kSlotButtonDown));
}

TEST_F(ControlPanelTest, ReleasingOverTheButtonPlaysTheReleaseSound) {
    const auto panel = Panel("Lunar Lander");
    panel->HitTest(20, 150, true);
    EXPECT_TRUE(panel->Button2Held());
    Listen(0.5);
    panel->HitTest(20, 150, false);
    EXPECT_FALSE(panel->Button2Held());
    EXPECT_TRUE(Playing(sound::kSlotButtonUp));
    Listen(0.5);
    // The button is up and was up at the poll before, so there is no change to sound.
    panel->HitTest(20, 150, false);
    EXPECT_FALSE(Playing(sound::kSlotButtonUp));
}

TEST_F(ControlPanelTest, WithoutPanelSoundsTheFlagsBehaveTheSameInSilence) {
    // Switched off before the first poll; TearDown restores the setting for later tests.
    core::g_appSettings.panelSounds = 0;
    const auto panel = Panel("Asteroids");
    panel->HitTest(28, 20, true);
    EXPECT_TRUE(panel->CoinDropped());
    panel->HitTest(19, 93, true);
    EXPECT_TRUE(panel->Button1Held());
    panel->HitTest(19, 300, true);
    EXPECT_FALSE(panel->Button1Held());
    // With the coin drop and the drag-off above, this press and release over button 2 completes
    // the set of actions that would otherwise make a sound.
    panel->HitTest(10, 160, true);
    panel->HitTest(10, 160, false);
    // No output is pulled in this test, so a sound started by an earlier step would still be
    // playing here.
    for (int slot : {sound::kSlotCoinDrop, sound::kSlotButtonDown, sound::kSlotButtonUp}) EXPECT_FALSE(Playing(slot));
}

}  // namespace
