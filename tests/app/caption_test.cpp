#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "app/caption_painter.h"
#include "qt_app.h"

namespace {

using namespace app;

TEST(CaptionRamp, A768PixelCaption) {
    const std::vector<CaptionBand> bands = CaptionRamp(768);
    ASSERT_FALSE(bands.empty());
    // The solid slate-blue part from 640 to 768.
    EXPECT_EQ(bands[0].left, 640);
    EXPECT_EQ(bands[0].right, 768);
    EXPECT_EQ(bands[0].colour, kCaptionSlateBlue);
    // Bands of 10 pixels leftwards, darkening quadratically.
    EXPECT_EQ(bands[1].left, 630);
    EXPECT_EQ(bands[1].right, 640);
    // k = 1, d = 10: 94 - trunc(94 * 100 / 409600) = 94.
    EXPECT_EQ(qRed(bands[1].colour), 94);
    // k = 32, d = 320: 94 - trunc(94 * 102400 / 409600) = 94 - 23.
    EXPECT_EQ(bands[32].left, 320);
    // The fraction 102400 / 409600 is a quarter. Red would lose 23.5 and blue 39.5, both cut to
    // whole numbers, while green loses exactly 28.
    EXPECT_EQ(qRed(bands[32].colour), 94 - 23);
    EXPECT_EQ(qGreen(bands[32].colour), 112 - 28);
    EXPECT_EQ(qBlue(bands[32].colour), 158 - 39);
    // The last band's left edge is at or left of a = 10, and reaches near black.
    const CaptionBand& last = bands.back();
    EXPECT_EQ(last.left, 0);
    EXPECT_EQ(last.colour, qRgb(0, 0, 0));
    const CaptionBand& lastRamp = bands[bands.size() - 2];
    EXPECT_EQ(lastRamp.left, 10);
    // Here d = 630: 94 - trunc(94 * 396900 / 409600) = 94 - 91 = 3.
    EXPECT_LE(qRed(lastRamp.colour), 4);
    // One solid band, 63 ramp bands with left edges from 630 down to 10, and the closing black
    // one.
    EXPECT_EQ(bands.size(), 1u + 63u + 1u);
    // The first and last bands are left out, as they are not ramp steps. Each ramp band must meet
    // its right neighbour, the entry before it, without a gap.
    for (size_t i = 1; i + 1 < bands.size(); ++i) {
        EXPECT_EQ(bands[i].right - bands[i].left, 10);
        EXPECT_EQ(bands[i].right, bands[i - 1].left);
    }
}

TEST(CaptionRamp, NarrowCaptionStillEndsAtZero) {
    // The widths 1 and 6 are below one 10-pixel step. Even there the bands must add up to the
    // whole width, or columns would stay unpainted.
    for (int width : {1, 6, 50, 77, 200}) {
        const std::vector<CaptionBand> bands = CaptionRamp(width);
        int covered = 0;
        for (const CaptionBand& band : bands) covered += band.right - band.left;
        EXPECT_EQ(covered, width) << width;
        EXPECT_EQ(bands.back().left, 0) << width;
    }
}

TEST(CaptionDrawing, NarrowCaptionElidesTheNameAndDropsTheMachine) {
    testing_qt::App();
    const CaptionFonts fonts = MakeCaptionFonts();
    QImage wide(800, 24, QImage::Format_RGB32);
    QPainter wideP(&wide);
    CaptionTexts texts = DrawCaption(wideP, wide.size(), true, QIcon(), "Asteroids", fonts);
    wideP.end();
    EXPECT_EQ(texts.name, "Lumenfold ");
    EXPECT_EQ(texts.machine, "- Asteroids");
    // The caption's right part is slate blue, its left end black, and the
    // program's name is orange somewhere in the text area.
    EXPECT_EQ(wide.pixel(790, 1) & 0xFFFFFF, kCaptionSlateBlue & 0xFFFFFF);
    bool orange = false;
    for (int x = 30; x < 200 && !orange; ++x) {
        for (int y = 0; y < 24; ++y) {
            const QRgb p = wide.pixel(x, y);
            // The ranges are wide because smoothed letter edges mix the text colour with the
            // backdrop.
            if (qRed(p) > 200 && qGreen(p) > 60 && qGreen(p) < 200 && qBlue(p) < 60) orange = true;
        }
    }
    EXPECT_TRUE(orange);

    QImage narrow(110, 24, QImage::Format_RGB32);
    QPainter narrowP(&narrow);
    texts = DrawCaption(narrowP, narrow.size(), true, QIcon(), "Asteroids", fonts);
    EXPECT_NE(texts.name, "Lumenfold ");
    // U+2026 is the ellipsis. How much of the name fits depends on the font, so a name cut down to
    // nothing passes too.
    EXPECT_TRUE(texts.name.endsWith(QChar(0x2026)) || texts.name.isEmpty()) << texts.name.toStdString();
    EXPECT_TRUE(texts.machine.isEmpty());
}

TEST(CaptionPainter, PaintsOncePerStateAndSize) {
    testing_qt::App();
    QWidget window;
    // The window is the parent and deletes the bar.
    auto* bar = new CCaptionBar(&window);
    CCaptionPainter painter;
    int ownerPaints = 0, fontDrops = 0;
    // The callback serves two purposes: with a record it reports a painting, with a null record it
    // asks the owner to drop its fonts.
    painter.Install(&window, bar, [&](bool, const CCaptionPainter::PaintRecord* record) {
        if (record) {
            ++ownerPaints;
        } else {
            ++fontDrops;
        }
    });
    QImage target(400, 24, QImage::Format_RGB32);
    {
        // Each painter lives in its own block, since an image can have only one active painter at
        // a time.
        QPainter p(&target);
        painter.Paint(p, QSize(400, 24));
        painter.Paint(p, QSize(400, 24));
    }
    EXPECT_EQ(ownerPaints, 1);
    {
        QPainter p(&target);
        painter.Paint(p, QSize(300, 24));  // a new width repaints
    }
    EXPECT_EQ(ownerPaints, 2);
    window.setWindowTitle("Lumenfold");  // a title change forgets the cache
    {
        QPainter p(&target);
        painter.Paint(p, QSize(300, 24));
    }
    EXPECT_EQ(ownerPaints, 3);
    QEvent change(QEvent::ApplicationPaletteChange);
    // sendEvent delivers before it returns, so the count can be tested at once.
    QApplication::sendEvent(&window, &change);
    EXPECT_EQ(fontDrops, 1);
}

// Moves by the caption bar itself (the offscreen platform refuses to move
// windows for us): a move starts only from a press on the caption, once the
// pointer moves with the button held, and ends at the release.
TEST(CaptionBar, AMoveLastsFromThePressToTheRelease) {
    testing_qt::App();
    QWidget window;
    auto* bar = new CCaptionBar(&window);
    window.resize(400, 300);
    bar->setGeometry(0, 0, 400, CCaptionBar::CaptionHeight());
    window.move(100, 100);
    window.show();
    QApplication::processEvents();
    const QPoint grip(150, 8);  // on the text, clear of icon and buttons
    const QPoint start = window.frameGeometry().topLeft();
    const QPoint origin = bar->mapToGlobal(grip);  // pointer positions are offsets from here
    const auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint global = origin + offset;
        QMouseEvent event(type, QPointF(bar->mapFromGlobal(global)), QPointF(global), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    const auto moveTo = [&](QPoint offset, Qt::MouseButtons held) {
        send(QEvent::MouseMove, offset, Qt::NoButton, held);
    };
    const auto press = [&] { send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton); };
    const auto release = [&](QPoint offset) { send(QEvent::MouseButtonRelease, offset, Qt::LeftButton, Qt::NoButton); };

    // A click with no movement (a tap gives the same events): the pointer
    // then goes its way without the window.
    press();
    release({});
    moveTo({60, 40}, Qt::NoButton);
    moveTo({80, 50}, Qt::LeftButton);  // a button held that was pressed elsewhere
    EXPECT_EQ(window.frameGeometry().topLeft(), start);
    EXPECT_FALSE(bar->Moving());

    // A press, and a movement event at the same place: nothing moves yet.
    press();
    moveTo({}, Qt::LeftButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start);
    EXPECT_FALSE(bar->Moving());
    // Then a drag: the window follows the pointer, until the release.
    moveTo({30, 20}, Qt::LeftButton);
    EXPECT_TRUE(bar->Moving());
    EXPECT_EQ(window.frameGeometry().topLeft(), start + QPoint(30, 20));
    moveTo({50, 10}, Qt::LeftButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start + QPoint(50, 10));
    release({50, 10});
    EXPECT_FALSE(bar->Moving());
    moveTo({90, 90}, Qt::NoButton);
    moveTo({95, 95}, Qt::LeftButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), start + QPoint(50, 10));

    // A release that went elsewhere: the first movement without the button ends the move.
    const QPoint before = window.frameGeometry().topLeft();
    press();
    moveTo({20, 0}, Qt::LeftButton);
    EXPECT_TRUE(bar->Moving());
    moveTo({40, 0}, Qt::NoButton);
    EXPECT_FALSE(bar->Moving());
    moveTo({60, 0}, Qt::LeftButton);
    EXPECT_EQ(window.frameGeometry().topLeft(), before + QPoint(20, 0));
}

TEST(CaptionLayout, ButtonsFromTheRight) {
    const CaptionLayout layout = LayoutCaption(400, 24);
    // QRect::right() is the last column inside the rectangle, hence the - 1: the close button ends
    // at column 397. The + 1 in the text check below has the same reason, followed by a gap of 4.
    EXPECT_EQ(layout.close.right(), 400 - 24 + 22 - 1);
    EXPECT_LT(layout.maximize.right(), layout.close.left());
    EXPECT_LT(layout.minimize.left(), layout.maximize.left());
    EXPECT_EQ(layout.text.left(), layout.icon.right() + 1 + 4);
    EXPECT_LT(layout.text.right(), layout.minimize.left());
}

}  // namespace
