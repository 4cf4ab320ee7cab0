/*
 * Drives the surface widget from drawing to display: a copy into its surface records a changed
 * rectangle, taking the changes brings those pixels into the picture, and grabbing the widget
 * shows what is painted. Each test makes the application first, since no widget can exist without
 * it. Pixels are compared under 0xFFFFFF to leave out alpha.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/surface_widget.h"
#include "qt_app.h"

namespace {

using platform::qt::CSurfaceWidget;

TEST(SurfaceWidget, TakesOnlyTheChangedRectangles) {
    testing_qt::App();
    CSurfaceWidget widget;
    widget.resize(64, 48);
    widget.show();
    EXPECT_EQ(widget.Surface().Width(), widget.DeviceSize().width());
    widget.TakeChanges();  // the resize made everything changed

    platform::CMemorySurface frame;
    ASSERT_TRUE(frame.Create(64, 48));
    frame.Fill(platform::Pixel555FromColour(platform::MakeColour(255, 0, 0)));
    // The copy covers pixels 8 to 11 both ways, so (9, 9) lies inside and (20, 20) outside.
    widget.Surface().Copy(frame, 8, 8, 4, 4, 8, 8);
    EXPECT_EQ(widget.TakeChanges(), 1);
    EXPECT_EQ(widget.Picture().pixel(9, 9) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(widget.Picture().pixel(20, 20) & 0xFFFFFF, 0u);  // not changed, not copied
    // Taking the changes also empties the list, so a second call finds none.
    EXPECT_EQ(widget.TakeChanges(), 0);

    // What the widget shows is the picture, pixel for pixel.
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(9, 9) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(30, 30) & 0xFFFFFF, 0u);
}

TEST(SurfaceWidget, ChangesFromAnotherThreadArriveQueued) {
    testing_qt::App();
    CSurfaceWidget widget;
    widget.resize(32, 32);
    widget.show();
    widget.TakeChanges();
    platform::CMemorySurface frame;
    ASSERT_TRUE(frame.Create(32, 32));
    frame.Fill(platform::Pixel555FromColour(platform::MakeColour(0, 255, 0)));
    // The lambda holds references to locals, so the thread must be joined before they go; the join
    // also ensures that the copy is done before events are processed.
    std::thread drawer([&] { widget.Surface().Copy(frame, 0, 0, 32, 32, 0, 0); });
    drawer.join();
    // TakeChanges is not called here: the picture must be brought up to date by the queued event.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.Picture().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST(SurfaceWidget, BlankAndOverlay) {
    testing_qt::App();
    CSurfaceWidget widget;
    widget.resize(200, 100);
    widget.show();
    widget.SetBlank(QColor(33, 95, 128));
    platform::qt::SurfaceOverlay overlay{" STOP  ", QColor(0, 0, 0), true};
    widget.SetOverlay(overlay);
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0x215F80u);
    const QRect box = widget.OverlayRect(" STOP  ");
    // QRect::right() is the last column inside, hence the -1: a 10 pixel margin in a width of 200
    // ends the box at 189.
    EXPECT_EQ(box.right(), 200 - 10 - 1);
    EXPECT_EQ(box.bottom(), 100 - 10 - 1);
    // Inside the box: black fill with white text somewhere.
    bool white = false;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // The threshold of 200 instead of 255 also accepts smoothed glyph edges.
            if (qRed(shown.pixel(x, y)) > 200) white = true;
        }
    }
    EXPECT_TRUE(white);
    EXPECT_EQ(shown.pixel(box.left(), box.top()) & 0xFFFFFF, 0u);
}

}  // namespace
