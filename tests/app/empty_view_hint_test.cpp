// The hint in the empty view: drawn, centred, while no machine is loaded;
// gone once one loads; back when a load fails.
#include "frame_fixture.h"

#include <QImage>

#include "app/empty_view_hint.h"
#include "platform/qt/surface_widget.h"

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;

// The pixels of the view as it is shown, children included, that are not the
// frame's background blue, within the middle of the view (the stop overlay
// at the bottom right is left out).
struct Lettering {
    int pixels = 0;
    int orange = 0;  // the first line's colour
    QRect box;
};

Lettering LetteringIn(const QImage& picture) {
    Lettering found;
    const QColor blue(app::CMainFrame::kBackgroundBlue);
    const QRect middle(0, picture.height() / 8, picture.width(), picture.height() * 3 / 4);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c == blue) continue;
            ++found.pixels;
            if (c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 100) ++found.orange;
            found.box = found.box.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

QImage Shown(QWidget* view) { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST_F(FrameTest, EmptyViewShowsTheHintUntilAMachineLoads) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    ASSERT_NE(frame.EmptyViewHint(), nullptr);
    EXPECT_TRUE(frame.EmptyViewHint()->isVisible());
    const QImage empty = Shown(frame.View());
    const Lettering hint = LetteringIn(empty);
    EXPECT_GT(hint.pixels, 500);
    EXPECT_GT(hint.orange, 100);
    // Centred, within the view's width share.
    EXPECT_NEAR(hint.box.center().x(), empty.width() / 2, 3);
    EXPECT_NEAR(hint.box.center().y(), empty.height() / 2, 3);
    EXPECT_LE(hint.box.width(), empty.width() * app::CEmptyViewHint::kWidthShare + 8);

    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    Pump();
    EXPECT_FALSE(frame.EmptyViewHint()->isVisible());
    EXPECT_EQ(LetteringIn(Shown(frame.View())).pixels, 0);

    // A machine that cannot load leaves no machine: the hint is back.
    const fs::path empty_roms = m_dir / "NoRoms";
    fs::create_directories(empty_roms);
    core::CopyToField(core::g_appSettings.romPath, (empty_roms.string() + "/").c_str());
    EXPECT_FALSE(frame.LoadMachine(kAsteroids));
    Pump();
    EXPECT_TRUE(frame.EmptyViewHint()->isVisible());
    EXPECT_GT(LetteringIn(Shown(frame.View())).pixels, 500);
}

TEST_F(FrameTest, HintFitsANarrowView) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.resize(260, 400);
    Pump(6);
    frame.LayoutChildren(frame.ClientArea()->width(), frame.ClientArea()->height());
    Pump();
    const QImage shown = Shown(frame.View());
    const Lettering hint = LetteringIn(shown);
    EXPECT_GT(hint.pixels, 100);
    EXPECT_GE(hint.box.left(), shown.width() * 0.08);
    EXPECT_LE(hint.box.right(), shown.width() * 0.92);
}

}  // namespace
}  // namespace frame_testing
