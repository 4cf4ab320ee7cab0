// The main window as a player sees it change: resizes of every kind,
// machines of other shapes one after another, full screen left again.
#include "frame_fixture.h"

#include <QScreen>

#include "display/trippy.h"
#include "drivers/registry.h"
#include "platform/qt/surface_widget.h"

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;
constexpr int kBattlezone = 3;
constexpr int kTempest = 5;

class FrameWindowTest : public FrameTest {
protected:
    QRect ScreenArea() const { return m_frame->screen()->availableGeometry(); }

    // The view's width over its height.
    double ViewAspect() const {
        const QSize view = m_frame->View()->size();
        return double(view.width()) / view.height();
    }
};

// A size change that is not a border drag (a window manager's snap, a
// keyboard resize, a program's resize) asks every machine for the whole
// picture again at the new size.
TEST_F(FrameWindowTest, EveryMachineRedrawsAfterAnyResize) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    for (int index = 0; index < kMachineCount; ++index) {
        SCOPED_TRACE(GetMachineName(index));
        ASSERT_TRUE(frame.LoadMachine(index));
        Pump();
        CMachine& machine = *frame.Machine();
        for (const QSize size : {QSize(620, 470), QSize(430, 520)}) {
            machine.m_redrawRequest = 0;
            machine.m_geometryRequest = 0;
            frame.resize(size);
            Pump();
            EXPECT_FALSE(frame.Sizing());
            EXPECT_EQ(machine.m_geometryRequest, 1);
            EXPECT_EQ(machine.m_redrawRequest, 1);
            const ViewRect rect = machine.GetViewRect();
            EXPECT_EQ(rect.right - rect.left, frame.View()->DeviceSize().width());
            EXPECT_EQ(rect.bottom - rect.top, frame.View()->DeviceSize().height());
        }
    }
}

// Wide and tall machines one after another: each comes back at its own size.
TEST_F(FrameWindowTest, SwitchingMachinesBackAndForthKeepsTheirSizes) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    const QRect area = ScreenArea();
    frame.resize(600, 420);
    Pump();
    std::optional<QSize> wide, tall;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (int index : {kAsteroids, kTempest}) {
            ASSERT_TRUE(frame.LoadMachine(index));
            Pump();
            const float aspect = frame.Machine()->m_backdropAspect;
            EXPECT_NEAR(ViewAspect(), aspect, 0.01) << GetMachineName(index);
            EXPECT_LE(frame.width(), area.width());
            EXPECT_LE(frame.height(), area.height());
            std::optional<QSize>& first = index == kAsteroids ? wide : tall;
            if (!first) first = frame.size();
            EXPECT_EQ(frame.size(), *first) << GetMachineName(index);
        }
    }
    // The wide machine took the tall one's height, and the other way round.
    EXPECT_EQ(wide->height(), tall->height());
    EXPECT_GT(wide->width(), tall->width());
}

// A tall window at the right edge of the screen, then a wide machine: the
// window grows as far as the screen allows and moves back onto it.
TEST_F(FrameWindowTest, FittingStaysWithinTheScreen) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    const QRect area = ScreenArea();
    ASSERT_TRUE(frame.LoadMachine(kTempest));
    frame.resize(area.width() / 2, area.height());
    frame.move(area.right() - area.width() / 2, area.top());
    Pump();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    Pump();
    EXPECT_LE(frame.frameGeometry().width(), area.width());
    EXPECT_LE(frame.frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(frame.frameGeometry())) << frame.frameGeometry().x() << "," << frame.frameGeometry().y();
    EXPECT_NEAR(ViewAspect(), frame.Machine()->m_backdropAspect, 0.01);
}

// With the aspect locked, a size the window was given that does not have
// the picture's shape letterboxes the view, centred; unlocked, the view
// fills the client area beside the panel.
TEST_F(FrameWindowTest, LockedAspectLetterboxesEveryResize) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    CMachine& machine = *frame.Machine();
    struct Case {
        int lock;
        QSize window;
    };
    for (const Case c : {Case{1, {700, 300}}, Case{2, {420, 560}}, Case{1, {640, 520}}, Case{0, {700, 300}}}) {
        SCOPED_TRACE(c.lock);
        machine.m_aspectLock = c.lock;
        frame.resize(c.window);
        Pump();
        const QSize client = frame.ClientArea()->size();
        const QRect view = frame.View()->geometry();
        const int available = client.width() - app::kPanelWidth;
        if (c.lock == 0) {
            EXPECT_EQ(view, QRect(app::kPanelWidth, 0, available, client.height()));
            continue;
        }
        const float aspect = c.lock == 1 ? machine.m_machineAspect : machine.m_backdropAspect.load();
        EXPECT_NEAR(double(view.width()) / view.height(), aspect, 0.01);
        // One side fills, the other is centred.
        EXPECT_TRUE(view.width() == available || view.height() == client.height());
        // (Both the offset and the size are truncated.)
        EXPECT_LE(std::abs((view.left() - app::kPanelWidth) - (client.width() - view.right() - 1)), 2);
        EXPECT_LE(std::abs(view.top() - (client.height() - view.bottom() - 1)), 2);
        // The machine draws at the view's size.
        const ViewRect rect = machine.GetViewRect();
        EXPECT_EQ(rect.right - rect.left, frame.View()->DeviceSize().width());
        EXPECT_EQ(rect.bottom - rect.top, frame.View()->DeviceSize().height());
    }
}

// Started in full screen on a fresh configuration (no windowed placement
// stored): leaving full screen gives a default window centred on the
// screen, in the shape of the machine when one is loaded.
TEST_F(FrameWindowTest, LeavingFullScreenWithoutAPlacementCentresADefaultWindow) {
    for (const int machine : {-1, kAsteroids, kTempest}) {
        SCOPED_TRACE(machine);
        core::g_appSettings.fullScreen = 1;
        core::g_appSettings.placement = core::WindowPlacement{};
        CTestFrame& frame = MakeFrame();
        ShowAndSettle();
        ASSERT_EQ(core::g_appSettings.fullScreen, 1);
        if (machine != -1) {
            ASSERT_TRUE(frame.LoadMachine(machine));
        }
        const QRect area = ScreenArea();
        frame.OnCommand(cmd::kFullScreen);
        Pump();
        ASSERT_EQ(core::g_appSettings.fullScreen, 0);
        frame.OnTimer();  // the aspect fit that follows leaving full screen
        Pump();
        const QRect window = frame.frameGeometry();
        EXPECT_LE(window.width(), area.width() * 0.8 + 1);
        EXPECT_LE(window.height(), area.height() * 0.8 + 1);
        EXPECT_GE(window.width(), app::kMinimumTrackSize);
        EXPECT_GE(window.height(), app::kMinimumTrackSize);
        EXPECT_LE(std::abs(window.center().x() - area.center().x()), 1);
        EXPECT_LE(std::abs(window.center().y() - area.center().y()), 1);
        if (machine != -1) {
            EXPECT_NEAR(ViewAspect(), frame.Machine()->m_backdropAspect, 0.01);
        }
        m_frame.reset();
    }
}

// Vadoda! mode: a machine's rotation goes on where it stopped after the
// user has switched to another machine and back.
TEST_F(FrameWindowTest, TheRotationSurvivesSwitchingMachines) {
    core::g_appSettings.trippyMode = 1;
    core::g_appSettings.trippySpeed = 10;
    core::g_appSettings.trippyDirection = 0;
    const display::TrippyState& battlezone = display::KeptTrippyState("Battlezone");
    const display::TrippyState& asteroids = display::KeptTrippyState("Asteroids");
    const int asteroidsAngle = asteroids.trippyAngle;
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    // Runs until a few frames are drawn; the state is read once the thread has ended.
    const auto runUntilTurned = [&](int from) {
        frame.OnCommand(cmd::kRun);
        const bool drew = WaitUntil([&] { return frame.Machine()->m_totals.framesDrawn > 3; });
        frame.OnCommand(cmd::kStop);
        return drew && battlezone.trippyAngle != from;
    };
    ASSERT_TRUE(frame.LoadMachine(kBattlezone));
    ASSERT_TRUE(runUntilTurned(battlezone.trippyAngle));
    const int stoppedAt = battlezone.trippyAngle;
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    ASSERT_TRUE(frame.LoadMachine(kBattlezone));
    EXPECT_EQ(battlezone.trippyAngle, stoppedAt);
    // The new Battlezone turns the kept angle on, in steps of the speed.
    ASSERT_TRUE(runUntilTurned(stoppedAt));
    const int turned = (battlezone.trippyAngle - stoppedAt + display::kTrigTableSize) % display::kTrigTableSize;
    EXPECT_EQ(turned % 10, 0) << stoppedAt << " " << battlezone.trippyAngle;
    // Each machine has its own.
    EXPECT_EQ(asteroids.trippyAngle, asteroidsAngle);
    core::g_appSettings.trippyMode = 0;
}

}  // namespace
}  // namespace frame_testing
