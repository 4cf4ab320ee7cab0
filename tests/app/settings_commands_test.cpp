// The Settings menu's Emulator..., Sound... and Vadoda! Mode... commands on a
// real main frame: the real dialogs run modally and are answered as a user
// would answer them; what the frame does around each dialog is checked.
#include "frame_fixture.h"

#include "box_answerer.h"

#include <QCheckBox>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "dialogs/emulator_settings_dlg.h"
#include "dialogs/sound_settings_dlg.h"
#include "dialogs/trippy_settings_dlg.h"
#include "sound/sample_player.h"

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;
using dialogs::CEmulatorSettingsDlg;
using dialogs::CSoundSettingsDlg;
using dialogs::CTrippySettingsDlg;

using testing_qt::DialogAnswerer;

// The process-wide player. The sound dialog opened by the frame works on this one, so the tests
// read the effect of a command from its slots.
sound::CSamplePlayer& Player() { return sound::g_samplePlayer; }

TEST_F(FrameTest, EmulatorSettingsOkAsksTheMachineForANewPicture) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    // Both requests are cleared after loading, so a 1 seen later can come from the settings
    // command alone. The emulation is not started here.
    machine.m_redrawRequest = 0;
    machine.m_geometryRequest = 0;
    {
        // The answerer has to exist before OnCommand, which runs the dialog modally and does not
        // return until it is closed. The block ends this answerer before the next one for the same
        // dialog type is made.
        DialogAnswerer<CEmulatorSettingsDlg> cancel([](CEmulatorSettingsDlg& dialog) {
            dialog.Slider(CEmulatorSettingsDlg::kVectorQuality)->setValue(3);
            dialog.reject();
        });
        frame.OnCommand(cmd::kSettingsEmulator);
        // Without this count the checks below would also pass if no dialog had opened at all.
        EXPECT_EQ(cancel.Seen(), 1);
    }
    // The slider stood at 3 when the dialog was rejected, yet neither the setting nor the machine
    // may have noticed.
    EXPECT_EQ(core::g_appSettings.vectorQuality, 0);
    EXPECT_EQ(machine.m_redrawRequest, 0);
    EXPECT_EQ(machine.m_geometryRequest, 0);

    DialogAnswerer<CEmulatorSettingsDlg> ok([](CEmulatorSettingsDlg& dialog) {
        dialog.Slider(CEmulatorSettingsDlg::kVectorQuality)->setValue(3);
        dialog.CheckBox(CEmulatorSettingsDlg::kAutoHidePointer)->setChecked(false);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsEmulator);
    EXPECT_EQ(ok.Seen(), 1);
    EXPECT_EQ(core::g_appSettings.vectorQuality, 3);
    EXPECT_EQ(core::g_appSettings.autoHidePointer, 0);
    // A changed vector quality has to reach a machine that is already loaded, so OK raises both
    // requests, which Cancel left at 0.
    EXPECT_EQ(machine.m_redrawRequest, 1);
    EXPECT_EQ(machine.m_geometryRequest, 1);
}

TEST_F(FrameTest, SoundSettingsPreviewAndRestoreTheLoopsOfARunningMachine) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.StartEmulation();
    // StartEmulation may return before the loops play, so the test waits for the coil loop before
    // it looks at the supply loop.
    ASSERT_TRUE(WaitUntil([] { return Player().IsPlaying(sound::kSlotCoilNoise); }));
    ASSERT_TRUE(Player().IsPlaying(sound::kSlotSupplyNoise));
    // The level before the dialog opens. The same 208 has to be back after Cancel.
    EXPECT_EQ(Player().Slot(sound::kSlotCoilNoise).volume, 208);

    // Starts as true so that a lambda that never ran would fail the check after the dialog.
    bool pausedByFocusInside = true;
    DialogAnswerer<CSoundSettingsDlg> cancel([&](CSoundSettingsDlg& dialog) {
        // The hum follows the slider at once.
        QTest::keyClick(dialog.Slider(CSoundSettingsDlg::kCoilLevel), Qt::Key_Home);
        // Home takes the slider to its minimum, 128. The setting keeps its own level until OK.
        EXPECT_EQ(Player().Slot(sound::kSlotCoilNoise).volume, 128);
        QCheckBox* supply = dialog.CheckBox(CSoundSettingsDlg::kSupplyNoise);
        QTest::mouseClick(supply, Qt::LeftButton, {}, QPoint(6, supply->height() / 2));
        EXPECT_FALSE(Player().IsPlaying(sound::kSlotSupplyNoise));
        // Focus changes neither pause nor resume while the dialog is open.
        frame.OnFocusLost();
        // Read here because the answer matters while the dialog is open; it is checked after the
        // command has returned.
        pausedByFocusInside = frame.PausedByFocus();
        dialog.reject();
    });
    frame.OnCommand(cmd::kSettingsSound);
    EXPECT_EQ(cancel.Seen(), 1);
    EXPECT_FALSE(pausedByFocusInside);
    // The dialog's own hold on the machine must be gone too: the game runs on after Cancel.
    EXPECT_EQ(frame.Machine()->m_paused, 0);
    // Cancel: the saved state comes back.
    EXPECT_TRUE(Player().IsPlaying(sound::kSlotCoilNoise));
    EXPECT_TRUE(Player().IsPlaying(sound::kSlotSupplyNoise));
    // The preview had lowered the volume to 128 and stopped the supply loop. Both are put back
    // from the settings, which the preview did not touch.
    EXPECT_EQ(Player().Slot(sound::kSlotCoilNoise).volume, 208);
    EXPECT_EQ(core::g_appSettings.supplyNoise, 1);

    // The same two controls as before, now accepted: the level goes from 208 to 160 and the supply
    // loop is switched off, and both the settings and the player have to agree with that
    // afterwards.
    DialogAnswerer<CSoundSettingsDlg> ok([](CSoundSettingsDlg& dialog) {
        dialog.Slider(CSoundSettingsDlg::kCoilLevel)->setValue(160);
        dialog.CheckBox(CSoundSettingsDlg::kSupplyNoise)->setChecked(false);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsSound);
    EXPECT_EQ(ok.Seen(), 1);
    EXPECT_EQ(core::g_appSettings.coilNoiseLevel, 160);
    EXPECT_EQ(Player().Slot(sound::kSlotCoilNoise).volume, 160);
    EXPECT_TRUE(Player().IsPlaying(sound::kSlotCoilNoise));
    EXPECT_FALSE(Player().IsPlaying(sound::kSlotSupplyNoise));
    // The hold is over: losing the focus pauses again.
    frame.OnFocusLost();
    EXPECT_TRUE(frame.PausedByFocus());
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, SoundSettingsOkReloadsTheAmbientFile) {
    // A 22 kHz 8-bit stereo recording in the program directory.
    std::vector<uint8_t> room = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'};
    const uint32_t length = 4000;
    // The chunk length in little-endian order: 4000 is 0x0FA0, so the bytes are A0 0F 00 00.
    for (int i = 0; i < 4; ++i) room.push_back(static_cast<uint8_t>(length >> (8 * i)));
    // Header 16 bytes, length 4 and samples 4000 make 4020 bytes. There is no format chunk, so the
    // two channels expected below do not come from the file.
    room.resize(room.size() + length, 200);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the frame could load it.
    std::ofstream(m_dir / "room.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(room.data()), static_cast<std::streamsize>(room.size()));

    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.StartEmulation();
    ASSERT_TRUE(WaitUntil([] { return Player().IsPlaying(sound::kSlotCoilNoise); }));
    // No ambient file has been chosen yet, so the slot is empty when the dialog opens.
    EXPECT_FALSE(Player().Slot(sound::kSlotAmbient).inUse);

    DialogAnswerer<CSoundSettingsDlg> ok([](CSoundSettingsDlg& dialog) {
        QCheckBox* ambient = dialog.CheckBox(CSoundSettingsDlg::kAmbientSound);
        QTest::mouseClick(ambient, Qt::LeftButton, {}, QPoint(6, ambient->height() / 2));
        // The preview plays only what the slot held before OK: nothing yet.
        EXPECT_FALSE(Player().IsPlaying(sound::kSlotAmbient));
        // Hands over the name as if the file dialog had returned it, which keeps a second modal
        // dialog out of this test.
        dialog.TakeChosenFile("room.wav");
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsSound);
    EXPECT_EQ(ok.Seen(), 1);
    // OK has to load the newly named file into the slot first and start the loop after that, since
    // the slot was empty during the preview.
    EXPECT_EQ(Player().Slot(sound::kSlotAmbient).fileName, "room.wav");
    EXPECT_EQ(Player().Slot(sound::kSlotAmbient).bufferChannels, 2);
    EXPECT_TRUE(Player().IsPlaying(sound::kSlotAmbient));
    EXPECT_EQ(Player().Slot(sound::kSlotAmbient).volume, 255);

    // Switching the box off and pressing OK must stop the loop that the first OK started, while
    // the machine keeps running.
    DialogAnswerer<CSoundSettingsDlg> off([](CSoundSettingsDlg& dialog) {
        dialog.CheckBox(CSoundSettingsDlg::kAmbientSound)->setChecked(false);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsSound);
    EXPECT_FALSE(Player().IsPlaying(sound::kSlotAmbient));
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, SoundSettingsWithoutARunningMachineMakeNoSound) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));  // loaded, not running
    DialogAnswerer<CSoundSettingsDlg> cancel([](CSoundSettingsDlg& dialog) {
        // Two clicks leave a box as it was, but both are user clicks, which would preview the
        // loops if a machine were running.
        for (int id : {CSoundSettingsDlg::kCoilNoise, CSoundSettingsDlg::kGameSounds}) {
            QCheckBox* box = dialog.CheckBox(id);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        QTest::keyClick(dialog.Slider(CSoundSettingsDlg::kSupplyLevel), Qt::Key_Left);
        dialog.reject();
    });
    frame.OnCommand(cmd::kSettingsSound);
    EXPECT_EQ(cancel.Seen(), 1);
    // The supply and ambient slots are checked as well, because a click on one box previews all
    // the loops.
    for (int slot : {sound::kSlotCoilNoise, sound::kSlotSupplyNoise, sound::kSlotAmbient}) {
        EXPECT_FALSE(Player().IsPlaying(slot)) << slot;
    }
}

TEST_F(FrameTest, VadodaSettingsFromTheMenu) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    {
        DialogAnswerer<CTrippySettingsDlg> cancel([](CTrippySettingsDlg& dialog) {
            dialog.SpeedSlider()->setValue(9);
            dialog.reject();
        });
        frame.OnCommand(cmd::kVadodaSettings);
        EXPECT_EQ(cancel.Seen(), 1);
    }
    // The slider was moved to 9 and rejected, so the speed from before the dialog stands.
    EXPECT_EQ(core::g_appSettings.trippySpeed, 5);
    DialogAnswerer<CTrippySettingsDlg> ok([](CTrippySettingsDlg& dialog) {
        dialog.SpeedSlider()->setValue(9);
        dialog.DirectionSlider()->setValue(0);
        dialog.accept();
    });
    frame.OnCommand(cmd::kVadodaSettings);
    // A 9 here proves that the second dialog was shown and accepted, so its answers are not
    // counted separately.
    EXPECT_EQ(core::g_appSettings.trippySpeed, 9);
    EXPECT_EQ(core::g_appSettings.trippyDirection, 0);
}

}  // namespace
}  // namespace frame_testing
