// CTextDlg: a modal window that shows a long text (About, Credits, ROM
// information, game information, switch settings) and sizes itself to it.
//
// Layout: the program icon at the top left, the text in a read-only
// fixed-pitch edit, and along the bottom the OK button and the program's
// banner under an etched line. The client size follows the text: its height
// plus 80 pixels, and the longest line (counted in characters, line ends
// included) in spaces plus 100 pixels, at least wide enough for the OK
// button and the banner; more than 90 % of the screen in either direction is
// cut to 90 % and given a scroll bar. Lines longer than a readable measure
// (kReadableColumns, fewer where 90 % of the screen holds fewer) are
// wrapped at blanks first, so a paragraph held on one line reads as a
// paragraph; only a word longer than the measure still needs the scroll bar.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace dialogs {

// Lines are wrapped at this many characters at most.
constexpr int kReadableColumns = 72;
constexpr int kMinimumColumns = 20;
// The client width beyond the longest line's.
constexpr int kTextMargins = 100;

// The size rules, as arithmetic.
struct TextDialogMeasure {
    int textHeight;      // height of the text in the text font
    int longestLine;     // characters of the longest line, line ends included
    int spaceWidth;      // width of one blank in the text font
    int okWidth;         // the OK button's width
    int bannerWidth;     // the banner's width
    int screenWidth;     // the screen's full-screen client size
    int screenHeight;
    int scrollBarWidth;  // width of a vertical scroll bar
    int scrollBarHeight; // height of a horizontal one
};

struct TextDialogSize {
    int width = 0, height = 0;
    bool horizontalScroll = false;
    bool verticalScroll = false;
};

TextDialogSize ComputeTextDialogSize(const TextDialogMeasure& m);

// A text of the program's own character set (the OEM set of the text
// font): 0xF9, which starts a list item, is the bullet; other bytes above
// 0x7F read as Latin-1.
QString OemText(const char* text);

// Characters of the longest line of `text`, counting its '\r' and '\n'.
int LongestLineLength(const QString& text);

// `text` with every line longer than `columns` characters (line end not
// counted) broken at blanks into lines of at most that many, where the
// words allow; continuation lines are indented as far as the line's text
// (its leading blanks and a list item's bullet). Line ends are kept as they
// were ("\r\n" or "\n").
QString WrapText(const QString& text, int columns);

class CTextDlg : public QDialog {
    Q_OBJECT
public:
    CTextDlg(const QString& title, const QString& text, int pointSize, QWidget* parent = nullptr);

    // Runs the dialog modally.
    static void ShowText(const QString& title, const QString& text, int pointSize,
                         QWidget* parent = nullptr);

    const QString& Text() const { return m_text; }
    QPlainTextEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QLabel* Banner() const { return m_banner; }
    TextDialogSize WantedSize() const;
    bool IsSized() const { return m_sized; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizeToText();
    void LayOut();
    // Shows the text wrapped at `columns`.
    void ShowWrapped(int columns);
    int WrapColumns() const;
    QSize ScreenSize() const;

    QString m_text;
    QString m_wrapped;  // m_text as shown, wrapped
    int m_pointSize;
    QFont m_font;
    QLabel* m_icon;
    QPlainTextEdit* m_edit;
    QPushButton* m_ok;
    QLabel* m_banner;
    QFrame* m_separator;
    bool m_sized = false;
    bool m_laidOut = false;
};

}  // namespace dialogs
