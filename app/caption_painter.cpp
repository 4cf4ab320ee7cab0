/*
 * Draws a window's caption strip and makes it act like one. A paint event of CCaptionBar goes to
 * CCaptionPainter::Paint, which calls the owner's callback when the picture for the current state
 * is missing and otherwise just copies it. Window events reach eventFilter, which drops the
 * pictures or switches between them and asks the bar to repaint. LayoutCaption serves both
 * DrawCaption and the bar's mouse handling, so a button is drawn where it answers. Install must
 * come first, as it ties window, bar and callback together.
 */
#include "app/caption_painter.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include <algorithm>

namespace app {
namespace {

constexpr QRgb kInactiveCaption = qRgb(128, 128, 128);
constexpr QRgb kInactiveCaptionText = qRgb(212, 208, 200);

// Lowers a channel by the share (d / x0) squared: nothing at d = 0, everything at d = x0. For 94
// halfway along, 94 / 4 is cut to 23 and leaves 71. The products are 64-bit, and x0 must not be
// zero.
int Darken(int channel, int64_t d, int64_t x0) {
    return channel - static_cast<int>(channel * d * d / (x0 * x0));
}

void DrawCaptionButton(QPainter& painter, const QRect& rect, QStyle::StandardPixmap glyph,
                       bool enabled) {
    QStyle* style = QApplication::style();
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Raised | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    option.palette = QApplication::palette();
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    const int side = std::max(1, std::min(rect.width(), rect.height()) - 4);
    const QPixmap image = style->standardIcon(glyph).pixmap(
        QSize(side, side), enabled ? QIcon::Normal : QIcon::Disabled);
    painter.drawPixmap(QRect(rect.center() - QPoint(side / 2, side / 2), QSize(side, side)), image);
}

}  // namespace

// For width 600, x0 is 500 and each step a is 7 pixels. The plain band is [500, 600), then come
// [493, 500) and so on down to [3, 10), where left = 3 ends the loop and [0, 3) is filled with
// black. The bands touch without overlapping.
std::vector<CaptionBand> CaptionRamp(int width) {
    std::vector<CaptionBand> bands;
    const int x0 = width * 5 / 6;
    const int a = std::max(1, x0 / 64);
    bands.push_back({x0, width, kCaptionSlateBlue});
    // Widths below 2 give no positive x0, and Darken divides by its square.
    if (x0 <= 0) return bands;
    int left = x0;
    for (int k = 1;; ++k) {
        const int64_t d = static_cast<int64_t>(k) * a;
        const QRgb colour = qRgb(Darken(qRed(kCaptionSlateBlue), d, x0),
                                 Darken(qGreen(kCaptionSlateBlue), d, x0),
                                 Darken(qBlue(kCaptionSlateBlue), d, x0));
        bands.push_back({x0 - k * a, x0 - (k - 1) * a, colour});
        left = x0 - k * a;
        if (left <= a) break;
    }
    if (left > 0) bands.push_back({0, left, qRgb(0, 0, 0)});
    return bands;
}

// At 600 x 24 close starts at x 576, maximize at 552 and minimize at 530; the + 2 makes minimize
// touch maximize, while close stays 2 pixels apart. The text runs from 30 to 529, as QRect's
// corner form includes both ends. On a narrow caption the text width can fall to zero or below,
// which callers have to allow for.
CaptionLayout LayoutCaption(int width, int height) {
    const int button = height;  // caption buttons are square, as tall as the caption
    CaptionLayout layout;
    layout.icon = QRect(2, 1, button, height - 2);
    layout.close = QRect(width - button, 2, button - 2, height - 4);
    layout.maximize = QRect(layout.close.left() - button, 2, button - 2, height - 4);
    layout.minimize = QRect(layout.maximize.left() - button + 2, 2, button - 2, height - 4);
    layout.text = QRect(QPoint(layout.icon.right() + 1 + 4, 0),
                        QPoint(layout.minimize.left() - 1, height - 1));
    return layout;
}

CaptionFonts MakeCaptionFonts() {
    CaptionFonts fonts;
    fonts.normal = QApplication::font();
    const QFontMetrics metrics(fonts.normal);
    fonts.bold = QFont(QStringLiteral("Arial"), 12);
    fonts.bold.setBold(true);
    // The pixel size replaces the 12 points given above: a line height of 16 gives 17. Qt wants a
    // size above zero, hence the lower bound.
    fonts.bold.setPixelSize(std::max(1, static_cast<int>(metrics.height() * 1.1)));
    return fonts;
}

CaptionTexts DrawCaption(QPainter& painter, QSize size, bool active, const QIcon& icon,
                         const QString& machineName, const CaptionFonts& fonts) {
    const int w = size.width(), h = size.height();
    if (active) {
        for (const CaptionBand& band : CaptionRamp(w)) {
            painter.fillRect(QRect(band.left, 0, band.right - band.left, h), QColor(band.colour));
        }
    } else {
        painter.fillRect(QRect(0, 0, w, h), QColor(kInactiveCaption));
    }
    const CaptionLayout layout = LayoutCaption(w, h);
    if (!icon.isNull()) {
        const int side = std::min(layout.icon.width(), layout.icon.height());
        painter.drawPixmap(QRect(layout.icon.topLeft(), QSize(side, side)), icon.pixmap(side, side));
    }
    DrawCaptionButton(painter, layout.close, QStyle::SP_TitleBarCloseButton, true);
    DrawCaptionButton(painter, layout.maximize, QStyle::SP_TitleBarMaxButton, false);
    DrawCaptionButton(painter, layout.minimize, QStyle::SP_TitleBarMinButton, true);

    CaptionTexts drawn;
    QRect text = layout.text;
    const QString name = QStringLiteral("Lumenfold ");
    painter.setFont(fonts.bold);
    painter.setPen(QColor(active ? kCaptionOrange : kInactiveCaptionText));
    const QFontMetrics boldMetrics(fonts.bold);
    drawn.name = boldMetrics.elidedText(name, Qt::ElideRight, std::max(0, text.width()));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawn.name);
    text.setLeft(text.left() + boldMetrics.horizontalAdvance(drawn.name));
    // The machine's name follows only a program name drawn in full; once that is elided, or no
    // width is left, drawn.machine stays empty.
    if (drawn.name == name && text.width() > 0) {
        const QString machine = QStringLiteral("- ") + machineName;
        const QFontMetrics metrics(fonts.normal);
        painter.setFont(fonts.normal);
        painter.setPen(active ? QColor(Qt::white) : QColor(kInactiveCaptionText));
        drawn.machine = metrics.elidedText(machine, Qt::ElideRight, text.width());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         drawn.machine);
    }
    return drawn;
}

// ---- CCaptionPainter -------------------------------------------------------

void CCaptionPainter::Install(QWidget* window, CCaptionBar* bar, PaintCallback paint) {
    m_window = window;
    m_bar = bar;
    m_paint = std::move(paint);
    m_active = window->isActiveWindow();
    // The bar keeps a plain pointer, so the painter must outlive the bar's last paint event.
    bar->SetPainter(this);
    window->installEventFilter(this);
}

// Only marks the pictures stale; the caller must ask for the repaint. The invalid size differs
// from that of a real bar, so the next Paint replaces both pixmaps.
void CCaptionPainter::ForgetCache() {
    m_cachedSize = QSize();
    m_painted[0] = m_painted[1] = false;
}

void CCaptionPainter::Paint(QPainter& painter, QSize size) {
    if (m_window && m_window->isMinimized()) return;
    // Both states share one size, so a resize discards both pictures; each is painted again when
    // its state is next shown.
    if (size != m_cachedSize) {
        m_bitmaps[0] = m_bitmaps[1] = QPixmap();
        m_painted[0] = m_painted[1] = false;
        m_cachedSize = size;
    }
    const int state = m_active ? 1 : 0;
    if (!m_painted[state]) {
        // A new QPixmap holds undefined pixels, so the callback has to cover the whole area. The
        // target painter ends with this block, before the pixmap is copied below.
        m_bitmaps[state] = QPixmap(size);
        QPainter target(&m_bitmaps[state]);
        const PaintRecord record{size.width(), size.height(), &target};
        if (m_paint) m_paint(m_active, &record);
        m_painted[state] = true;
        ++m_ownerPaints;
    }
    painter.drawPixmap(0, 0, m_bitmaps[state]);
}

bool CCaptionPainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) return false;
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        ForgetCache();
        if (m_bar) m_bar->update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
        // The order matters: the owner hears of the change through the null record before the
        // queued repaint asks it for a new picture.
        ForgetCache();
        if (m_paint) m_paint(m_active, nullptr);
        if (m_bar) m_bar->update();
        break;
    case QEvent::ActivationChange: {
        // A disabled window counts as inactive. The cache stays, as each state has its own
        // picture.
        const bool active = m_window->isEnabled() && m_window->isActiveWindow();
        if (active != m_active) {
            m_active = active;
            if (m_bar) m_bar->update();
        }
        break;
    }
    default: break;
    }
    return false;  // the window's own handling goes on: the next link of the chain
}

// ---- CCaptionBar -------------------------------------------------------------

CCaptionBar::CCaptionBar(QWidget* window) : QWidget(window), m_window(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // a movement without the button ends a move whose release was lost
    setFixedHeight(CaptionHeight());
}

int CCaptionBar::CaptionHeight() {
    const QFontMetrics metrics(QApplication::font());
    return std::max(20, metrics.height() + 8);
}

QSize CCaptionBar::sizeHint() const { return {200, CaptionHeight()}; }

void CCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_painter) m_painter->Paint(painter, size());
}

void CCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const CaptionLayout layout = LayoutCaption(width(), height());
    const QPoint pos = event->position().toPoint();
    // Buttons act on the press itself, and these returns leave m_pressOffset unset, so a press on
    // a button starts no drag.
    if (layout.close.contains(pos)) {
        m_window->close();
        return;
    }
    if (layout.minimize.contains(pos)) {
        m_window->showMinimized();
        return;
    }
    if (layout.maximize.contains(pos)) return;  // the frame has no maximize box
    // The move starts once the pointer moves with the button held: a window
    // system asked to move the window after the button went up again (a
    // plain click, a tap) would move it until the next click.
    m_pressOffset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
    m_pressPointer = event->globalPosition().toPoint();
}

void CCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressOffset) return;
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        EndMove();  // the release went elsewhere
        return;
    }
    const QPoint pointer = event->globalPosition().toPoint();
    if (!m_moving) {
        // From the first movement on: a window system's move follows the
        // pointer from where it is when the move starts.
        if (pointer == m_pressPointer) return;
        // Asked once per drag: without a window handle, or on refusal, m_moving turns true and the
        // bar moves the window until EndMove.
        QWindow* handle = m_window->windowHandle();
        if (handle && handle->startSystemMove()) {
            EndMove();  // the window system moves it until the release
            return;
        }
        emit SystemMoveRefused();
        m_moving = true;
    }
    // Keeps the grabbed spot under the pointer: window at (100, 50) and press at (130, 60) give
    // the offset (30, 10), so a pointer at (150, 80) puts the corner at (120, 70).
    m_window->move(pointer - *m_pressOffset);
}

void CCaptionBar::mouseReleaseEvent(QMouseEvent*) { EndMove(); }

void CCaptionBar::EndMove() {
    // Without an offset mouseMoveEvent ignores the pointer until the next press; a second call
    // changes nothing.
    m_pressOffset.reset();
    m_moving = false;
}

}  // namespace app
