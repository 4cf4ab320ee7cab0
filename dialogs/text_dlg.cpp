/*
 * Shows a long text in a read-only edit and fits the window to it. The free functions do the work
 * that needs no window: size arithmetic, character mapping, line measuring and wrapping. The
 * constructor wraps the text provisionally; the first showEvent then goes through SizeToText(),
 * which wraps again for the actual screen, measures, sets the scroll bars, resizes and calls
 * LayOut(). From then on m_sized is true, and resizeEvent only lays the controls out again.
 */
#include "dialogs/text_dlg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "dialogs/bitmap_images.h"

namespace dialogs {
namespace {

constexpr int kIconId = 282;
constexpr int kBannerId = 285;
const QColor kTextColour(0, 0, 64);
const QColor kLightGrayBrush(192, 192, 192);

// Converts points to whole pixels with the screen's vertical resolution, or 96 dpi without a
// screen: 10 points at 96 dpi give 13.33, cut to 13. The size never falls below 1, since Qt
// rejects a pixel size of zero.
QFont TextFont(int pointSize, const QWidget* widget) {
    const double dpi = widget->screen() ? widget->screen()->logicalDotsPerInchY() : 96.0;
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    font.setPixelSize(std::max(1, static_cast<int>(pointSize * dpi / 72)));
    return font;
}

void ColourControl(QWidget* control) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kLightGrayBrush);
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::Text, kTextColour);
    palette.setColor(QPalette::WindowText, kTextColour);
    control->setPalette(palette);
}

}  // namespace

// Width is settled before height, because a horizontal scroll bar takes height of its own and can
// push the dialog over the vertical limit. On a screen 800 high the limit is 720: a text 630 high
// wants 710 and fits, but with a 17 pixel bar it wants 727 and gets a vertical bar too.
TextDialogSize ComputeTextDialogSize(const TextDialogMeasure& m) {
    TextDialogSize size;
    size.height = m.textHeight + 80;
    size.width = m.longestLine * m.spaceWidth + kTextMargins;
    size.width = std::max(size.width, m.okWidth + m.bannerWidth + 30);
    const int maxWidth = m.screenWidth * 9 / 10;
    const int maxHeight = m.screenHeight * 9 / 10;
    if (size.width > maxWidth) {
        size.width = maxWidth;
        size.horizontalScroll = true;
        size.height += m.scrollBarHeight;
    }
    if (size.height > maxHeight) {
        size.height = maxHeight;
        size.verticalScroll = true;
        size.width += m.scrollBarWidth;
    }
    return size;
}

QString OemText(const char* text) {
    QString result;
    // A null pointer ends the loop at once and gives an empty string.
    for (const char* p = text; p && *p; ++p) {
        // Where char is signed, the byte 0xF9 would be negative and never equal the constant, so
        // it is made unsigned first.
        const auto byte = static_cast<unsigned char>(*p);
        result += byte == 0xF9 ? QChar(0x2219) : QChar(byte);
    }
    return result;
}

// The '\n' is counted before the line is closed, so "ab\r\ncd" gives 4. The final max covers a
// last line without a line end.
int LongestLineLength(const QString& text) {
    int longest = 0, current = 0;
    for (QChar c : text) {
        ++current;
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
        }
    }
    return std::max(longest, current);
}

// Each line is wrapped on its own and gets its own kind of line end back, also at the breaks put
// into it. With 10 columns, "  one two three" has an indent of 2; "  one two" takes 9, "three"
// would make it 15, so the next line is "  three".
QString WrapText(const QString& text, int columns) {
    const QChar bullet(0x2219);
    QString result;
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const bool carriageReturn = line.endsWith('\r');
        if (carriageReturn) line.chop(1);
        const QString lineEnd = carriageReturn ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (line.size() <= columns) {
            result += line;
        } else {
            // Continuation lines start where the line's text does: after its
            // leading blanks, and after the bullet of a list item.
            qsizetype indent = 0;
            while (indent < line.size() && line[indent] == ' ') ++indent;
            if (line.mid(indent, 2) == QString(bullet) + ' ') indent += 2;
            // Capped at half the columns, so a deeply indented line still leaves room for words on
            // its continuation lines.
            const QString margin(std::min<qsizetype>(indent, columns / 2), ' ');
            QString current = line.left(indent);
            bool currentHasWord = false;
            // Runs of blanks split into empty words, each of which adds its blank again, so inner
            // spacing survives where no break falls.
            for (const QString& word : line.mid(indent).split(' ')) {
                // The first word is taken whatever its length, so an overlong word never leaves a
                // line with nothing but the indent before it.
                if (currentHasWord && current.size() + 1 + word.size() > columns) {
                    result += current + lineEnd;
                    current = margin + word;
                } else {
                    current += (currentHasWord ? QStringLiteral(" ") : QString()) + word;
                }
                currentHasWord = true;
            }
            result += current;
        }
        if (i + 1 < lines.size()) result += lineEnd;
    }
    return result;
}

CTextDlg::CTextDlg(const QString& title, const QString& text, int pointSize, QWidget* parent)
    : QDialog(parent), m_text(text + "\r\n"), m_pointSize(pointSize) {
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);

    m_icon = new QLabel(this);
    m_icon->setPixmap(MappedBitmap(kIconId));
    m_icon->move(15, 15);
    m_icon->adjustSize();

    m_font = TextFont(pointSize, this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setFont(m_font);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A provisional wrap, so that the edit has content before the first show; SizeToText()
    // replaces it.
    ShowWrapped(kReadableColumns);
    ColourControl(m_edit);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    m_ok->adjustSize();
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_banner = new QLabel(this);
    m_banner->setPixmap(QPixmap::fromImage(BitmapResource(kBannerId)));
    m_banner->adjustSize();

    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
}

void CTextDlg::ShowText(const QString& title, const QString& text, int pointSize,
                        QWidget* parent) {
    CTextDlg dialog(title, text, pointSize, parent);
    dialog.exec();
}

void CTextDlg::ShowWrapped(int columns) {
    // m_wrapped keeps its '\r' characters because WantedSize() counts them in the longest line;
    // only the copy for the edit loses them.
    m_wrapped = WrapText(m_text, columns);
    QString shown = m_wrapped;
    shown.remove('\r');
    m_edit->setPlainText(shown);
}

QSize CTextDlg::ScreenSize() const {
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

int CTextDlg::WrapColumns() const {
    // As many columns as 90 % of the screen holds beside the margins (and
    // the line end the width rule counts), at most the readable measure.
    const int spaceWidth = std::max(1, QFontMetrics(m_font).horizontalAdvance(' '));
    // The 2 stands for the "\r\n" that LongestLineLength() counts. On a screen 640 wide with 8
    // pixel blanks, 576 - 100 = 476 gives 59, less 2 is 57 columns; a 1920 screen gives 201,
    // clamped to 72.
    const int fitting = (ScreenSize().width() * 9 / 10 - kTextMargins) / spaceWidth - 2;
    return std::clamp(fitting, kMinimumColumns, kReadableColumns);
}

TextDialogSize CTextDlg::WantedSize() const {
    const QFontMetrics metrics(m_font);
    QString plain = m_wrapped;
    plain.remove('\r');
    // The added 1 is the empty line after the last '\n', which is there because the constructor
    // ends the text with a line end.
    const int lines = static_cast<int>(plain.count('\n')) + 1;
    const QSize screenSize = ScreenSize();
    const int scrollExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    TextDialogMeasure m{};
    m.textHeight = lines * metrics.lineSpacing();
    m.longestLine = LongestLineLength(m_wrapped);
    m.spaceWidth = metrics.horizontalAdvance(' ');
    m.okWidth = m_ok->width();
    m.bannerWidth = m_banner->width();
    m.screenWidth = screenSize.width();
    m.screenHeight = screenSize.height();
    m.scrollBarWidth = scrollExtent;
    m.scrollBarHeight = scrollExtent;
    return ComputeTextDialogSize(m);
}

// Wrapping and resizing happen only on the first show, so a window shown again keeps the size the
// user gave it.
void CTextDlg::SizeToText() {
    if (!m_sized) ShowWrapped(WrapColumns());
    const TextDialogSize size = WantedSize();
    m_edit->setHorizontalScrollBarPolicy(size.horizontalScroll ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(size.verticalScroll ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
    if (!m_sized) {
        // Set before resize(), since resizeEvent() ignores events until then. LayOut() is still
        // called directly, because a resize to the same size sends no event.
        m_sized = true;
        resize(size.width, size.height);
        LayOut();
    }
}

void CTextDlg::LayOut() {
    const int cx = width(), cy = height();
    const int okW = m_ok->width(), okH = m_ok->height();
    // Leaves half a button height below the button: with a height of 400 and a button of 24, y is
    // 364. The edit then runs from 15 to 354, where the separator starts.
    const int y = cy - okH - okH / 2;
    m_ok->move(10, y);
    m_edit->setGeometry(75, 15, cx - 90, y - 25);
    m_separator->setGeometry(0, y - 10, cx, 2);
    m_banner->move(okW + 20, y);
    m_laidOut = true;
    if (const QScreen* screen = this->screen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void CTextDlg::showEvent(QShowEvent* event) {
    // Done ahead of the base class, so the dialog has its final size before the default show
    // handling.
    SizeToText();
    QDialog::showEvent(event);
}

void CTextDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_sized) LayOut();
}

}  // namespace dialogs
