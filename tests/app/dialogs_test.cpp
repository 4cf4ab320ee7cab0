/*
 * Checks the stats, splash and machines dialogs on real widgets, without a user: the tests call
 * the dialogs' own click and refresh methods or send key events, then read back texts, selection
 * and result. A Qt application has to exist before any widget, so the tests that build one go
 * through testing_qt::App() first, the machines dialog's by way of their fixture. The settings and
 * the sample player are global to the process, so what a test leaves in them reaches the tests
 * that run after it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>

#include <zip.h>

#include <unistd.h>

#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/machines_dlg.h"
#include "dialogs/splash_dlg.h"
#include "dialogs/stats_dlg.h"
#include "drivers/registry.h"
#include "machine/machine.h"
#include "platform/audio_device.h"
#include "sound/sample_player.h"
#include "qt_app.h"

namespace {

using namespace dialogs;

// The text rounds to the nearest whole number while the bar drops the fraction, so 99.6 reads
// "100%" but stands at 99. Only the bar is limited to 0 to 100: 150.2 still reads "150%".
TEST(StatsDialog, SpeedTexts) {
    EXPECT_EQ(SpeedText(99.6f), "100%");
    EXPECT_EQ(SpeedBarPosition(99.6f), 99);
    EXPECT_EQ(SpeedText(0.0f), "0%");
    EXPECT_EQ(SpeedText(150.2f), "150%");
    EXPECT_EQ(SpeedBarPosition(150.2f), 100);
    EXPECT_EQ(SpeedBarPosition(-3.0f), 0);
}

// The demo ROM set's Asteroids files, zipped under our own names, as the
// ROM path: the ROM information names the archive and the entry of each
// image, and says that no known set is among them.
TEST(MachinesDialog, RomInformationSaysWhatTheRomPathHolds) {
    testing_qt::App();
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    const std::filesystem::path archive = std::filesystem::temp_directory_path() / "lumenfold-dialog-demo.zip";
    // ZIP_CREATE opens an archive that already exists, and adding a name it already holds fails
    // without the overwrite flag, so a file left by an earlier run has to go first.
    std::filesystem::remove(archive);
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE, &error);
    ASSERT_NE(z, nullptr);
    for (const char* name : {"035127.02", "035145.02", "035144.02", "035143.02"}) {
        // zip_file_add returns the new entry's index, so 0 is a success and -1 the failure.
        ASSERT_GE(zip_file_add(z, name, zip_source_file(z, (demo / name).c_str(), 0, -1), 0), 0);
    }
    // libzip reads the source files and writes the archive only on closing, so this has to succeed
    // before the ROM path points at it.
    ASSERT_EQ(zip_close(z), 0);
    // Kept as a string of its own, because the next line overwrites the field this is read from.
    const std::string savedPath = core::g_appSettings.romPath.data();
    core::CopyToField(core::g_appSettings.romPath, archive.c_str());
    const std::string text = CMachinesDlg::RomInformationText(1);
    core::CopyToField(core::g_appSettings.romPath, savedPath.c_str());
    std::filesystem::remove(archive);
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("ROM image files required for \"Asteroids\"\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("035143.02\r\n\r\nIn " + archive.string() + ":\r\nNo known set\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"035145.02\" from lumenfold-dialog-demo.zip: 035145.02: unknown dump\r\n"),
              std::string::npos)
        << text;
}

TEST(StatsDialog, ShowsWhatWasFoundOfTheRomSetUnderTheChecksums) {
    testing_qt::App();
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("lumenfold-stats-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    core::SetProgramDirectory(home.string());
    // The defaults come first so that the sound and ROM path set after them stand.
    core::g_appSettings.SetDefaults();
    core::g_appSettings.soundOn = 0;
    core::CopyToField(core::g_appSettings.romPath, (std::string(LUMENFOLD_BINARY_DIR) + "/home/DemoRoms/").c_str());
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    // Init runs only after the ROM path is set, since the text checked below reports on the files
    // found there.
    ASSERT_EQ(machine->Init(), 1);
    {
        // The inner scope ends the dialog before DestroyMachine takes away the machine it was
        // given.
        CStatsDlg dialog(machine);
        const QString text = dialog.ChecksumText();
        EXPECT_TRUE(text.startsWith("Device \"035127.02\"  =  ")) << text.toStdString();
        // Only the form of the checksum is checked, eight upper-case hex digits, not its value.
        EXPECT_TRUE(text.contains(QRegularExpression("Device \"035143.02\"  =  [0-9A-F]{8}\n\nNo known set\n"
                                                     "\"035127.02\" from 035127.02: unknown dump\n")))
            << text.toStdString();
    }
    DestroyMachine(1, machine);
    std::error_code error;
    // The overload with an error code does not throw, so a failed removal cannot fail the test.
    std::filesystem::remove_all(home, error);
}

TEST(StatsDialog, WithoutAMachine) {
    testing_qt::App();
    CStatsDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Lumenfold Stats");
    EXPECT_EQ(dialog.ChecksumText(), "none loaded");
    EXPECT_EQ(dialog.FramesText(), "0");
    // The idle text has a decimal that SpeedText does not produce (it gives "0%" for zero), so
    // seeing it again after Refresh shows that nothing was rewritten.
    EXPECT_EQ(dialog.SpeedShown(), "0.0%");
    EXPECT_FALSE(dialog.TimerRunning());
    dialog.Refresh();  // never changes
    EXPECT_EQ(dialog.SpeedShown(), "0.0%");
}

TEST(StatsDialog, WithAMachineEverySecond) {
    testing_qt::App();
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    // The figures are written straight into the machine, which is never initialised or run here.
    machine->m_fps = 59;
    machine->m_speedPercent = 99.6f;
    {
        CStatsDlg dialog(machine);
        EXPECT_TRUE(dialog.TimerRunning());
        // Until the first tick the resource's texts stay.
        EXPECT_EQ(dialog.FramesText(), "0");
        EXPECT_EQ(dialog.SpeedShown(), "0%");
        EXPECT_EQ(dialog.ChecksumText(), "none loaded");
        // Called by hand so that the test need not wait for the timer. The 99.6 set above then
        // shows both roundings, 100% as text and 99 on the bar.
        dialog.Refresh();
        EXPECT_EQ(dialog.FramesText(), "59");
        EXPECT_EQ(dialog.SpeedShown(), "100%");
        EXPECT_EQ(dialog.BarPosition(), 99);
    }
    DestroyMachine(1, machine);
}

TEST(SplashDialog, PictureTimerAndKeys) {
    // Selects SDL's dummy audio driver, so the test needs no sound hardware; it has to be set
    // before SDL opens its audio.
    qputenv("SDL_AUDIODRIVER", "dummy");
    testing_qt::App();
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        CSplashDlg splash;
        ASSERT_FALSE(splash.Picture().isNull());
        EXPECT_EQ(splash.Picture().size(), QSize(620, 321));
        EXPECT_EQ(splash.size(), QSize(620, 321));
        EXPECT_TRUE(splash.CloseTimer().isActive());
        EXPECT_EQ(splash.CloseTimer().interval(), 7010);
        EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        splash.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the checks below need no event loop.
        // Closing must also stop the timer, which would otherwise still fire for a splash already
        // gone.
        QApplication::sendEvent(&splash, &press);
        EXPECT_FALSE(splash.isVisible());
        EXPECT_FALSE(splash.CloseTimer().isActive());
    }
}

TEST(SplashDialog, ClosesByItselfWhenTheTimerRunsOut) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    testing_qt::App();
    CSplashDlg splash;
    splash.show();
    // The timer's own signal, as it fires after 7010 ms.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&splash.CloseTimer()), "timeout",
                              Qt::DirectConnection);
    // The direct connection runs the timer's slots before invokeMethod returns, so the splash is
    // already closed here without any waiting. Running out of time counts as OK, not as Cancel.
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST(SplashDialog, PlaysItsSoundThroughTheSamplePlayerAndStopsItOnClosing) {
    testing_qt::App();
    const int soundOn = core::g_appSettings.soundOn;
    core::g_appSettings.soundOn = 1;
    // The player needs its device before the splash is built, because the sound is expected to be
    // playing as soon as the constructor returns.
    sound::g_samplePlayer.Create(std::make_unique<platform::CHeadlessAudioDevice>());
    {
        CSplashDlg splash;
        EXPECT_TRUE(splash.SoundStarted());
        EXPECT_TRUE(sound::g_samplePlayer.IsPlaying(sound::kSlotSplash));
        // As recorded: 8-bit stereo at 11025 Hz, whatever the sample rate setting.
        const auto slot = sound::g_samplePlayer.Slot(sound::kSlotSplash);
        EXPECT_EQ(slot.bufferChannels, 2);
        EXPECT_EQ(slot.bufferRate, 11025);
        // At one byte a sample, two channels and 11025 Hz, a second takes 22050 bytes, so the
        // buffer must hold more than one second.
        EXPECT_GT(slot.bufferBytes, 11025 * 2);
        splash.show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&splash, &press);
        EXPECT_FALSE(sound::g_samplePlayer.IsPlaying(sound::kSlotSplash)) << "stopped as the splash closed";
    }
    sound::g_samplePlayer.ReleaseAll();
    core::g_appSettings.soundOn = soundOn;
}

// Skipping in SetUp keeps the test body from running, so a build without the pictures reports
// these tests as skipped and not as failed.
class MachinesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_qt::App();
        if (BitmapResource(289).isNull() || BitmapResource(288).isNull()) {
            GTEST_SKIP() << "the program carries no machine pictures (bitmaps 289 and 288)";
        }
    }
};

TEST_F(MachinesDialogTest, SelectionRules) {
    CMachinesDlg dialog;
    // The size is fixed because the clicks below go by position: the pictures must be laid out,
    // and the bottom right corner of the list must stay empty.
    dialog.resize(500, 520);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Lumenfold Machines");
    ASSERT_EQ(dialog.List()->count(), 6);
    // The rows follow the registry's order, so a row number can be used as a machine index.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dialog.List()->item(i)->text(), GetMachineName(i));
    EXPECT_EQ(dialog.SelectedIndex(), -1);
    EXPECT_FALSE(dialog.RomInfoButton()->isEnabled());
    EXPECT_FALSE(dialog.GameInfoButton()->isEnabled());
    EXPECT_FALSE(dialog.SwitchInfoButton()->isEnabled());
    EXPECT_EQ(dialog.RomInfoButton()->toolTip(), "Show machine ROM information");
    EXPECT_EQ(dialog.SwitchInfoButton()->toolTip(), "Show machine switch settings information");
    EXPECT_EQ(dialog.MakerText(), "Manufacturer : ");
    EXPECT_EQ(dialog.NameText(), "Machine : ");
    EXPECT_EQ(dialog.YearText(), "Circa : ");
    EXPECT_FALSE(dialog.StaticsEnabled());
    // Information takes 0 for the ROM, 1 for the game and 2 for the switch settings; without a
    // selection its text is empty.
    EXPECT_TRUE(dialog.Information(0).text.isEmpty());

    // visualItemRect answers in the viewport's coordinates, the same ones used for the empty
    // corner further down.
    const QRect tempest = dialog.List()->visualItemRect(dialog.List()->item(5));
    dialog.ClickAt(tempest.center());
    EXPECT_EQ(dialog.SelectedIndex(), 5);
    EXPECT_TRUE(dialog.RomInfoButton()->isEnabled());
    EXPECT_EQ(dialog.MakerText(), "Manufacturer : Atari");
    EXPECT_EQ(dialog.NameText(), "Machine : Tempest");
    EXPECT_EQ(dialog.YearText(), "Circa : 1981");
    EXPECT_TRUE(dialog.StaticsEnabled());
    EXPECT_EQ(dialog.Information(0).title, "ROM Information");
    EXPECT_TRUE(dialog.Information(0).text.startsWith("ROM image files required for \"Tempest\""));
    EXPECT_EQ(dialog.Information(1).title, "Game Information");
    EXPECT_TRUE(dialog.Information(1).text.startsWith("Game Information for Tempest"));
    EXPECT_EQ(dialog.Information(2).title, "Switch Settings Information");

    // Empty space keeps the selection and its texts.
    dialog.ClickAt(QPoint(dialog.List()->viewport()->width() - 2,
                          dialog.List()->viewport()->height() - 2));
    EXPECT_EQ(dialog.SelectedIndex(), 5);
    EXPECT_EQ(dialog.NameText(), "Machine : Tempest");

    // A double click on another picture chooses it and closes with OK.
    const QRect asteroids = dialog.List()->visualItemRect(dialog.List()->item(1));
    dialog.DoubleClickAt(asteroids.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The selection moves from 5 to 1, so the double click selects by itself and needs no single
    // click before it.
    EXPECT_EQ(dialog.SelectedIndex(), 1);
}

// The keyboard: the arrow keys select as a click does, Enter loads the
// machine highlighted.
TEST_F(MachinesDialogTest, ArrowKeysSelectAndEnterLoads) {
    CMachinesDlg dialog;
    dialog.resize(500, 520);
    dialog.show();
    dialog.activateWindow();
    dialog.List()->setFocus();
    // Lets the pending focus and activation events arrive, so the check below sees their effect.
    QApplication::processEvents();
    EXPECT_EQ(dialog.SelectedIndex(), -1);  // the focus alone chooses nothing
    EXPECT_FALSE(dialog.StaticsEnabled());
    // Keys go straight to the list, so the test does not depend on which window the desktop has
    // made active.
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog.List(), &event);
    };
    // No machine has index -1, so the first key must already select something.
    int previous = -1;
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_End}) {
        SCOPED_TRACE(key);
        press(key);
        const QListWidgetItem* current = dialog.List()->currentItem();
        // These two stop the test on failure, because the item is dereferenced next and its index
        // only means something if it is selected.
        ASSERT_NE(current, nullptr);
        ASSERT_TRUE(current->isSelected());
        const int index = current->data(Qt::UserRole).toInt();
        // Compared with the key before only: each key in the list has to move the selection, but
        // it may return to an earlier picture.
        EXPECT_NE(index, previous);
        EXPECT_EQ(dialog.SelectedIndex(), index);
        EXPECT_EQ(dialog.NameText(), QString("Machine : ") + GetMachineName(index));
        EXPECT_EQ(dialog.MakerText(), QString("Manufacturer : ") + GetMachineMaker(index));
        EXPECT_EQ(dialog.YearText(), QString("Circa : ") + GetMachineYear(index));
        EXPECT_TRUE(dialog.StaticsEnabled());
        EXPECT_TRUE(dialog.GameInfoButton()->isEnabled());
        EXPECT_EQ(dialog.Information(1).text.isEmpty(), false);
        previous = index;
    }
    EXPECT_EQ(dialog.SelectedIndex(), 5);  // End: the last picture, Tempest
    press(Qt::Key_Up);
    // Where Up lands depends on how many pictures fit in a row, so the index is read here and not
    // fixed.
    const int highlighted = dialog.SelectedIndex();
    press(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.SelectedIndex(), highlighted);
    // Without this, a selection lost before Enter would pass the comparison above as -1 against
    // -1.
    EXPECT_NE(highlighted, -1);
}

TEST_F(MachinesDialogTest, DoubleClickOnNothingReturnsOkWithMinusOne) {
    CMachinesDlg dialog;
    dialog.resize(500, 520);
    dialog.show();
    dialog.DoubleClickAt(QPoint(dialog.List()->viewport()->width() - 2,
                                dialog.List()->viewport()->height() - 2));
    // Accepted alone does not mean that a machine was chosen: a caller has to test the index for
    // -1 before using it.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedIndex(), -1);
}

}  // namespace
