// The mouse as Tempest's spinner, through the main frame on the offscreen
// platform with a running Tempest: synthetic moves over the held view turn
// the spinner the game reads; Escape, focus loss, pause and a machine
// without a spinner let the pointer go.
#include "frame_fixture.h"

#include <QMouseEvent>

#include <atomic>

#include "machine/input_settings.h"
#include "platform/qt/surface_widget.h"

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;
constexpr int kTempest = 5;
constexpr uint16_t kSpinnerPort = 0x60C8;

class MouseSpinnerTest : public FrameTest {
protected:
    CTestFrame& RunningTempest() {
        CTestFrame& frame = MakeFrame();
        ShowAndSettle();
        frame.activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return frame.isActiveWindow(); }));
        EXPECT_TRUE(frame.LoadMachine(kTempest));
        // The spinner port as the game last read it, looked at on the
        // emulation thread after each frame (set before the thread starts).
        CMachine& machine = *frame.Machine();
        machine.SetFrameObserver([this, &machine](int64_t) {
            m_spinnerSeen = machine.Memory()[kSpinnerPort] & 0x0F;
        });
        frame.StartEmulation();
        // Running is marked before the thread's first reset: wait for frames.
        EXPECT_TRUE(WaitUntil([&] { return frame.Machine()->m_running != 0 && FramesDrawn(frame) > 2; }));
        return frame;
    }
    // A move over the view to `offset` from its middle.
    void MoveBy(CTestFrame& frame, QPoint offset, Qt::MouseButtons buttons = Qt::NoButton) {
        QWidget* view = frame.View();
        const QPoint local = view->rect().center() + offset;
        QMouseEvent move(QEvent::MouseMove, QPointF(local), view->mapToGlobal(QPointF(local)), Qt::NoButton,
                         buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    static int64_t FramesDrawn(CTestFrame& frame) { return frame.Machine()->m_totals.framesDrawn.load(); }
    static int Turned() { return platform::g_inputState.mouseTurn.load(); }
    int SpinnerSeen() const { return m_spinnerSeen.load(); }

private:
    std::atomic<int> m_spinnerSeen{-1};
};

TEST_F(MouseSpinnerTest, MovesTurnTheSpinnerTheGameReads) {
    CTestFrame& frame = RunningTempest();
    ASSERT_TRUE(frame.MouseHeld()) << "a running Tempest holds the pointer";
    const int before = SpinnerSeen();
    ASSERT_GE(before, 0);

    // One step per four pixels at the default sensitivity, each move counted
    // from the last, and what is left of a step kept.
    MoveBy(frame, QPoint(40, 0));
    EXPECT_EQ(Turned(), 10);
    MoveBy(frame, QPoint(42, 7));  // 2 pixels: half a step
    EXPECT_EQ(Turned(), 10);
    MoveBy(frame, QPoint(44, 0));
    EXPECT_EQ(Turned(), 11);
    MoveBy(frame, QPoint(0, 0));   // back to the middle: 44 pixels left
    EXPECT_EQ(Turned(), 0);
    MoveBy(frame, QPoint(-12, 0));
    EXPECT_EQ(Turned(), -3);

    // The game takes the three steps up (to the left, so the count grows).
    ASSERT_TRUE(WaitUntil([&] { return SpinnerSeen() == ((before + 3) & 0x0F); }))
        << "the spinner port reads " << SpinnerSeen() << ", was " << before;

    // The machine's sensitivity scales the steps.
    machine::InputSettings settings = frame.Machine()->GetInputSettings();
    settings.mouseSensitivity = 200;
    frame.Machine()->SetInputSettings(settings);
    MoveBy(frame, QPoint(-20, 0));  // 8 pixels at twice the sensitivity: 4 steps
    EXPECT_EQ(Turned(), -7);

    // The buttons still reach the game while held.
    MoveBy(frame, QPoint(-20, 0), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(platform::g_inputState.mouseLeft, 1);
    EXPECT_EQ(platform::g_inputState.mouseRight, 1);
    frame.OnCommand(cmd::kStop);
}

TEST_F(MouseSpinnerTest, EscapeFocusLossAndPauseLetThePointerGo) {
    core::g_appSettings.escapeExits = 1;
    core::g_appSettings.confirmExits = 0;
    CTestFrame& frame = RunningTempest();
    ASSERT_TRUE(frame.MouseHeld());

    // Escape only lets go while held: the program stays.
    SendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    SendKey(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9);
    Pump();
    EXPECT_FALSE(frame.MouseHeld());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(platform::g_inputState.keyDown[0x1B], 0) << "not a key to the game either";
    MoveBy(frame, QPoint(80, 0));
    EXPECT_EQ(Turned(), 0) << "a free pointer turns nothing";

    // A click into the view takes it again.
    QWidget* view = frame.View();
    const QPoint middle = view->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(middle), view->mapToGlobal(QPointF(middle)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_TRUE(frame.MouseHeld());

    // Pause lets go, and going on holds again.
    frame.OnCommand(cmd::kPause);
    EXPECT_FALSE(frame.MouseHeld());
    frame.OnCommand(cmd::kPause);
    EXPECT_TRUE(frame.MouseHeld());

    // Another window taking the focus lets go.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return !frame.isActiveWindow(); }));
    EXPECT_FALSE(frame.MouseHeld());
    frame.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return frame.isActiveWindow(); }));
    EXPECT_TRUE(frame.MouseHeld()) << "back in the window, the game goes on with the mouse";

    // Stop lets go; with the pointer free Escape closes as before.
    frame.OnCommand(cmd::kStop);
    EXPECT_FALSE(frame.MouseHeld());
    SendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    Pump();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MouseSpinnerTest, AMachineWithoutASpinnerLeavesThePointerFree) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return frame.isActiveWindow(); }));
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.StartEmulation();
    ASSERT_TRUE(WaitUntil([&] { return frame.Machine()->m_running != 0; }));
    EXPECT_FALSE(frame.MouseHeld());
    MoveBy(frame, QPoint(80, 0));
    EXPECT_EQ(Turned(), 0);
    frame.OnCommand(cmd::kStop);
}

}  // namespace
}  // namespace frame_testing
