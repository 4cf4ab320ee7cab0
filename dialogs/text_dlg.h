// CTextDlg: a modal window that shows a long text (About, Credits, ROM
// information, game information, switch settings) and sizes itself to it.
//
// Layout: the program icon at the top left, the text in a read-only
// fixed-pitch edit, and along the bottom the OK button and the program's
// banner under an etched line. The client size follows the text: its height
// plus 80 pixels, and the longest line (counted in characters, line ends
// included) in spaces plus 100 pixels, at least wide enough for the OK
// button and the banner; more than 90 % of the screen in either direction is
// cut to 90 % and given a scroll bar.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace dialogs {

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

    QString m_text;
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
