// The main window on a Wayland compositor (run by end_to_end/with_weston.sh;
// elsewhere these tests skip): there the window cannot place itself, and
// the compositor's own resizes must not be taken for the user's.
#include "frame_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;

class WaylandFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("wayland")) {
            GTEST_SKIP() << "not on Wayland (platform " << QGuiApplication::platformName().toStdString() << ")";
        }
    }

    // Lets the compositor answer and the frame's timer run its settle ticks.
    void Settle(int ms = 4 * app::CMainFrame::kTimerPeriodMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(WaylandFrameTest, LeavingFullScreenGivesBackTheWindowedSize) {
    CTestFrame& frame = MakeFrame();
    frame.show();
    ASSERT_TRUE(WaitUntil([&] { return frame.windowHandle() && frame.windowHandle()->isExposed(); }));
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    Settle();
    const QSize windowed = frame.size();
    const QSize screen = frame.screen()->size();
    ASSERT_LT(windowed.width(), screen.width());

    frame.OnCommand(cmd::kFullScreen);
    EXPECT_TRUE(WaitUntil([&] { return frame.size() == screen; }, 10000)) << frame.width() << "x" << frame.height();
    Settle();
    // Back in a window, and still there once the compositor's own late
    // resizes have come and been answered (however late a loaded machine
    // makes them).
    const auto backInTheWindow = [&] { return !frame.isFullScreen() && frame.size() == windowed; };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "after it has settled");
        if (round > 0) {
            frame.OnCommand(cmd::kFullScreen);
            EXPECT_TRUE(WaitUntil([&] { return frame.size() == screen; }, 10000));
            Settle();
        }
        frame.OnCommand(cmd::kFullScreen);
        EXPECT_TRUE(WaitUntil(backInTheWindow, 10000)) << frame.width() << "x" << frame.height();
        Settle();
        EXPECT_TRUE(WaitUntil(backInTheWindow, 10000)) << frame.width() << "x" << frame.height();
    }
}

}  // namespace
}  // namespace frame_testing
