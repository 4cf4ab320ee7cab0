// The emulation, sound and Vadoda! settings dialogs on their own: what they
// show of the settings, what OK stores and that Cancel stores nothing, the
// ROM directory's separator rule, and the sound dialog's live preview
// through a real sample player.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/emulator_settings_dlg.h"
#include "dialogs/sound_settings_dlg.h"
#include "dialogs/trippy_settings_dlg.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "box_answerer.h"
#include "qt_app.h"
#include "sound/sample_player.h"
#include "tests/sound/wave_image.h"

namespace {

namespace fs = std::filesystem;
using core::g_appSettings;
using dialogs::CEmulatorSettingsDlg;
using dialogs::CSoundSettingsDlg;
using dialogs::CTrippySettingsDlg;
using Image = std::array<uint8_t, core::kAppSettingsSize>;

// A click on a check box's indicator, as the user makes it.
void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Base of the dialog tests. The dialogs read and write the global g_appSettings, so the defaults
// are set before and after a test and no test depends on the order in which they run.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A QApplication must exist before the first widget is built.
        testing_qt::App();
        g_appSettings.SetDefaults();
    }
    void TearDown() override { g_appSettings.SetDefaults(); }

    // Collects the alerts a dialog raises, so tests can compare their texts.
    platform::RecordingAlertSink m_alerts;
    // Declared after m_alerts because it refers to it: it is built later and destroyed first, so
    // the sink outlives its use.
    platform::ScopedAlertSink m_scopedAlerts{m_alerts};
};

// ---- emulation settings ----------------------------------------------------------

// Settings unlike the defaults in every field the dialog edits.
void UseUnusualEmulationSettings() {
    g_appSettings.showSplash = 0;
    g_appSettings.confirmExits = 0;
    g_appSettings.pauseOnFocusLoss = 0;
    g_appSettings.autoHidePointer = 0;
    g_appSettings.speedRegulation = 0;
    g_appSettings.frameSkip = 7;
    g_appSettings.threadPriority = 2;
    g_appSettings.blitQuality = 1;
    g_appSettings.vectorQuality = 3;
    g_appSettings.dotQuality = 4;
    g_appSettings.dotGlowRadius = 0x1200 + 6;  // only the low byte is the dialog's
    g_appSettings.pngCaptures = 1;
    // romPath is a character field of fixed size, so text goes in through CopyToField and comes
    // back out through data().
    core::CopyToField(g_appSettings.romPath, "/data/roms/");
}

TEST_F(SettingsDialogTest, EmulationDialogShowsTheSettings) {
    UseUnusualEmulationSettings();
    g_appSettings.confirmExits = 5;  // nonzero counts as checked
    CEmulatorSettingsDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Lumenfold Emulation Settings");
    // Control id and expected state. kConfirmExits is expected checked because of the 5 set above;
    // the other boxes follow the 0 or 1 from the helper.
    const std::pair<int, bool> boxes[] = {
        {CEmulatorSettingsDlg::kShowSplash, false},       {CEmulatorSettingsDlg::kConfirmExits, true},
        {CEmulatorSettingsDlg::kPauseOnFocusLoss, false}, {CEmulatorSettingsDlg::kAutoHidePointer, false},
        {CEmulatorSettingsDlg::kSpeedRegulation, false},  {CEmulatorSettingsDlg::kPngCaptures, true}};
    for (auto [id, checked] : boxes) {
        // ASSERT rather than EXPECT: the next line would go through the null pointer.
        ASSERT_NE(dialog.CheckBox(id), nullptr) << id;
        EXPECT_EQ(dialog.CheckBox(id)->isChecked(), checked) << id;
    }
    struct SliderCase {
        int id, value, minimum, maximum;
    };
    // Id, value, minimum and maximum. The glow radius is 0x1206 in the settings, of which the
    // slider shows the low byte, 6, within 1 to 20.
    const SliderCase sliders[] = {{CEmulatorSettingsDlg::kFrameSkip, 7, 0, 10},
                                  {CEmulatorSettingsDlg::kThreadPriority, 2, 0, 2},
                                  {CEmulatorSettingsDlg::kBlitQuality, 1, 0, 1},
                                  {CEmulatorSettingsDlg::kVectorQuality, 3, 0, 3},
                                  {CEmulatorSettingsDlg::kDotQuality, 4, 0, 4},
                                  {CEmulatorSettingsDlg::kDotGlowRadius, 6, 1, 20}};
    for (const SliderCase& c : sliders) {
        QSlider* slider = dialog.Slider(c.id);
        ASSERT_NE(slider, nullptr) << c.id;
        EXPECT_EQ(slider->value(), c.value) << c.id;
        EXPECT_EQ(slider->minimum(), c.minimum) << c.id;
        EXPECT_EQ(slider->maximum(), c.maximum) << c.id;
        EXPECT_EQ(slider->orientation(), Qt::Vertical) << c.id;
        EXPECT_TRUE(slider->invertedAppearance()) << c.id;  // the minimum at the top
    }
    EXPECT_EQ(dialog.RomPathEdit()->text(), "/data/roms/");
    // The same 259 characters are the longest path that StoredRomPath gives back in the rule test
    // below.
    EXPECT_EQ(dialog.RomPathEdit()->maxLength(), 259);
}

TEST_F(SettingsDialogTest, EmulationDialogOkStoresEveryControl) {
    UseUnusualEmulationSettings();
    CEmulatorSettingsDlg dialog;
    // Five boxes whose settings are all 0 are switched on, so a box that OK failed to store would
    // show as a 0 below.
    for (int id : {CEmulatorSettingsDlg::kShowSplash, CEmulatorSettingsDlg::kConfirmExits,
                   CEmulatorSettingsDlg::kPauseOnFocusLoss, CEmulatorSettingsDlg::kAutoHidePointer,
                   CEmulatorSettingsDlg::kSpeedRegulation}) {
        dialog.CheckBox(id)->setChecked(true);
    }
    // Switched on in the loop and off again here: OK has to store the final state, not the fact
    // that the box was used.
    dialog.CheckBox(CEmulatorSettingsDlg::kConfirmExits)->setChecked(false);
    dialog.CheckBox(CEmulatorSettingsDlg::kPngCaptures)->setChecked(false);
    // The six slider values differ from those of the helper (7, 2, 1, 3, 4 and 6), so none of the
    // checks below can pass on an old value.
    dialog.Slider(CEmulatorSettingsDlg::kFrameSkip)->setValue(10);
    dialog.Slider(CEmulatorSettingsDlg::kThreadPriority)->setValue(0);
    dialog.Slider(CEmulatorSettingsDlg::kBlitQuality)->setValue(0);
    dialog.Slider(CEmulatorSettingsDlg::kVectorQuality)->setValue(1);
    dialog.Slider(CEmulatorSettingsDlg::kDotQuality)->setValue(2);
    dialog.Slider(CEmulatorSettingsDlg::kDotGlowRadius)->setValue(20);
    // Typed without a closing separator, which OK adds: the stored text ends in "roms/".
    dialog.RomPathEdit()->setText("/home/me/roms");
    // The dialog was not run modally; accept() alone must store the settings and set the result.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(g_appSettings.showSplash, 1);
    EXPECT_EQ(g_appSettings.confirmExits, 0);
    EXPECT_EQ(g_appSettings.pauseOnFocusLoss, 1);
    EXPECT_EQ(g_appSettings.autoHidePointer, 1);
    EXPECT_EQ(g_appSettings.speedRegulation, 1);
    EXPECT_EQ(g_appSettings.pngCaptures, 0);
    EXPECT_EQ(g_appSettings.frameSkip, 10);
    EXPECT_EQ(g_appSettings.threadPriority, 0);
    EXPECT_EQ(g_appSettings.blitQuality, 0);
    EXPECT_EQ(g_appSettings.vectorQuality, 1);
    EXPECT_EQ(g_appSettings.dotQuality, 2);
    // Before OK the field held 0x1206 and now it must hold 0x1214: the low byte is replaced and
    // the 0x12 above it survives.
    EXPECT_EQ(g_appSettings.dotGlowRadius, 0x1200 + 20);  // the high bytes stay
    EXPECT_STREQ(g_appSettings.romPath.data(), "/home/me/roms/");

    // Reopened, it shows what OK stored.
    CEmulatorSettingsDlg again;
    // The low byte is read back without the 0x12 above it, so 20 appears and not a value cut off
    // at the slider's range.
    EXPECT_EQ(again.Slider(CEmulatorSettingsDlg::kDotGlowRadius)->value(), 20);
    EXPECT_FALSE(again.CheckBox(CEmulatorSettingsDlg::kConfirmExits)->isChecked());
    EXPECT_EQ(again.RomPathEdit()->text(), "/home/me/roms/");
}

TEST_F(SettingsDialogTest, EmulationDialogCancelStoresNothing) {
    UseUnusualEmulationSettings();
    // The whole encoded image is compared, so a change to a field that the dialog does not even
    // show would be found as well.
    const Image before = g_appSettings.Encode();
    CEmulatorSettingsDlg dialog;
    for (int id : {CEmulatorSettingsDlg::kFrameSkip, CEmulatorSettingsDlg::kThreadPriority,
                   CEmulatorSettingsDlg::kBlitQuality, CEmulatorSettingsDlg::kVectorQuality,
                   CEmulatorSettingsDlg::kDotQuality, CEmulatorSettingsDlg::kDotGlowRadius}) {
        // The helper put all six sliders above their minimum, so this really moves them: the frame
        // skip from 7 to 0, the glow radius from 6 to 1.
        dialog.Slider(id)->setValue(dialog.Slider(id)->minimum());
    }
    // A box and the path are changed as well, so that all three kinds of control have something to
    // discard.
    dialog.CheckBox(CEmulatorSettingsDlg::kShowSplash)->setChecked(true);
    dialog.RomPathEdit()->setText("elsewhere");
    dialog.reject();
    EXPECT_EQ(g_appSettings.Encode(), before);
}

// Tests the static rule by itself, with no dialog and no settings, hence no fixture.
TEST(RomDirectoryRule, ASeparatorIsAppendedWhenMissing) {
    // These two lengths stand on either side of the limit of 259: 258 characters and a separator
    // just fit, while 259 leave no room for one.
    const std::string long258(258, 'r');
    const std::string long259(259, 'r');
    // An empty path stays empty rather than becoming "/", which would name the root. A closing
    // backslash counts as a separator, but the one that is added is a slash. The last case is 262
    // characters long and is cut to 259.
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"", ""},
        {"roms", "roms/"},
        {"/data/roms", "/data/roms/"},
        {"/data/roms/", "/data/roms/"},
        {"C:\\Games\\Roms\\", "C:\\Games\\Roms\\"},  // the stored Windows form is kept as typed
        {"C:\\Games\\Roms", "C:\\Games\\Roms/"},
        {long258, long258 + "/"},
        {long259, long259},  // no room for a separator: kept, it names the same directory
        {long259 + "xyz", long259},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CEmulatorSettingsDlg::StoredRomPath(QString::fromStdString(c.typed)).toStdString(), c.stored)
            << c.typed;
    }
}

TEST_F(SettingsDialogTest, EmulationDialogStoresTheRomPathByTheRule) {
    // A new dialog per text: it opens with the path stored in the pass before, which setText then
    // replaces.
    for (const char* typed : {"", "roms", "roms/", "roms\\"}) {
        CEmulatorSettingsDlg dialog;
        dialog.RomPathEdit()->setText(typed);
        dialog.accept();
        // Compares the dialog with the rule's own function, so this shows that OK applies the rule
        // and not that the rule is right.
        EXPECT_EQ(std::string(g_appSettings.romPath.data()),
                  CEmulatorSettingsDlg::StoredRomPath(typed).toStdString());
    }
    // A fixed text for the last pass, independent of StoredRomPath: the backslash was kept and no
    // slash was added.
    EXPECT_STREQ(g_appSettings.romPath.data(), "roms\\");
}

// ---- sound settings ----------------------------------------------------------------

class SoundDialogTest : public SettingsDialogTest {
protected:
    // Builds a player with real samples in its three loop slots. The program directory has to be
    // set and room.wav written before LoadFileSample, which is given the bare file name.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests of one process use the same path one after another.
        m_dir = fs::temp_directory_path() / ("lumenfold-sound-dlg-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        core::SetProgramDirectory(m_dir.string());
        const auto room = soundtest::WaveImage(std::vector<uint8_t>(4000, 200), 2);
        std::ofstream(m_dir / "room.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(room.data()), static_cast<std::streamsize>(room.size()));
        auto device = std::make_unique<platform::CHeadlessAudioDevice>();
        // The pointer is taken before the move, since the unique_ptr is null afterwards.
        m_device = device.get();
        // If this fails, SetUp ends here and the test body is not run, so no test works on a
        // player without a device.
        ASSERT_TRUE(m_player.Create(std::move(device)));
        // The slots are filled but not started. The dialog's preview plays what they hold, so a
        // loop heard in a test was started by the dialog.
        m_player.LoadResourceSample(sound::kSlotCoilNoise, sound::kWaveCoilNoise);
        m_player.LoadResourceSample(sound::kSlotSupplyNoise, sound::kWaveSupplyNoise);
        m_player.LoadFileSample(sound::kSlotAmbient, "room.wav");
    }
    // Undoes SetUp in reverse: the samples, then the folder, then the base class, which resets the
    // settings.
    void TearDown() override {
        m_player.ReleaseAll();
        std::error_code error;
        fs::remove_all(m_dir, error);
        SettingsDialogTest::TearDown();
    }

    // True if at least one of the three loops plays. Other slots, such as those of game sounds,
    // are not looked at.
    bool AnyLoopPlaying() const {
        for (int slot : {sound::kSlotCoilNoise, sound::kSlotSupplyNoise, sound::kSlotAmbient}) {
            if (m_player.IsPlaying(slot)) return true;
        }
        return false;
    }
    // The loudest sample of the next blocks the device plays.
    int Loudness() {
        // The device is asked for 1024 frames, and the buffer has room for two samples per frame,
        // left and right.
        std::vector<int16_t> block(2 * 1024);
        m_device->Pull(block.data(), 1024);
        int loudest = 0;
        // Widened to int first, because 32768, the size of the lowest sample, does not fit into 16
        // bits. Silence gives 0.
        for (int16_t sample : block) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }

    fs::path m_dir;
    sound::CSamplePlayer m_player;
    // Not owned: the player took the device over, so this pointer is good just as long as the
    // player keeps it.
    platform::CHeadlessAudioDevice* m_device = nullptr;
};

TEST_F(SoundDialogTest, ShowsTheSettings) {
    // The boxes get a mixture of 0 and 1, so that two controls tied to each other's settings would
    // be noticed.
    g_appSettings.gameSounds = 0;
    g_appSettings.panelSounds = 1;
    g_appSettings.powerSounds = 0;
    g_appSettings.coilNoise = 0;
    g_appSettings.supplyNoise = 1;
    g_appSettings.ambientSound = 1;
    g_appSettings.coilNoiseLevel = 140;
    g_appSettings.supplyNoiseLevel = 250;
    g_appSettings.ambientLevel = 40;  // below the range: the slider shows 128
    g_appSettings.sampleRate22k = 1;
    core::CopyToField(g_appSettings.ambientFile, "room.wav");
    CSoundSettingsDlg dialog(nullptr, m_player);
    EXPECT_EQ(dialog.windowTitle(), "Lumenfold Sound Settings");
    const std::pair<int, bool> boxes[] = {{CSoundSettingsDlg::kGameSounds, false},
                                          {CSoundSettingsDlg::kPanelSounds, true},
                                          {CSoundSettingsDlg::kPowerSounds, false},
                                          {CSoundSettingsDlg::kCoilNoise, false},
                                          {CSoundSettingsDlg::kSupplyNoise, true},
                                          {CSoundSettingsDlg::kAmbientSound, true}};
    for (auto [id, checked] : boxes) EXPECT_EQ(dialog.CheckBox(id)->isChecked(), checked) << id;
    // The ambient level of 40 is expected as 128, the lower end of the slider; the other two lie
    // within the range and are shown as they are.
    const std::pair<int, int> levels[] = {{CSoundSettingsDlg::kCoilLevel, 140},
                                          {CSoundSettingsDlg::kSupplyLevel, 250},
                                          {CSoundSettingsDlg::kAmbientLevel, 128}};
    for (auto [id, value] : levels) {
        QSlider* slider = dialog.Slider(id);
        EXPECT_EQ(slider->value(), value) << id;
        EXPECT_EQ(slider->minimum(), 128) << id;
        EXPECT_EQ(slider->maximum(), 255) << id;
        EXPECT_EQ(slider->tickInterval(), 8) << id;
    }
    EXPECT_EQ(dialog.Slider(CSoundSettingsDlg::kSampleRate)->value(), 1);
    EXPECT_EQ(dialog.Slider(CSoundSettingsDlg::kSampleRate)->maximum(), 1);
    EXPECT_EQ(dialog.FileEdit()->text(), "room.wav");
    // Follows from ambientSound being 1: the edit is usable from the start, without a click on the
    // box.
    EXPECT_TRUE(dialog.FileEdit()->isEnabled());
    EXPECT_FALSE(dialog.BrowseButton()->icon().isNull());
    // The folder at device pixel ratio 1 and 2.
    EXPECT_EQ(dialog.BrowseButton()->icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // The rate slider was put to 1 while the dialog was being built. That must not count as the
    // user's touch, or a plain OK would ask for a reload.
    EXPECT_FALSE(dialog.RateTouched());
}

TEST_F(SoundDialogTest, OkStoresEveryControlAndCancelNothing) {
    // The fixture has just set the defaults, so this image is what Cancel has to leave behind.
    const Image defaults = g_appSettings.Encode();
    {
        // Changes boxes, sliders and the file name and then rejects. The block destroys this
        // dialog before the second one is built from the same, unchanged settings.
        CSoundSettingsDlg dialog(nullptr, m_player);
        dialog.CheckBox(CSoundSettingsDlg::kGameSounds)->setChecked(false);
        dialog.CheckBox(CSoundSettingsDlg::kCoilNoise)->setChecked(false);
        dialog.CheckBox(CSoundSettingsDlg::kAmbientSound)->setChecked(true);
        dialog.Slider(CSoundSettingsDlg::kCoilLevel)->setValue(0);  // cannot go below 128
        dialog.Slider(CSoundSettingsDlg::kAmbientLevel)->setValue(200);
        dialog.Slider(CSoundSettingsDlg::kSampleRate)->setValue(1);
        dialog.FileEdit()->setText("room.wav");
        dialog.reject();
    }
    EXPECT_EQ(g_appSettings.Encode(), defaults);

    CSoundSettingsDlg dialog(nullptr, m_player);
    dialog.CheckBox(CSoundSettingsDlg::kGameSounds)->setChecked(false);
    dialog.CheckBox(CSoundSettingsDlg::kPanelSounds)->setChecked(false);
    dialog.CheckBox(CSoundSettingsDlg::kPowerSounds)->setChecked(false);
    dialog.CheckBox(CSoundSettingsDlg::kCoilNoise)->setChecked(false);
    dialog.CheckBox(CSoundSettingsDlg::kSupplyNoise)->setChecked(false);
    dialog.CheckBox(CSoundSettingsDlg::kAmbientSound)->setChecked(true);
    dialog.Slider(CSoundSettingsDlg::kCoilLevel)->setValue(0);
    // Above the range, so the slider stops at its maximum and 255 is stored.
    dialog.Slider(CSoundSettingsDlg::kSupplyLevel)->setValue(300);
    dialog.Slider(CSoundSettingsDlg::kAmbientLevel)->setValue(200);
    dialog.Slider(CSoundSettingsDlg::kSampleRate)->setValue(1);  // set by the program: not a scroll
    // A path with a folder and a space in it: it has to be stored whole, not shortened to the
    // file's name.
    dialog.TakeChosenFile("/music/arcade room.wav");
    // The cursor stands behind the last character, which brings the end of a long path, the file's
    // name, into view.
    EXPECT_EQ(dialog.FileEdit()->cursorPosition(), dialog.FileEdit()->text().size());
    dialog.accept();
    EXPECT_EQ(g_appSettings.gameSounds, 0);
    EXPECT_EQ(g_appSettings.panelSounds, 0);
    EXPECT_EQ(g_appSettings.powerSounds, 0);
    EXPECT_EQ(g_appSettings.coilNoise, 0);
    EXPECT_EQ(g_appSettings.supplyNoise, 0);
    EXPECT_EQ(g_appSettings.ambientSound, 1);
    EXPECT_EQ(g_appSettings.coilNoiseLevel, 128);  // the quietest level
    EXPECT_EQ(g_appSettings.supplyNoiseLevel, 255);
    EXPECT_EQ(g_appSettings.ambientLevel, 200);
    EXPECT_EQ(g_appSettings.sampleRate22k, 1);
    EXPECT_STREQ(g_appSettings.ambientFile.data(), "/music/arcade room.wav");
    // The rate was changed to 1 through setValue, yet no reload is asked for, since the alert
    // depends on the user moving the slider. The ambient file raises no alert either.
    EXPECT_TRUE(m_alerts.Texts().empty());
}

TEST_F(SoundDialogTest, TheFileEditFollowsTheAmbientBox) {
    CSoundSettingsDlg dialog(nullptr, m_player);
    // Showing the dialog lays it out, so the box height that Click uses to aim is the final one.
    dialog.show();
    EXPECT_FALSE(dialog.FileEdit()->isEnabled());  // ambientSound is off by default
    Click(dialog.CheckBox(CSoundSettingsDlg::kAmbientSound));
    EXPECT_TRUE(dialog.FileEdit()->isEnabled());
    // The second click takes the edit away again; its state follows the box at once, without OK.
    Click(dialog.CheckBox(CSoundSettingsDlg::kAmbientSound));
    EXPECT_FALSE(dialog.FileEdit()->isEnabled());
}

TEST_F(SoundDialogTest, TheBrowseButtonFillsTheEditWithTheChosenFile) {
    g_appSettings.ambientSound = 1;
    CSoundSettingsDlg dialog(nullptr, m_player);
    dialog.show();
    QStringList filters;
    const QString chosen = QString::fromStdString((m_dir / "room.wav").string());
    // Has to be in place before the click below, because the button runs the file dialog modally
    // and the click does not return until that is answered.
    testing_qt::DialogAnswerer<QFileDialog> answer([&](QFileDialog& files) {
        filters = files.nameFilters();
        // The file's name typed and Enter pressed, as a user does.
        auto* name = files.findChild<QLineEdit*>("fileNameEdit");
        // The name belongs to the edit inside Qt's own file dialog; a native dialog would have no
        // such child. Rejecting before the return ends the modal loop, which would otherwise keep
        // the test waiting.
        if (!name) {
            ADD_FAILURE() << "the file dialog has no file name field";
            files.reject();
            return;
        }
        name->setText(chosen);
        QTest::keyClick(name, Qt::Key_Return);
        if (files.isVisible()) files.reject();  // not taken: let the test report it
    });
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    // Shows that the button opened a file dialog, once, and that filters was really filled in.
    EXPECT_EQ(answer.Seen(), 1);
    EXPECT_EQ(filters, (QStringList{"WAV Files (*.wav)", "All Files (*)"}));
    EXPECT_EQ(dialog.FileEdit()->text(), chosen);
    // The browse button ends in the same state as TakeChosenFile: the whole path in the edit and
    // the cursor at its end.
    EXPECT_EQ(dialog.FileEdit()->cursorPosition(), chosen.size());
    // Heard only after OK: the slot still holds what it held.
    EXPECT_EQ(m_player.Slot(sound::kSlotAmbient).fileName, "room.wav");
}

TEST_F(SoundDialogTest, WithNoMachineRunningNothingSounds) {
    // With the ambient box on, all three loops would be due if a machine were running, so the
    // silence comes from the missing machine alone. SetMachineRunning is not called here.
    g_appSettings.ambientSound = 1;
    CSoundSettingsDlg dialog(nullptr, m_player);
    dialog.show();
    for (int id : {CSoundSettingsDlg::kCoilNoise, CSoundSettingsDlg::kSupplyNoise, CSoundSettingsDlg::kAmbientSound,
                   CSoundSettingsDlg::kGameSounds}) {
        // Clicked twice, so the box passes through both states and ends as it began; neither
        // change may start a loop.
        Click(dialog.CheckBox(id));
        Click(dialog.CheckBox(id));
    }
    for (int id : {CSoundSettingsDlg::kCoilLevel, CSoundSettingsDlg::kSupplyLevel, CSoundSettingsDlg::kAmbientLevel}) {
        // One step down by key is a user's scroll, which is what the live preview reacts to.
        QTest::keyClick(dialog.Slider(id), Qt::Key_Left);
    }
    EXPECT_FALSE(AnyLoopPlaying());
    // The slots' flags could be right while something still sounds, so the device's output is
    // checked too.
    EXPECT_EQ(Loudness(), 0);
}

TEST_F(SoundDialogTest, WhileAMachineRunsTheLoopsFollowTheControls) {
    g_appSettings.ambientSound = 1;
    CSoundSettingsDlg dialog(nullptr, m_player);
    // Tells the dialog that loops may be heard. This call is what sets the test apart from the one
    // before it.
    dialog.SetMachineRunning(true);
    dialog.show();
    // A click on a box that has nothing to do with the loops previews them all.
    Click(dialog.CheckBox(CSoundSettingsDlg::kGameSounds));
    for (int slot : {sound::kSlotCoilNoise, sound::kSlotSupplyNoise, sound::kSlotAmbient}) {
        EXPECT_TRUE(m_player.IsPlaying(slot)) << slot;
    }
    // The coil loop starts at the level of its setting, the default 208.
    EXPECT_EQ(m_player.Slot(sound::kSlotCoilNoise).volume, 208);
    EXPECT_GT(Loudness(), 0);

    // Home takes the slider to 128, and the playing loop's volume changes without being restarted
    // by the test and without OK.
    QTest::keyClick(dialog.Slider(CSoundSettingsDlg::kCoilLevel), Qt::Key_Home);
    EXPECT_EQ(m_player.Slot(sound::kSlotCoilNoise).volume, 128);
    // One step down from the default of 255.
    QTest::keyClick(dialog.Slider(CSoundSettingsDlg::kAmbientLevel), Qt::Key_Left);
    EXPECT_EQ(m_player.Slot(sound::kSlotAmbient).volume, 254);

    // Switching one box off stops that loop and leaves the others playing.
    Click(dialog.CheckBox(CSoundSettingsDlg::kAmbientSound));
    EXPECT_FALSE(m_player.IsPlaying(sound::kSlotAmbient));
    EXPECT_TRUE(m_player.IsPlaying(sound::kSlotCoilNoise));
    Click(dialog.CheckBox(CSoundSettingsDlg::kCoilNoise));
    Click(dialog.CheckBox(CSoundSettingsDlg::kSupplyNoise));
    EXPECT_FALSE(AnyLoopPlaying());
    Loudness();  // the block the mixer had begun
    // The second block must be silent: by then nothing of the stopped loops may be left in the
    // mixer.
    EXPECT_EQ(Loudness(), 0);
}

TEST_F(SoundDialogTest, TouchingTheRateSliderAsksForAReload) {
    {
        // Accepting a dialog whose rate slider was not moved must raise no alert; this is the
        // counterpart to the rest of the test.
        CSoundSettingsDlg untouched(nullptr, m_player);
        untouched.accept();
        EXPECT_TRUE(m_alerts.Texts().empty());
    }
    CSoundSettingsDlg dialog(nullptr, m_player);
    dialog.show();
    QSlider* rate = dialog.Slider(CSoundSettingsDlg::kSampleRate);
    // The keys move the slider as a user would. setValue would not do, since a change made by the
    // program does not count as a touch.
    QTest::keyClick(rate, Qt::Key_Down);  // to 22050 Hz, at the bottom
    EXPECT_EQ(rate->value(), 1);
    QTest::keyClick(rate, Qt::Key_Up);  // and back
    EXPECT_EQ(rate->value(), 0);
    // The touch is remembered although the slider is back where it was.
    EXPECT_TRUE(dialog.RateTouched());
    dialog.accept();
    // The alert follows the touch and not the value: the rate ends at 0 and the reload is still
    // asked for, once.
    EXPECT_EQ(m_alerts.Texts(),
              std::vector<std::string>{"The emulator must be reloaded for\nsample rate changes to take effect."});
    EXPECT_EQ(g_appSettings.sampleRate22k, 0);
}

// ---- Vadoda! settings ------------------------------------------------------------

TEST_F(SettingsDialogTest, VadodaDialogOkStoresAndCancelLeavesTheSettings) {
    // Values away from both ends of the sliders (0 to 10 and 0 to 2), so a slider that was not
    // filled from the settings would show.
    g_appSettings.trippySpeed = 3;
    g_appSettings.trippyDirection = 1;
    {
        CTrippySettingsDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), "Vadoda! Mode Settings");
        EXPECT_EQ(dialog.SpeedSlider()->value(), 3);
        EXPECT_EQ(dialog.SpeedSlider()->maximum(), 10);
        EXPECT_EQ(dialog.SpeedSlider()->orientation(), Qt::Horizontal);
        EXPECT_EQ(dialog.DirectionSlider()->value(), 1);
        EXPECT_EQ(dialog.DirectionSlider()->maximum(), 2);
        EXPECT_EQ(dialog.DirectionSlider()->orientation(), Qt::Vertical);
        // Both sliders are moved off the stored 3 and 1 before the dialog is rejected, so anything
        // that Cancel stored would be seen below.
        dialog.SpeedSlider()->setValue(0);
        dialog.DirectionSlider()->setValue(2);
        dialog.reject();
    }
    EXPECT_EQ(g_appSettings.trippySpeed, 3);
    EXPECT_EQ(g_appSettings.trippyDirection, 1);
    // Opened on the settings that Cancel left alone. OK then stores one slider at its upper and
    // one at its lower end, so the limits themselves are accepted.
    CTrippySettingsDlg dialog;
    dialog.SpeedSlider()->setValue(10);
    dialog.DirectionSlider()->setValue(0);
    dialog.accept();
    EXPECT_EQ(g_appSettings.trippySpeed, 10);
    EXPECT_EQ(g_appSettings.trippyDirection, 0);
}

}  // namespace
