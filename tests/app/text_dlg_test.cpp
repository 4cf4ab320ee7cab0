#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "dialogs/text_dlg.h"
#include "qt_app.h"

namespace {

using namespace dialogs;

TEST(TextDialogSize, Rules) {
    TextDialogMeasure m{};
    m.textHeight = 100;
    m.longestLine = 40;
    m.spaceWidth = 8;
    m.okWidth = 80;
    m.bannerWidth = 424;
    m.screenWidth = 1024;
    m.screenHeight = 768;
    m.scrollBarWidth = 16;
    m.scrollBarHeight = 16;
    // 40 * 8 + 100 = 420 is less than 80 + 424 + 30.
    TextDialogSize size = ComputeTextDialogSize(m);
    EXPECT_EQ(size.width, 534);
    // Text height 100 plus 80 for the rest of the dialog.
    EXPECT_EQ(size.height, 180);
    EXPECT_FALSE(size.horizontalScroll);
    EXPECT_FALSE(size.verticalScroll);
    // A long line: cut to 90 % of the screen with a horizontal scroll bar.
    m.longestLine = 200;
    size = ComputeTextDialogSize(m);
    // 200 * 8 + 100 = 1700 exceeds 90 % of 1024, which is 921 rounded down; the height grows by
    // the 16 of the horizontal bar, 180 to 196.
    EXPECT_EQ(size.width, 921);
    EXPECT_EQ(size.height, 196);
    EXPECT_TRUE(size.horizontalScroll);
    // Many lines as well: the height is cut and the width grows by a bar.
    m.textHeight = 2000;
    size = ComputeTextDialogSize(m);
    // m keeps the long line from the step before, so both limits apply: 768 * 9 / 10 = 691, and
    // 921 + 16 = 937.
    EXPECT_EQ(size.height, 691);
    EXPECT_EQ(size.width, 937);
    EXPECT_TRUE(size.verticalScroll);
}

TEST(TextDialogSize, LongestLineCountsLineEnds) {
    // The CR and LF count as part of the line: 6 + 2 = 8. A last line without them counts its
    // characters alone.
    EXPECT_EQ(LongestLineLength("ab\r\nabcdef\r\nx"), 8);
    EXPECT_EQ(LongestLineLength("abc"), 3);
    EXPECT_EQ(LongestLineLength(""), 0);
}

TEST(TextDialog, ShortTextIsJustWideEnoughForOkAndBanner) {
    testing_qt::App();
    CTextDlg dialog("About Lumenfold", "Short.", 8);
    dialog.show();
    EXPECT_TRUE(dialog.IsSized());
    const int wanted = dialog.OkButton()->width() + dialog.Banner()->width() + 30;
    EXPECT_EQ(dialog.width(), wanted);
    EXPECT_EQ(dialog.windowTitle(), "About Lumenfold");
    // The edit holds one line end more than the text passed in.
    EXPECT_EQ(dialog.Edit()->toPlainText(), "Short.\n");
    EXPECT_EQ(dialog.Edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The layout rules: OK at (10, cy - okH - okH / 2), the edit at (75, 15).
    const int okH = dialog.OkButton()->height();
    EXPECT_EQ(dialog.OkButton()->pos(), QPoint(10, dialog.height() - okH - okH / 2));
    EXPECT_EQ(dialog.Edit()->pos(), QPoint(75, 15));
    EXPECT_EQ(dialog.Banner()->pos().x(), dialog.OkButton()->width() + 20);
    EXPECT_TRUE(dialog.Edit()->font().fixedPitch());
    EXPECT_TRUE(dialog.Edit()->isReadOnly());
}

TEST(TextDialog, OneVeryLongLineGetsAScrollBarAndNinetyPercent) {
    testing_qt::App();
    CTextDlg dialog("ROM Information", QString(1000, 'x'), 8);
    dialog.show();
    const int screenWidth = dialog.screen()->size().width();
    EXPECT_EQ(dialog.width(), screenWidth * 9 / 10);
    EXPECT_EQ(dialog.Edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A single line fits in height, so the vertical bar stays off.
    EXPECT_EQ(dialog.Edit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(TextDialogWrap, LongLinesBreakAtBlanks) {
    const QString bullet(QChar(0x2219));
    struct Case {
        QString text;
        int columns;
        QString wrapped;
    };
    const Case cases[] = {
        // Short lines and their line ends stay as they are.
        {"one two\r\nthree\r\n", 10, "one two\r\nthree\r\n"},
        {"exactly10c", 10, "exactly10c"},
        // A paragraph on one line becomes lines of at most the measure.
        {"aaa bbb ccc ddd eee\r\nx", 8, "aaa bbb\r\nccc ddd\r\neee\r\nx"},
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        // A list item goes on under its text, after the bullet.
        {bullet + " Fire: shoots at the rocks", 14, bullet + " Fire: shoots\n  at the rocks"},
        // Leading blanks are kept for every continuation line.
        {"    indented words here", 14, "    indented\n    words here"},
        // A word longer than the measure stays whole on its own line.
        {"a " + QString(12, 'x') + " b", 6, "a\n" + QString(12, 'x') + "\nb"},
        // Blanks inside a line that fits are kept.
        {"XX11   2 tanks", 20, "XX11   2 tanks"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.columns), c.wrapped) << c.text.toStdString();
    }
}

// The game information of a machine: paragraphs held on one line each,
// shown wrapped at a readable width, within the screen, with no scroll bar
// across and nothing of the text lost.
TEST(TextDialog, GameInformationWrapsAtAReadableWidth) {
    testing_qt::App();
    QString paragraph;
    for (int i = 0; i < 60; ++i) paragraph += QStringLiteral("enemies climb the lanes ");
    const QString text = "Game Information\r\n\r\n" + paragraph.trimmed() + "\r\n\r\n" + QChar(0x2219) +
                         " Fire: " + paragraph.left(150).trimmed();
    CTextDlg dialog("Game Information", text, 8);
    dialog.show();
    const int screenWidth = dialog.screen()->size().width();
    EXPECT_LT(dialog.width(), screenWidth * 9 / 10);
    EXPECT_EQ(dialog.Edit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QStringList lines = dialog.Edit()->toPlainText().split('\n');
    EXPECT_GT(lines.size(), 15);
    for (const QString& line : lines) EXPECT_LE(line.size(), kReadableColumns) << line.toStdString();
    // Wide enough for its longest line.
    const int space = QFontMetrics(dialog.Edit()->font()).horizontalAdvance(' ');
    int longest = 0;
    for (const QString& line : lines) longest = std::max<int>(longest, line.size());
    EXPECT_GE(dialog.Edit()->width(), longest * space);
    QString words = dialog.Edit()->toPlainText().simplified();
    EXPECT_EQ(words, (text + "\r\n").simplified());
}

TEST(TextDialog, OemBulletOfListItems) {
    // Byte 0xF9 is the bullet of the OEM code page, U+2219. The space after it also ends the hex
    // escape, which would otherwise swallow the F.
    EXPECT_EQ(OemText("\xF9 Fire"), QString(QChar(0x2219)) + " Fire");
}

}  // namespace
