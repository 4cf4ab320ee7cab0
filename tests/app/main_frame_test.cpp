/*
 * Drives a real main frame with commands, timer ticks and synthetic events, then checks what comes
 * out: menu states, the machine's request fields, the global settings, the window geometry and
 * files in the test's folder. Settings that matter at start-up are put in place before MakeFrame,
 * ShowAndSettle follows, and a machine is loaded before Machine() is used. A run goes on in a
 * thread of its own, so its effects are polled with WaitUntil, while the frame's own answers can
 * be read straight after OnCommand or a Pump.
 */
#include "frame_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "app/frame_geometry.h"
#include "dialogs/color_palette_dlg.h"
#include "dialogs/display_settings_dlg.h"
#include "machine/dialog_host.h"
#include "platform/qt/surface_widget.h"

namespace frame_testing {
namespace {

// Registry index, handed to LoadMachine and compared with MachineIndex().
constexpr int kAsteroids = 1;

// The five values that tell the machine states apart; ExpectState works out the other items from
// them.
struct MenuState {
    bool run, stop, pause, pauseChecked, reset;
};

// Checks the menu bar and the context menu alike, since each has its own items and an update that
// reaches only one of them would otherwise go unseen.
void ExpectState(const CFrameMenus& menus, const MenuState& state) {
    for (Which which : {Which::Main, Which::Context}) {
        EXPECT_EQ(menus.IsEnabled(which, cmd::kRun), state.run);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kStop), state.stop);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kPause), state.pause);
        EXPECT_EQ(menus.IsChecked(which, cmd::kPause), state.pauseChecked);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kReset), state.reset);
        // The machine's own settings while a machine is loaded (running or not).
        const bool loaded = state.run || state.stop;
        // Run is enabled for a stopped machine and Stop for a running one, so either of them means
        // that a machine is loaded. With both false, there is none, and these three items are
        // gray.
        EXPECT_EQ(menus.IsEnabled(which, cmd::kSettingsMachine), loaded);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kSettingsDisplay), loaded);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kColorPalette), loaded);
        // The program-wide settings can be changed in every state.
        for (int id : {cmd::kSettingsEmulator, cmd::kSettingsSound, cmd::kVadodaSettings}) {
            EXPECT_TRUE(menus.IsEnabled(which, id));
        }
        // Gray in each state checked here, although the commands work when sent directly, as the
        // save and restore test does.
        for (int id : {cmd::kRestoreGame, cmd::kSaveGame}) {
            EXPECT_FALSE(menus.IsEnabled(which, id));
        }
        // A demo is recorded from a running machine and played on a loaded one;
        // fast-forward is for a running one.
        EXPECT_EQ(menus.IsEnabled(which, cmd::kRecordDemo), state.stop);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kFastForward), state.stop);
        EXPECT_EQ(menus.IsEnabled(which, cmd::kPlayDemo), loaded);
    }
}

TEST_F(FrameTest, MenuStatesThroughEveryMachineState) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // No machine.
    ExpectState(frame.Menus(), {false, false, false, false, false});
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::Main);

    // Machines... with OK while nothing runs: loaded and stopped.
    frame.machinesAnswer = kAsteroids;
    // machinesAnswer stands in for the user's choice in the Machines dialog: an index is OK on
    // that machine, -1 is OK with nothing selected and -2 is Cancel.
    frame.OnCommand(cmd::kMachines);
    // The message has to allow for an empty list: Machine() can be null without any alert, and
    // front() of an empty vector is undefined.
    ASSERT_NE(frame.Machine(), nullptr) << (Alerts().empty() ? "" : Alerts().front());
    EXPECT_EQ(frame.MachineIndex(), kAsteroids);
    EXPECT_EQ(frame.windowTitle(), "Lumenfold");
    ExpectState(frame.Menus(), {true, false, false, false, false});

    frame.OnCommand(cmd::kRun);
    EXPECT_TRUE(frame.EmulationThreadExists());
    ExpectState(frame.Menus(), {false, true, true, false, true});

    frame.OnCommand(cmd::kPause);
    EXPECT_EQ(frame.Machine()->m_paused, 1);
    ExpectState(frame.Menus(), {false, true, true, true, true});
    // The item's text follows the pause state in place, and the accelerator after the tab stays
    // the same.
    EXPECT_EQ(frame.Menus().ShownText(Which::Main, cmd::kPause), "R&esume\tF4");

    frame.OnCommand(cmd::kPause);
    EXPECT_EQ(frame.Machine()->m_paused, 0);
    ExpectState(frame.Menus(), {false, true, true, false, true});
    EXPECT_EQ(frame.Menus().ShownText(Which::Main, cmd::kPause), "&Pause\tF4");

    frame.OnCommand(cmd::kStop);
    // Stop returns only after the thread has ended, so no wait is needed here.
    EXPECT_FALSE(frame.EmulationThreadExists());
    EXPECT_EQ(frame.Machine()->m_running, 0);
    ExpectState(frame.Menus(), {true, false, false, false, false});
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

// Walks through the answers of the Machines dialog, first with a running machine and then with a
// stopped one. The thread is the thing to watch: it has to exist afterwards exactly when it did
// before.
TEST_F(FrameTest, MachinesDialogRestartsOnlyWhatRan) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    frame.OnCommand(cmd::kRun);
    ASSERT_TRUE(frame.EmulationThreadExists());
    // OK on a new machine while one runs: the new one runs.
    frame.machinesAnswer = 0;
    frame.OnCommand(cmd::kMachines);
    ASSERT_NE(frame.Machine(), nullptr);
    EXPECT_EQ(frame.MachineIndex(), 0);
    EXPECT_TRUE(frame.EmulationThreadExists());
    // Cancel changes nothing.
    frame.machinesAnswer = -2;
    frame.OnCommand(cmd::kMachines);
    EXPECT_EQ(frame.MachineIndex(), 0);
    EXPECT_TRUE(frame.EmulationThreadExists());
    // OK with nothing selected loads nothing: the machine runs on.
    frame.machinesAnswer = -1;
    frame.OnCommand(cmd::kMachines);
    EXPECT_TRUE(frame.EmulationThreadExists());
    EXPECT_EQ(frame.MachineIndex(), 0);
    // A new machine while stopped stays stopped.
    frame.OnCommand(cmd::kStop);
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    EXPECT_FALSE(frame.EmulationThreadExists());
    EXPECT_EQ(frame.MachineIndex(), kAsteroids);
}

TEST_F(FrameTest, MissingRomsLeaveNoMachineAndRunExplains) {
    const fs::path empty = m_dir / "NoRoms";
    fs::create_directories(empty);
    // Points the loader at an empty folder, so the load below fails for want of files. The path is
    // handed over with a slash at its end.
    core::CopyToField(core::g_appSettings.romPath, (empty.string() + "/").c_str());
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    EXPECT_FALSE(frame.LoadMachine(kAsteroids));
    // A failed load leaves a consistent "no machine" state: a null pointer together with index -1.
    EXPECT_EQ(frame.Machine(), nullptr);
    EXPECT_EQ(frame.MachineIndex(), -1);
    EXPECT_FALSE(Alerts().empty());  // the ROM loader said why
    EXPECT_FALSE(Enabled(cmd::kRun));
    // Clears the loader's own messages, so the comparison below sees the one message of the Run
    // command alone.
    m_alerts.Clear();
    // OnCommand does not look at the gray state of the item, so the handler itself has to refuse
    // and explain.
    frame.OnCommand(cmd::kRun);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"ROM Images Not Loaded\n\nNot Running..."});
}

TEST_F(FrameTest, CommandsSetTheRequestFlags) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.OnCommand(cmd::kScreenCapture);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"There is nothing to capture."});
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    // Cleared first, so that the 1 checked below can only come from the command. The other request
    // flags in this test are treated in the same way.
    machine.m_resetRequest = 0;
    frame.OnCommand(cmd::kReset);
    EXPECT_EQ(machine.m_resetRequest, 1);
    // Not running: still nothing to capture.
    frame.OnCommand(cmd::kScreenCapture);
    // The alerts add up: one from the capture without a machine, and a second from the capture
    // with a machine that is not running.
    EXPECT_EQ(Alerts().size(), 2u);
    // Running (as the thread would mark it): capture and redraw are requested.
    machine.m_running = 1;
    machine.m_captureRequest = 0;
    machine.m_redrawRequest = 0;
    frame.OnCommand(cmd::kScreenCapture);
    EXPECT_EQ(machine.m_captureRequest, 1);
    // A capture also asks for a redraw.
    EXPECT_EQ(machine.m_redrawRequest, 1);
    machine.m_running = 0;
    // Pause sets the redraw and geometry requests.
    machine.m_redrawRequest = 0;
    machine.m_geometryRequest = 0;
    frame.OnCommand(cmd::kPause);
    EXPECT_EQ(machine.m_paused, 1);
    EXPECT_EQ(machine.m_redrawRequest, 1);
    EXPECT_EQ(machine.m_geometryRequest, 1);
    // Pause is a toggle, so sending it again leaves the machine unpaused.
    frame.OnCommand(cmd::kPause);
}

TEST_F(FrameTest, SaveAndRestoreDirectlyAndThroughTheThread) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    const fs::path ram = m_dir / "Saved Games" / "Asteroids.ram";
    const fs::path cpu = m_dir / "Saved Games" / "Asteroids.cpu";
    frame.OnCommand(cmd::kSaveGame);  // no thread: saved at once
    EXPECT_TRUE(fs::exists(ram));
    EXPECT_TRUE(fs::exists(cpu));
    // With the directly saved files gone, a file that turns up later must have been written by the
    // thread.
    fs::remove(ram);
    fs::remove(cpu);
    frame.OnCommand(cmd::kRun);
    ASSERT_TRUE(frame.EmulationThreadExists());
    // Once the loop runs (the start of a run forgets earlier requests).
    ASSERT_TRUE(WaitUntil([&] { return frame.Machine()->m_redrawRequest == 0 && frame.Machine()->m_geometryRequest == 0; }));
    frame.OnCommand(cmd::kSaveGame);  // the thread saves between two slices
    // Waits for both signs: the request taken back by the thread and the .cpu file on disk.
    EXPECT_TRUE(WaitUntil([&] { return frame.Machine()->m_saveRequest == 0 && fs::exists(cpu); }));
    frame.OnCommand(cmd::kRestoreGame);
    // Only the taking up of the request is checked here, not the restored contents.
    EXPECT_TRUE(WaitUntil([&] { return frame.Machine()->m_restoreRequest == 0; }));
    frame.OnCommand(cmd::kStop);
}

// The host pointer is global. It must go back to null with the frame, or a later settings command
// would reach a host that no longer exists.
TEST_F(FrameTest, SettingsDialogHostLivesWithTheFrame) {
    EXPECT_EQ(MachineDialogHost(), nullptr);
    MakeFrame();
    EXPECT_NE(MachineDialogHost(), nullptr);
    m_frame.reset();
    EXPECT_EQ(MachineDialogHost(), nullptr);
}

TEST_F(FrameTest, FocusPauseRules) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.OnCommand(cmd::kRun);
    CMachine& machine = *frame.Machine();
    core::g_appSettings.pauseOnFocusLoss = 1;

    // The focus handlers are called directly, so the test does not depend on how the platform
    // moves the focus.
    frame.OnFocusLost();
    EXPECT_EQ(machine.m_paused, 1);
    EXPECT_TRUE(frame.PausedByFocus());
    EXPECT_TRUE(Checked(cmd::kPause));
    EXPECT_TRUE(Checked(cmd::kPause, Which::Context));
    frame.OnFocusGained();
    EXPECT_EQ(machine.m_paused, 0);
    EXPECT_FALSE(frame.PausedByFocus());
    EXPECT_FALSE(Checked(cmd::kPause));

    // Paused by the command: focus changes leave it paused.
    frame.OnCommand(cmd::kPause);
    frame.OnFocusLost();
    // The machine was already paused by the user, so losing the focus takes no part in it.
    // PausedByFocus() staying false is what keeps the next focus gain from resuming.
    EXPECT_FALSE(frame.PausedByFocus());
    frame.OnFocusGained();
    EXPECT_EQ(machine.m_paused, 1);
    frame.OnCommand(cmd::kPause);

    // While the statistics are open focus changes neither pause nor resume.
    frame.duringStats = [&] {
        frame.OnFocusLost();
        EXPECT_EQ(machine.m_paused, 0);
    };
    // duringStats runs while this command is being handled; the count on the next line shows that
    // the dialog was really reached.
    frame.OnCommand(cmd::kStats);
    EXPECT_EQ(frame.statsDialogs, 1);
    frame.OnFocusLost();  // the hold ended with the dialog
    EXPECT_EQ(machine.m_paused, 1);
    // Resumes the machine, since the last case needs to start from an unpaused one.
    frame.OnFocusGained();

    // Without the setting nothing pauses.
    core::g_appSettings.pauseOnFocusLoss = 0;
    frame.OnFocusLost();
    EXPECT_EQ(machine.m_paused, 0);
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, EscapeAndConfirm) {
    core::g_appSettings.escapeExits = 1;
    core::g_appSettings.confirmExits = 1;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // The question is answered with No, so each attempt to leave must put it up and still keep the
    // window open.
    m_alerts.SetAnswer(false);
    SendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    Pump();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Are you sure you want exit Lumenfold?"});
    // 0x1B is the code of Escape. The key reaches the input state even when it also asks to exit.
    EXPECT_EQ(platform::g_inputState.keyDown[0x1B], 1);
    SendKey(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9);

    // Exit asks the same question.
    frame.OnCommand(cmd::kExit);
    EXPECT_TRUE(frame.isVisible());
    // The alerts are not cleared in between, so 2 means that Exit asked once more, and the
    // unchanged 2 further down means that Escape did not ask.
    EXPECT_EQ(Alerts().size(), 2u);

    // Escape is only a key without escapeExits.
    core::g_appSettings.escapeExits = 0;
    SendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    Pump();
    EXPECT_EQ(Alerts().size(), 2u);
    EXPECT_TRUE(frame.isVisible());

    // Without confirmation Escape closes at once, and the settings are written.
    core::g_appSettings.escapeExits = 1;
    core::g_appSettings.confirmExits = 0;
    SendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    Pump();
    EXPECT_FALSE(frame.isVisible());
    // Closing writes the settings file, so its presence shows that the way out went through the
    // normal close.
    EXPECT_TRUE(fs::exists(m_dir / "Configuration" / "Lumenfold.cfg"));
}

TEST_F(FrameTest, KeysReachInputStateAltIsSwallowedAcceleratorsBecomeCommands) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    // A letter by position: the key right of Caps Lock is 'A' whatever it prints.
    SendKey(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 38);
    // A key is recorded in two places, the table of the input state and the live state behind
    // LiveKeyDown, and both have to follow press and release.
    EXPECT_EQ(platform::g_inputState.keyDown['A'], 1);
    EXPECT_TRUE(platform::LiveKeyDown('A'));
    SendKey(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, 38);
    EXPECT_EQ(platform::g_inputState.keyDown['A'], 0);
    EXPECT_FALSE(platform::LiveKeyDown('A'));

    // Alt+F4 is swallowed: the key is noted, nothing closes, no command.
    SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64);
    SendKey(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier, 70);
    Pump();
    EXPECT_TRUE(frame.isVisible());
    // 0x12 is the code of Alt. It is noted as a key for the game even though the combination
    // itself is swallowed.
    EXPECT_EQ(platform::g_inputState.keyDown[0x12], 1);
    // F4 alone is the accelerator for Pause, so this also shows that holding Alt kept it from
    // firing.
    EXPECT_EQ(frame.Machine()->m_paused, 0);
    SendKey(QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier, 70);
    SendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 64);
    EXPECT_EQ(platform::g_inputState.keyDown[0x12], 0);

    // F2 runs, F4 pauses: accelerators, not keys of the table.
    SendKey(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, 68);
    Pump();
    EXPECT_TRUE(frame.EmulationThreadExists());
    // 0x71 is the code of F2. An accelerator turns into its command and leaves no mark in the key
    // table, so a game never sees it held.
    EXPECT_EQ(platform::g_inputState.keyDown[0x71], 0);
    // A run clears m_paused as it starts: pause once it has begun.
    ASSERT_TRUE(WaitUntil([&] { return frame.Machine()->m_totals.slices > 0; }));
    SendKey(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier, 70);
    Pump();
    EXPECT_EQ(frame.Machine()->m_paused, 1);
    // F7's item is grayed in the menu bar: no save.
    SendKey(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier, 73);
    Pump();
    // An accelerator respects the gray state of its item, unlike a letter typed in an open menu
    // and unlike a direct OnCommand.
    EXPECT_EQ(frame.Machine()->m_saveRequest, 0);
    // F3 stops.
    SendKey(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, 69);
    Pump();
    EXPECT_FALSE(frame.EmulationThreadExists());
}

TEST_F(FrameTest, MenuLetterPostsEvenForAGrayedItem) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    // The popup is looked up by a command it contains: kMachines leads to the file menu here, and
    // kVadodaMode to the view menu below.
    QMenu* file = frame.Menus().Popup(cmd::kMachines);
    ASSERT_NE(file, nullptr);
    file->popup(frame.mapToGlobal(QPoint(10, 40)));
    Pump();
    EXPECT_FALSE(Enabled(cmd::kSaveGame));
    // Sent to the open popup rather than to the frame, because the letter has a meaning only
    // inside that menu.
    SendKey(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, 39, file);
    Pump();
    EXPECT_FALSE(file->isVisible());
    // No thread is running, so the save was carried out at once and the file is there after the
    // Pump.
    EXPECT_TRUE(fs::exists(m_dir / "Saved Games" / "Asteroids.ram"));
    // A letter outside the table does nothing and the menu stays open.
    QMenu* view = frame.Menus().Popup(cmd::kVadodaMode);
    view->popup(frame.mapToGlobal(QPoint(10, 40)));
    Pump();
    // The mode is compared with its value before the letter, so the test holds whichever way the
    // setting starts out.
    const int trippy = core::g_appSettings.trippyMode;
    SendKey(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, 24, view);
    Pump();
    EXPECT_TRUE(view->isVisible());
    SendKey(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, 28, view);
    Pump();
    EXPECT_EQ(core::g_appSettings.trippyMode, trippy ? 0 : 1);
    EXPECT_EQ(Checked(cmd::kVadodaMode), !trippy);
}

TEST_F(FrameTest, FullScreenMenusAndContextMenu) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // Windowed with the menu bar shown: a right click shows no context menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50), frame.mapToGlobal(QPoint(50, 50)));
    // sendEvent delivers at once and does not take the event over, so the same one on the stack
    // can be sent again in the later steps.
    QApplication::sendEvent(frame.ClientArea(), &click);
    Pump();
    EXPECT_FALSE(frame.Menus().ContextMenu()->isVisible());

    frame.OnCommand(cmd::kFullScreen);
    Pump();
    EXPECT_EQ(core::g_appSettings.fullScreen, 1);
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::Blank);
    EXPECT_TRUE(Checked(cmd::kFullScreen));
    EXPECT_TRUE(Checked(cmd::kFullScreen, Which::Context));
    // In full screen the menu bar item is gray in the context menu alone; the main menu keeps its
    // item enabled.
    EXPECT_FALSE(Enabled(cmd::kMenuBar, Which::Context));
    EXPECT_TRUE(Enabled(cmd::kMenuBar, Which::Main));
    EXPECT_FALSE(frame.CaptionBar()->isVisible());
    QApplication::sendEvent(frame.ClientArea(), &click);
    Pump();
    EXPECT_TRUE(frame.Menus().ContextMenu()->isVisible());
    // Closes the popup before the next command, as an open one would go on taking the mouse and
    // keyboard input.
    frame.Menus().ContextMenu()->close();

    frame.OnCommand(cmd::kFullScreen);
    Pump();
    EXPECT_EQ(core::g_appSettings.fullScreen, 0);
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::Main);
    EXPECT_TRUE(Enabled(cmd::kMenuBar, Which::Context));
    // Leaving full screen only marks the aspect fit as due; it is carried out by a later timer
    // tick, so the flag is still up here.
    EXPECT_TRUE(frame.AspectPending());

    // Hiding the menu bar, windowed: no menu; the context menu now opens.
    frame.OnCommand(cmd::kMenuBar);
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::None);
    EXPECT_FALSE(Checked(cmd::kMenuBar));
    QApplication::sendEvent(frame.ClientArea(), &click);
    Pump();
    EXPECT_TRUE(frame.Menus().ContextMenu()->isVisible());
    frame.Menus().ContextMenu()->close();
    // Sent again to bring the menu bar back, which also shows that the command toggles both ways.
    frame.OnCommand(cmd::kMenuBar);
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::Main);
}

TEST_F(FrameTest, LayoutAndAspect) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.resize(700, 560);
    Pump();
    const QSize client = frame.ClientArea()->size();
    // Called by hand with the size the client area already has, so the result does not depend on
    // whether a resize event has come through.
    frame.LayoutChildren(client.width(), client.height());
    EXPECT_EQ(frame.Panel()->geometry(), QRect(0, 0, 40, client.height()));
    // The view gets what the 40 pixels of the panel leave: a client area 700 wide would give it x
    // = 40 and a width of 660.
    EXPECT_EQ(frame.View()->geometry(), QRect(40, 0, client.width() - 40, client.height()));

    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    machine.m_aspectLock = 1;
    frame.FitWindowToAspect(machine.m_machineAspect);
    Pump();
    const QSize fitted = frame.ClientArea()->size();
    // The view (client minus the panel) has the machine's 4:3 shape.
    EXPECT_NEAR(double(fitted.width() - 40) / fitted.height(), 4.0 / 3.0, 0.01);

    // The view rectangle reaches the machine with a geometry request.
    machine.m_geometryRequest = 0;
    // Laying out the same size again still raises the request; the machine is told of each layout
    // and not only of a change.
    frame.LayoutChildren(fitted.width(), fitted.height());
    EXPECT_EQ(machine.m_geometryRequest, 1);
    const ViewRect rect = machine.GetViewRect();
    // The machine's rectangle is in device pixels, so it is compared with DeviceSize() and not
    // with the widget's own width.
    EXPECT_EQ(rect.right - rect.left, frame.View()->DeviceSize().width());

    // Control panel off: the window narrows by the strip.
    const int before = frame.width();
    frame.OnCommand(cmd::kControlPanel);
    Pump();
    EXPECT_EQ(core::g_appSettings.showPanel, 0);
    EXPECT_FALSE(Checked(cmd::kControlPanel));
    // The window gives up the panel's 40 pixels, so that the view keeps its width and with it its
    // aspect.
    EXPECT_EQ(frame.width(), before - 40);
    EXPECT_EQ(frame.Panel()->width(), 0);

    // A drag of the right edge with the panel shown ends 30 pixels short.
    frame.OnCommand(cmd::kControlPanel);
    // SizingStep works on the outer window, so the border is added to reach a client width of 800
    // and has to be counted again in the height.
    const QSize border = frame.BorderAllowance();
    const QRect dragged(frame.x(), frame.y(), 800 + border.width(), 500);
    const QRect corrected = frame.SizingStep(app::SizingEdge::Right, dragged);
    // For 4:3, a width of 800 gives a height of about 600; less the 30 pixels this leaves 570,
    // plus the border. The 500 passed in has no effect, because on a drag of the right edge the
    // width decides.
    EXPECT_EQ(corrected.height(), int(800 / machine.m_machineAspect) + border.height() - 30);
    EXPECT_TRUE(frame.Sizing());
    // SizingStep marks the drag as going on, and two timer ticks with no further step are enough
    // to end it.
    frame.OnTimer();
    frame.OnTimer();
    EXPECT_FALSE(frame.Sizing());
    // Never below 200 x 200.
    frame.resize(50, 50);
    EXPECT_GE(frame.width(), 200);
    EXPECT_GE(frame.height(), 200);
}

// Starts from sound switched on, as the first checks confirm, and toggles it twice so that it is
// on again afterwards. The text commands leave title, size and text in fields of the test frame.
TEST_F(FrameTest, SoundVadodaAndTheStoredTexts) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    EXPECT_TRUE(Enabled(cmd::kSound));
    EXPECT_TRUE(Checked(cmd::kSound));
    frame.OnCommand(cmd::kSound);
    EXPECT_EQ(core::g_appSettings.soundOn, 0);
    EXPECT_FALSE(Checked(cmd::kSound, Which::Context));
    frame.OnCommand(cmd::kSound);
    EXPECT_EQ(core::g_appSettings.soundOn, 1);

    frame.OnCommand(cmd::kAbout);
    EXPECT_EQ(frame.textTitle, "About Lumenfold");
    EXPECT_EQ(frame.textPointSize, 8);
    EXPECT_TRUE(frame.textShown.startsWith("Lumenfold"));
    frame.OnCommand(cmd::kCredits);
    EXPECT_EQ(frame.textTitle, "Lumenfold Credits");
    EXPECT_TRUE(frame.textShown.contains("Qt"));
}

TEST_F(FrameTest, NoSoundDeviceGraysSoundAndSaysSo) {
    core::g_appSettings.soundOn = 1;
    CTestFrame& frame = MakeFrame("-sound", false);
    // The message comes while the frame is being made, before any window is shown, so this test
    // needs no ShowAndSettle.
    EXPECT_EQ(Alerts(), std::vector<std::string>{app::kNoAudioDeviceMessage});
    EXPECT_FALSE(Enabled(cmd::kSound));
    EXPECT_FALSE(Enabled(cmd::kSound, Which::Context));
    // The command line still sets soundOn.
    EXPECT_EQ(core::g_appSettings.soundOn, 1);
    (void)frame;
}

// The counterpart of the test above: with sound off nobody needs telling about the missing device,
// but the item is gray all the same.
TEST_F(FrameTest, NoSoundDeviceWithSoundOffStartsSilently) {
    core::g_appSettings.soundOn = 0;
    MakeFrame("", false);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(Enabled(cmd::kSound));
    EXPECT_EQ(core::g_appSettings.soundOn, 0);
}

TEST_F(FrameTest, CommandLineMachineRunsAtFirstShow) {
    CTestFrame& frame = MakeFrame("\"asteroids\" -nopanel -frameskip10");
    // The options take effect as the frame is made, so they can be read here, before the first
    // show; the machine starts only after it.
    EXPECT_EQ(core::g_appSettings.showPanel, 0);
    EXPECT_EQ(core::g_appSettings.frameSkip, 10);
    ShowAndSettle();
    EXPECT_TRUE(WaitUntil([&] { return frame.EmulationThreadExists(); }));
    EXPECT_EQ(frame.MachineIndex(), kAsteroids);
    // The emulation draws into the view: something other than black arrives.
    EXPECT_TRUE(WaitUntil([&] {
        const QImage& picture = frame.View()->Picture();
        // Looks at every second pixel in both directions, a quarter of the picture, which keeps
        // each poll short.
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                // The mask drops the alpha byte; without it an opaque black pixel, 0xFF000000,
                // would count as drawn.
                if ((picture.pixel(x, y) & 0xFFFFFF) != 0) return true;
            }
        }
        return false;
    }));
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, StopOverlayBlinks) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.OnTimer();
    const auto first = frame.View()->Overlay();
    // The text is there in both phases of the blinking; what changes from tick to tick is
    // withText, compared below.
    EXPECT_EQ(first.text, " STOP  ");
    EXPECT_EQ(first.box, QColor(33, 95, 128));
    frame.OnTimer();
    EXPECT_NE(frame.View()->Overlay().withText, first.withText);
    frame.OnCommand(cmd::kRun);
    frame.OnCommand(cmd::kPause);
    // The overlay is renewed by the timer, so a tick has to follow each change of state before it
    // is read.
    frame.OnTimer();
    EXPECT_EQ(frame.View()->Overlay().text, " PAUSE ");
    EXPECT_EQ(frame.View()->Overlay().box, QColor(Qt::black));
    frame.OnCommand(cmd::kPause);
    frame.OnTimer();
    EXPECT_TRUE(frame.View()->Overlay().text.isEmpty());
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, PointerHidesAfterFourIdleTicks) {
    core::g_appSettings.autoHidePointer = 1;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // NoButton says that no button caused the event, and the second value, RightButton, says which
    // one is held during the move. The input state takes its buttons from the latter.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), frame.View()->mapToGlobal(QPointF(100, 100)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(frame.View(), &move);
    // The input state counts from the left of the client area, so the view's own offset is added
    // to the 100 within the view.
    EXPECT_EQ(platform::g_inputState.mouseX, frame.View()->x() + 100);
    // Holding the right button over the view.
    EXPECT_EQ(platform::g_inputState.mouseRight, 1);
    EXPECT_EQ(platform::g_inputState.mouseLeft, 0);
    // Three ticks without movement are not enough; the fourth, sent on its own below, hides the
    // pointer.
    for (int i = 0; i < 3; ++i) frame.OnTimer();
    EXPECT_FALSE(frame.PointerHidden());
    frame.OnTimer();
    EXPECT_TRUE(frame.PointerHidden());
    // Movement shows the pointer again at once, without waiting for a tick.
    QApplication::sendEvent(frame.View(), &move);
    EXPECT_FALSE(frame.PointerHidden());
    core::g_appSettings.autoHidePointer = 0;
    // Six ticks are more than the four that hid the pointer before, so it stays visible only
    // because the setting is off.
    for (int i = 0; i < 6; ++i) frame.OnTimer();
    EXPECT_FALSE(frame.PointerHidden());
}

TEST_F(FrameTest, HandCursorOverALivePanelButton) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    // Takes a point in the widget's own coordinates and adds the matching global one, so a test
    // can aim at the panel or the view by itself.
    auto moveTo = [&](QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    // m_panelHot alone is not enough for the hand: the machine has to be running and the pointer
    // has to be over the panel. The steps below take these conditions away one at a time.
    machine.m_panelHot = 1;
    moveTo(frame.Panel(), QPoint(20, 100));
    EXPECT_FALSE(frame.HandCursorShown());  // not running
    machine.m_running = 1;  // as the emulation thread marks it
    moveTo(frame.Panel(), QPoint(20, 100));
    EXPECT_TRUE(frame.HandCursorShown());
    EXPECT_EQ(frame.Panel()->cursor().shape(), Qt::PointingHandCursor);
    moveTo(frame.View(), QPoint(20, 100));  // x >= 40 in the client area
    EXPECT_FALSE(frame.HandCursorShown());
    machine.m_panelHot = 0;
    moveTo(frame.Panel(), QPoint(20, 100));
    EXPECT_FALSE(frame.HandCursorShown());
    // The flag was set by hand with no thread behind it, so it is taken back before the frame is
    // torn down.
    machine.m_running = 0;
}

TEST_F(FrameTest, SavedPlacementAndFullScreenAtStart) {
    core::WindowPlacement& saved = core::g_appSettings.placement;
    saved.normalLeft = 30;
    saved.normalTop = 40;
    saved.normalRight = 30 + 500;
    saved.normalBottom = 40 + 420;
    // Set together with the placement before MakeFrame, because the frame reads both at its start.
    core::g_appSettings.fullScreen = 1;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    EXPECT_EQ(core::g_appSettings.fullScreen, 1);
    EXPECT_EQ(frame.CurrentWindowMenu(), app::CMainFrame::WindowMenu::Blank);
    // The frame keeps the windowed placement aside while it is in full screen; this is what brings
    // back 500 x 420 at (30, 40) below.
    EXPECT_EQ(frame.WindowedPlacement().normalLeft, 30);
    EXPECT_EQ(frame.WindowedPlacement().normalRight, 530);
    frame.OnCommand(cmd::kFullScreen);
    Pump();
    EXPECT_EQ(frame.geometry().size(), QSize(500, 420));
    EXPECT_EQ(frame.pos(), QPoint(30, 40));
    // At exit the windowed placement is what is kept.
    frame.close();
    // Full screen has been left and the window closed; the stored edges are the original ones
    // again, with the bottom at 40 + 420 = 460.
    EXPECT_EQ(core::g_appSettings.placement.normalLeft, 30);
    EXPECT_EQ(core::g_appSettings.placement.normalBottom, 460);
}

TEST_F(FrameTest, SavedPlacementIsPulledBackOntoTheScreen) {
    core::WindowPlacement& saved = core::g_appSettings.placement;
    saved.normalLeft = 100000;
    saved.normalTop = 100000;
    saved.normalRight = 100000 + 400;
    saved.normalBottom = 100000 + 300;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    const QSize screen = frame.screen()->size();
    // The top left corner is held 32 pixels inside the right and bottom edges, so a piece of the
    // window stays within reach. Only the position is corrected; the size remains 400 x 300.
    EXPECT_EQ(frame.pos(), QPoint(screen.width() - 32, screen.height() - 32));
    EXPECT_EQ(frame.size(), QSize(400, 300));
}

// The settings commands run the real dialogs over the frame; `user` acts on
// the one that opens (of type Dialog) and ends it.
template <typename Dialog>
bool RunCommandWithDialog(app::CMainFrame& frame, int command, const std::function<void(Dialog&)>& user) {
    // Stays false when no dialog of the expected type opens, and also when the one that opens has
    // another parent than the frame.
    bool seen = false;
    // Queued before the command, because OnCommand does not return while a modal dialog is open;
    // the timer fires inside that dialog's event loop. Use this helper only for commands that open
    // one, since the lambda refers to locals of this function.
    QTimer::singleShot(0, [&] {
        QWidget* open = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(open);
        if (!dialog) {
            // An unexpected dialog is closed, or OnCommand would wait for it without end.
            if (open) open->close();
            return;
        }
        seen = dialog->parentWidget() == &frame;
        user(*dialog);
    });
    frame.OnCommand(command);
    return seen;
}

TEST_F(FrameTest, TheDisplayDialogKeepsARunningMachineRunningWhenTheFocusGoes) {
    core::g_appSettings.pauseOnFocusLoss = 1;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.StartEmulation();
    // Waits for a drawn frame, so the machine is really running before the dialog opens.
    ASSERT_TRUE(WaitUntil([&] { return frame.Machine()->m_totals.framesDrawn.load() > 0; }));
    // Starts as true, so the check below also fails if the dialog never opened and the lambda
    // never ran.
    bool pausedInside = true;
    EXPECT_TRUE(RunCommandWithDialog<dialogs::CDisplaySettingsDlg>(frame, cmd::kSettingsDisplay, [&](auto& d) {
        frame.OnFocusLost();
        pausedInside = frame.PausedByFocus() || frame.Machine()->m_paused;
        d.reject();
    }));
    EXPECT_FALSE(pausedInside) << "the picture it moves goes on running";
    // The same call as inside the dialog, now with the opposite result: the hold must end together
    // with the dialog.
    frame.OnFocusLost();
    EXPECT_TRUE(frame.PausedByFocus()) << "after the dialog, losing the focus pauses again";
    frame.OnCommand(cmd::kStop);
}

TEST_F(FrameTest, DisplayAndPaletteCommandsRunTheMachinesDialogs) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // Without a machine the commands open nothing.
    bool opened = false;
    // Here no dialog should open, so the helper below the placement tests does not fit. The timer
    // closes whatever opens by mistake, and the Pump lets it fire while `opened` is still in
    // scope.
    QTimer::singleShot(0, [&] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            opened = true;
            open->close();
        }
    });
    frame.OnCommand(cmd::kSettingsDisplay);
    frame.OnCommand(cmd::kColorPalette);
    Pump();
    EXPECT_FALSE(opened);

    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    // With the lock off, a 700 x 400 window leaves the view well away from 4:3, so the shape
    // checked later must come from the dialog.
    machine.m_aspectLock = 0;
    frame.resize(700, 400);
    Pump();
    // Display: a step right and the lock to the machine's aspect; on OK the
    // window takes the machine's 4:3 shape.
    EXPECT_TRUE(RunCommandWithDialog<dialogs::CDisplaySettingsDlg>(frame, cmd::kSettingsDisplay, [](auto& d) {
        // This button moves the picture one step to the right, which shows up as m_offsetX going
        // to 1.
        d.ArrowButton(1256)->click();
        d.AspectSlider()->setValue(1);
        d.accept();
    }));
    // The window is fitted after OK, and its new size has to settle before the client area is
    // measured.
    Pump();
    EXPECT_EQ(machine.m_offsetX, 1);
    EXPECT_EQ(machine.m_aspectLock, 1);
    const QSize client = frame.ClientArea()->size();
    EXPECT_NEAR(double(client.width() - 40) / client.height(), 4.0 / 3.0, 0.01);

    // Colour palette: choosing the custom palette takes effect with a redraw.
    machine.m_redrawRequest = 0;
    EXPECT_TRUE(RunCommandWithDialog<dialogs::CColorPaletteDlg>(frame, cmd::kColorPalette, [](auto& d) {
        EXPECT_EQ(d.windowTitle(), "Asteroids Color Palette");
        d.CustomRadio()->click();
        d.accept();
    }));
    EXPECT_EQ(machine.m_useCustomPalette, 1);
    // Asks the machine to draw again, as a picture already on the screen would otherwise keep the
    // old colours.
    EXPECT_EQ(machine.m_redrawRequest, 1);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

}  // namespace
}  // namespace frame_testing
