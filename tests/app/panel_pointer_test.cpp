// The control panel answers the pointer where its picture is drawn. The
// picture is drawn one picture pixel to one device pixel, so on a scaled
// screen the pointer's position reaches the machine in those pixels. The
// same tests run at a device pixel ratio of 1 and, built as a second
// program, of 2 (PANEL_TEST_SCALE).
#include "frame_fixture.h"

#include <QMouseEvent>

#include <cmath>

#include "machine/control_panel_layout.h"
#include "platform/qt/surface_widget.h"

namespace frame_testing {
namespace {

#ifdef PANEL_TEST_SCALE
constexpr double kRatio = PANEL_TEST_SCALE;
#else
constexpr double kRatio = 1.0;
#endif

constexpr int kAsteroids = 1;

class PanelPointerTest : public FrameTest {
protected:
    void SetUp() override {
        if (kRatio != 1.0) qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
        FrameTest::SetUp();
    }

    // A pointer movement over the panel at `logical` (the panel widget's own
    // coordinates, which are the client area's).
    void MoveOverPanel(QPoint logical, Qt::MouseButtons buttons = Qt::NoButton) {
        QWidget* panel = m_frame->Panel();
        QMouseEvent move(QEvent::MouseMove, QPointF(logical), panel->mapToGlobal(QPointF(logical)),
                         Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
    }
    // The logical point that shows the picture pixel `picture`.
    static QPoint LogicalPointOf(QPoint picture) {
        return {static_cast<int>(std::ceil(picture.x() / kRatio)),
                static_cast<int>(std::ceil(picture.y() / kRatio))};
    }
};

TEST_F(PanelPointerTest, TheScreenIsScaledAsThisProgramWasBuiltFor) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    EXPECT_DOUBLE_EQ(frame.Panel()->ScaleFactor(), kRatio);
}

TEST_F(PanelPointerTest, ThePointerReachesTheMachineInPicturePixels) {
    MakeFrame();
    ShowAndSettle();
    MoveOverPanel(QPoint(9, 46));
    EXPECT_EQ(platform::g_inputState.mouseX, static_cast<int>(9 * kRatio));
    EXPECT_EQ(platform::g_inputState.mouseY, static_cast<int>(46 * kRatio));
}

TEST_F(PanelPointerTest, AStartButtonAnswersWhereItIsDrawn) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    frame.StartEmulation();
    CMachine& machine = *frame.Machine();
    const machine::PanelRect button = machine::GeometryOf(machine::PanelLayout::TwoStartButtons).buttons[0];
    const QPoint onButton = LogicalPointOf(QPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));

    // Over the picture's start button: the running machine's poll finds it,
    // and the next movement shows the hand.
    MoveOverPanel(onButton);
    ASSERT_TRUE(WaitUntil([&] { return machine.m_panelHot.load() == 1; }));
    MoveOverPanel(onButton);
    EXPECT_TRUE(frame.HandCursorShown());

    // The same logical point as at ratio 1 lies, scaled, below the buttons.
    const QPoint unscaledButton((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    MoveOverPanel(unscaledButton);
    const bool hotThere = kRatio == 1.0;
    ASSERT_TRUE(WaitUntil([&] { return (machine.m_panelHot.load() == 1) == hotThere; }));
    MoveOverPanel(unscaledButton);
    EXPECT_EQ(frame.HandCursorShown(), hotThere);
    frame.OnCommand(cmd::kStop);
}

TEST_F(PanelPointerTest, TheHandIsShownOnlyOverThePicturesStrip) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    machine.m_running = 1;  // as the emulation thread marks it; no thread polls here
    machine.m_panelHot = 1;
    // Picture column 39 is the strip's last; column 40 lies beside it.
    MoveOverPanel(QPoint(static_cast<int>(39 / kRatio), 100));
    EXPECT_TRUE(frame.HandCursorShown());
    const int beside = static_cast<int>(std::ceil(machine::kPanelWidth / kRatio));
    if (beside < frame.Panel()->width()) {
        MoveOverPanel(QPoint(beside, 100));
        EXPECT_FALSE(frame.HandCursorShown());
    }
    machine.m_running = 0;
}

}  // namespace
}  // namespace frame_testing
