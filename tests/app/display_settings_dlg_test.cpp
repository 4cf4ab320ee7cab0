// The display settings dialog on the offscreen platform: real buttons
// pressed and released with QTest, the repeat timer's own signal fired by
// hand (no test waits for time), and Cancel through the machine's operation
// with the real host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/machine_dialog_host.h"
#include "drivers/registry.h"
#include "machine/machine.h"
#include "box_answerer.h"
#include "qt_app.h"

namespace {

namespace fs = std::filesystem;

using testing_qt::CloseWhateverIsOpen;
using namespace dialogs;

// Index handed to CreateMachine; the fixture starts every test with this machine.
constexpr int kAsteroids = 1;
constexpr int kTempest = 5;
// Control ids.
constexpr int kCentreUp = 1255, kCentreRight = 1256, kCentreDown = 1257, kCentreLeft = 1258;
// The names give the arrow's direction, not growth: size up makes the picture lower and size down
// makes it taller, so 0.95 becomes 0.949 or 0.951.
constexpr int kSizeUp = 1259, kSizeRight = 1260, kSizeDown = 1261, kSizeLeft = 1262;

// The dialog writes straight into the CMachine it is given, so the tests press buttons and then
// read the machine's public fields. The directory name holds the process id but no test counter,
// so tests in one process reuse the same path, and TearDown has to empty it.
class DisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_qt::App();
        m_dir = fs::temp_directory_path() / ("lumenfold-display-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // Set before the machine is created, so that its configuration file lands under the
        // temporary directory, where the Cancel and OK tests look for it.
        core::SetProgramDirectory(m_dir.string());
        m_machine = CreateMachine(kAsteroids);
        ASSERT_NE(m_machine, nullptr);
        // The order is width, height, horizontal offset, vertical offset, aspect lock. The lock of
        // 2 differs from the values the tests choose, so a change or a restore shows.
        m_machine->SetDisplayBlock(DisplayBlock{0.95f, 0.95f, 0, 0, 2});
        ClearRequests();
    }
    void TearDown() override {
        SetMachineDialogHost(nullptr);
        // The index has to be the one this machine was created with, which is why m_index is kept
        // beside the pointer.
        DestroyMachine(m_index, m_machine);
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // Swaps the machine in mid-test. The old one is destroyed under its old index before m_index
    // changes. No display block is set here, so the caller supplies its own.
    void UseMachine(int index) {
        DestroyMachine(m_index, m_machine);
        m_index = index;
        m_machine = CreateMachine(index);
        ClearRequests();
    }
    void ClearRequests() {
        m_machine->m_redrawRequest = 0;
        m_machine->m_geometryRequest = 0;
    }
    // A request left from an earlier step would satisfy this too, so a test that wants to credit
    // one particular action calls ClearRequests just before it.
    bool BothRequests() const { return m_machine->m_redrawRequest == 1 && m_machine->m_geometryRequest == 1; }

    static void Click(CDisplaySettingsDlg& dialog, int id) {
        QTest::mouseClick(dialog.ArrowButton(id), Qt::LeftButton);
    }
    // The repeat timer firing, as it would after its interval.
    static void FireRepeat(CDisplaySettingsDlg& dialog) {
        // The signal is invoked by name because timeout is private to QTimer, and the const_cast
        // is needed because the dialog hands out a const timer. The direct connection runs the
        // dialog's slot before this returns. Emitting the signal neither starts nor stops the
        // timer, so a later change in isActive or interval is the dialog's doing.
        QMetaObject::invokeMethod(const_cast<QTimer*>(&dialog.RepeatTimer()), "timeout", Qt::DirectConnection);
    }

    fs::path m_dir;
    int m_index = kAsteroids;
    CMachine* m_machine = nullptr;
};

TEST_F(DisplaySettingsTest, OpensWithTheMachinesTitleLockAndPictures) {
    // Set before the dialog is built and different from the fixture's 2, so a slider value of 1
    // must have been read from the machine.
    m_machine->m_aspectLock = 1;
    CDisplaySettingsDlg dialog(*m_machine);
    EXPECT_EQ(dialog.windowTitle(), "Asteroids Display Settings");
    EXPECT_EQ(dialog.AspectSlider()->minimum(), 0);
    EXPECT_EQ(dialog.AspectSlider()->maximum(), 2);
    EXPECT_EQ(dialog.AspectSlider()->value(), 1);
    EXPECT_FALSE(dialog.RepeatTimer().isActive());
    // Top and bottom arrows of both groups share their picture; each has it
    // at device pixel ratio 1 and 2.
    const std::pair<int, int> pictures[] = {{kCentreUp, 328}, {kSizeUp, 328},       {kCentreDown, 327},
                                            {kSizeDown, 327}, {kCentreLeft, 329},   {kSizeLeft, 329},
                                            {kCentreRight, 330}, {kSizeRight, 330}};
    for (const auto& [id, picture] : pictures) {
        SCOPED_TRACE(id);
        const QIcon icon = dialog.ArrowButton(id)->icon();
        EXPECT_EQ(icon.availableSizes(), ButtonIcon(picture).availableSizes());
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        // A 16 x 16 request at ratio 2 needs 32 device pixels a side, so it must give the same
        // image as the 32 x 32 picture, not an enlarged small one.
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).toImage(), ButtonIcon(picture).pixmap(QSize(32, 32)).toImage());
    }
    EXPECT_EQ(m_machine->m_redrawRequest, 0);  // opening changes nothing
}

TEST_F(DisplaySettingsTest, EachArrowStepsItsFieldOnceAndSetsBothRequests) {
    struct Case {
        int id;
        int offsetX, offsetY;
        float sizeX, sizeY;
    };
    // Offsets grow to the right and downwards, so up is -1. Each row moves one field and repeats
    // the starting values for the other three, which catches an arrow wired to the wrong field.
    const Case cases[] = {
        {kCentreUp, 0, -1, 0.95f, 0.95f},           {kCentreRight, 1, 0, 0.95f, 0.95f},
        {kCentreDown, 0, 1, 0.95f, 0.95f},          {kCentreLeft, -1, 0, 0.95f, 0.95f},
        {kSizeUp, 0, 0, 0.95f, 0.95f - 0.001f},     {kSizeRight, 0, 0, 0.95f + 0.001f, 0.95f},
        {kSizeDown, 0, 0, 0.95f, 0.95f + 0.001f},   {kSizeLeft, 0, 0, 0.95f - 0.001f, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Every case starts from the same block with a new dialog, so neither steps nor a running
        // timer carry over from the case before.
        m_machine->SetDisplayBlock(DisplayBlock{0.95f, 0.95f, 0, 0, 2});
        ClearRequests();
        CDisplaySettingsDlg dialog(*m_machine);
        Click(dialog, c.id);
        EXPECT_EQ(m_machine->m_offsetX, c.offsetX);
        EXPECT_EQ(m_machine->m_offsetY, c.offsetY);
        EXPECT_FLOAT_EQ(m_machine->m_sizeX, c.sizeX);
        EXPECT_FLOAT_EQ(m_machine->m_sizeY, c.sizeY);
        EXPECT_TRUE(BothRequests());
        // The click starts the one-second timer.
        EXPECT_TRUE(dialog.RepeatTimer().isActive());
        EXPECT_EQ(dialog.RepeatTimer().interval(), 1000);
    }
}

TEST_F(DisplaySettingsTest, StepsStopAtTheLimits) {
    struct Case {
        DisplayBlock start;
        int id;
        DisplayBlock expected;
    };
    // Offsets run from -1024 to 1024 and from -768 to 768, sizes from 0.001 to 5, ends included:
    // 1023 still steps to 1024, and 1024 stays. The last row starts less than a step from the end:
    // 4.9995 + 0.001 would be 5.0005 and is cut to 5.
    const Case cases[] = {
        {{1.0f, 1.0f, 1024, 0, 2}, kCentreRight, {1.0f, 1.0f, 1024, 0, 2}},
        {{1.0f, 1.0f, 1023, 0, 2}, kCentreRight, {1.0f, 1.0f, 1024, 0, 2}},
        {{1.0f, 1.0f, 0, 768, 2}, kCentreDown, {1.0f, 1.0f, 0, 768, 2}},
        {{1.0f, 1.0f, -1024, 0, 2}, kCentreLeft, {1.0f, 1.0f, -1024, 0, 2}},
        {{1.0f, 1.0f, 0, -768, 2}, kCentreUp, {1.0f, 1.0f, 0, -768, 2}},
        {{0.001f, 1.0f, 0, 0, 2}, kSizeLeft, {0.001f, 1.0f, 0, 0, 2}},
        {{5.0f, 1.0f, 0, 0, 2}, kSizeRight, {5.0f, 1.0f, 0, 0, 2}},
        {{1.0f, 0.001f, 0, 0, 2}, kSizeUp, {1.0f, 0.001f, 0, 0, 2}},
        {{1.0f, 5.0f, 0, 0, 2}, kSizeDown, {1.0f, 5.0f, 0, 0, 2}},
        {{1.0f, 4.9995f, 0, 0, 2}, kSizeDown, {1.0f, 5.0f, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        m_machine->SetDisplayBlock(c.start);
        CDisplaySettingsDlg dialog(*m_machine);
        Click(dialog, c.id);
        EXPECT_EQ(m_machine->m_offsetX, c.expected.offsetX);
        EXPECT_EQ(m_machine->m_offsetY, c.expected.offsetY);
        // Compared exactly, because a clamped size must be the limit itself and not a value close
        // to it.
        EXPECT_EQ(m_machine->m_sizeX, c.expected.sizeX);
        EXPECT_EQ(m_machine->m_sizeY, c.expected.sizeY);
    }
}

TEST_F(DisplaySettingsTest, HoldingWithoutAClickFirstStepsOnceOnRelease) {
    CDisplaySettingsDlg dialog(*m_machine);
    QPushButton* right = dialog.ArrowButton(kCentreRight);
    QTest::mousePress(right, Qt::LeftButton);
    EXPECT_TRUE(right->isDown());
    EXPECT_EQ(m_machine->m_offsetX, 0);
    EXPECT_FALSE(dialog.RepeatTimer().isActive());  // nothing will repeat
    QTest::mouseRelease(right, Qt::LeftButton);
    // The step belongs to the click, which Qt emits on release; the press alone left the offset at
    // 0.
    EXPECT_EQ(m_machine->m_offsetX, 1);
    // A second later nothing is held: no further step, and the timer stops.
    FireRepeat(dialog);
    EXPECT_EQ(m_machine->m_offsetX, 1);
    EXPECT_FALSE(dialog.RepeatTimer().isActive());
}

TEST_F(DisplaySettingsTest, HoldingWithinASecondAfterAClickRepeatsUntilReleased) {
    // The height traces the whole sequence: 0.951 after the click, 0.952 after the first repeat,
    // 0.960 after eight more, and 0.961 after the release.
    CDisplaySettingsDlg dialog(*m_machine);
    QPushButton* sizeDown = dialog.ArrowButton(kSizeDown);
    QTest::mouseClick(sizeDown, Qt::LeftButton);
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.951f);
    QTest::mousePress(sizeDown, Qt::LeftButton);
    ClearRequests();
    FireRepeat(dialog);  // the first second is over, the arrow is held
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.952f);
    EXPECT_TRUE(BothRequests());
    EXPECT_TRUE(dialog.RepeatTimer().isActive());
    EXPECT_EQ(dialog.RepeatTimer().interval(), 10);  // from now on at the timer's shortest pace
    for (int i = 0; i < 8; ++i) FireRepeat(dialog);
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.960f);
    // Letting go is a click of its own; after it nothing repeats.
    QTest::mouseRelease(sizeDown, Qt::LeftButton);
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.961f);
    EXPECT_EQ(dialog.RepeatTimer().interval(), 1000);
    FireRepeat(dialog);
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.961f);
    EXPECT_FALSE(dialog.RepeatTimer().isActive());
    EXPECT_FLOAT_EQ(m_machine->m_sizeX, 0.95f);
}

TEST_F(DisplaySettingsTest, TheRepeatStepsEveryHeldArrow) {
    CDisplaySettingsDlg dialog(*m_machine);
    Click(dialog, kCentreLeft);
    // setDown marks a button as held without emitting a click, which lets two arrows be down
    // together; one mouse could not do that.
    dialog.ArrowButton(kCentreLeft)->setDown(true);
    dialog.ArrowButton(kSizeRight)->setDown(true);
    FireRepeat(dialog);
    // One step came from the click and one from the repeat, while the width below moved by the
    // repeat alone.
    EXPECT_EQ(m_machine->m_offsetX, -2);
    EXPECT_FLOAT_EQ(m_machine->m_sizeX, 0.951f);
    EXPECT_EQ(m_machine->m_offsetY, 0);
    EXPECT_FLOAT_EQ(m_machine->m_sizeY, 0.95f);
}

TEST_F(DisplaySettingsTest, TheTrackbarStoresTheLockAtOnce) {
    CDisplaySettingsDlg dialog(*m_machine);
    dialog.AspectSlider()->setValue(0);
    EXPECT_EQ(m_machine->m_aspectLock, 0);
    dialog.AspectSlider()->setValue(1);
    EXPECT_EQ(m_machine->m_aspectLock, 1);
    // The top position is 0, as the labels read from top to bottom.
    dialog.show();
    // Down raises the value from 1 to 2; a vertical slider with Qt's default appearance would
    // lower it.
    QTest::keyClick(dialog.AspectSlider(), Qt::Key_Down);
    EXPECT_EQ(m_machine->m_aspectLock, 2);
}

TEST_F(DisplaySettingsTest, DefaultsOnTempestLeaveTheLock) {
    UseMachine(kTempest);
    // Sizes and offsets all differ from the defaults expected below, so each must really be
    // written, while the lock of 1 must survive.
    m_machine->SetDisplayBlock(DisplayBlock{2.0f, 3.0f, 40, 50, 1});
    CDisplaySettingsDlg dialog(*m_machine);
    EXPECT_EQ(dialog.windowTitle(), "Tempest Display Settings");
    QTest::mouseClick(dialog.DefaultsButton(), Qt::LeftButton);
    EXPECT_EQ(m_machine->m_sizeX, 1.0f);
    EXPECT_EQ(m_machine->m_sizeY, 0.8f);
    EXPECT_EQ(m_machine->m_offsetX, 0);
    EXPECT_EQ(m_machine->m_offsetY, -27);
    EXPECT_EQ(m_machine->m_aspectLock, 1);
    EXPECT_EQ(dialog.AspectSlider()->value(), 1);
    EXPECT_TRUE(BothRequests());
}

// Runs the machine's operation with the real host; `user` acts on the
// dialog once it is open and ends it.
void RunDisplayOperation(CMachine& machine, const std::function<void(CDisplaySettingsDlg&)>& user) {
    dialogs::CQtMachineDialogHost host(nullptr);
    SetMachineDialogHost(&host);
    bool acted = false;
    // Queued before the operation starts, because DisplaySettingsDialog does not return until the
    // dialog closes; the zero timer fires inside that modal loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CDisplaySettingsDlg*>(QApplication::activeModalWidget());
        // If another window or none is active, closing it lets the modal loop end, and acted stays
        // false, so the test fails instead of hanging.
        if (!dialog) return CloseWhateverIsOpen();
        user(*dialog);
        acted = true;
    });
    machine.DisplaySettingsDialog();
    // The host is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetMachineDialogHost(nullptr);
    EXPECT_TRUE(acted);
}

TEST_F(DisplaySettingsTest, CancelPutsThePictureBackAndAsksForARedraw) {
    RunDisplayOperation(*m_machine, [&](CDisplaySettingsDlg& dialog) {
        for (int i = 0; i < 3; ++i) Click(dialog, kCentreRight);
        Click(dialog, kSizeUp);
        Click(dialog, kCentreDown);
        dialog.AspectSlider()->setValue(0);
        EXPECT_EQ(m_machine->m_offsetX, 3);
        EXPECT_EQ(m_machine->m_aspectLock, 0);
        // Drops the requests made by the clicks, so those checked after the operation come from
        // Cancel.
        ClearRequests();
        dialog.reject();
    });
    EXPECT_EQ(m_machine->m_offsetX, 0);
    EXPECT_EQ(m_machine->m_offsetY, 0);
    // Exact equality holds because the old values are put back; stepping 0.001 down and up again
    // could leave a rounding difference.
    EXPECT_EQ(m_machine->m_sizeX, 0.95f);
    EXPECT_EQ(m_machine->m_sizeY, 0.95f);
    EXPECT_EQ(m_machine->m_aspectLock, 2);
    EXPECT_TRUE(BothRequests());
    // The configuration is saved after Cancel too.
    EXPECT_TRUE(fs::exists(m_dir / "Configuration" / "Asteroids.cfg"));
}

TEST_F(DisplaySettingsTest, OkKeepsTheChanges) {
    RunDisplayOperation(*m_machine, [&](CDisplaySettingsDlg& dialog) {
        Click(dialog, kCentreLeft);
        Click(dialog, kSizeRight);
        dialog.accept();
    });
    EXPECT_EQ(m_machine->m_offsetX, -1);
    EXPECT_FLOAT_EQ(m_machine->m_sizeX, 0.951f);
    EXPECT_EQ(fs::file_size(m_dir / "Configuration" / "Asteroids.cfg"), 304u);
}

}  // namespace
