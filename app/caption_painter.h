// Caption painting: the main window draws its own caption bar.
//
// The window is frameless; CCaptionBar is the strip at its top that stands
// for the caption. CCaptionPainter watches the window through an event
// filter (one link of the window's filter chain) and keeps two cached
// pictures of the caption, active and inactive, painted once per state and
// size by the owner (the main frame) through a paint callback; every repaint
// then only copies the cached picture. A title change, a palette or font
// change forgets the cache; the latter also tells the owner (a call with no
// record) to drop its fonts.
//
// The caption's drawing itself (DrawCaption) is the owner's: the colour ramp
// from black to slate blue, the icon, the program's name in bold orange
// Arial, "- " and the machine's name in white, and the caption buttons.
#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// ---- the owner's drawing ---------------------------------------------------

struct CaptionBand {
    int left, right;  // x range [left, right)
    QRgb colour;
};

// The bands of the active caption's ramp for width w, right to left, then a
// black band from 0 to the last band's left edge (when it is right of 0).
std::vector<CaptionBand> CaptionRamp(int width);
constexpr QRgb kCaptionSlateBlue = qRgb(94, 112, 158);
constexpr QRgb kCaptionOrange = qRgb(255, 128, 0);

struct CaptionLayout {
    QRect icon;
    QRect close, maximize, minimize;
    QRect text;
};
// Where the icon, the three buttons and the text go on a caption w x h.
CaptionLayout LayoutCaption(int width, int height);

struct CaptionFonts {
    QFont normal;
    QFont bold;
};
CaptionFonts MakeCaptionFonts();

// Draws a whole caption; returns the texts actually drawn (after elision).
struct CaptionTexts {
    QString name;     // "Lumenfold " or its elided form
    QString machine;  // "- <machine>" or empty when no room was left
};
CaptionTexts DrawCaption(QPainter& painter, QSize size, bool active, const QIcon& icon,
                         const QString& machineName, const CaptionFonts& fonts);

// ---- the painter -----------------------------------------------------------

class CCaptionBar;

class CCaptionPainter : public QObject {
    Q_OBJECT
public:
    // active, target (null: system colours or settings changed).
    struct PaintRecord {
        int width, height;
        QPainter* painter;
    };
    using PaintCallback = std::function<void(bool active, const PaintRecord* record)>;

    CCaptionPainter() = default;
    // Installs the painter on `window`, whose caption is `bar`.
    void Install(QWidget* window, CCaptionBar* bar, PaintCallback paint);

    // Paints the caption into `painter` at `size` from the cache.
    void Paint(QPainter& painter, QSize size);
    bool IsActive() const { return m_active; }
    // How often the owner painted a caption picture (tests).
    int OwnerPaintCount() const { return m_ownerPaints; }
    void ForgetCache();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<CCaptionBar> m_bar;
    PaintCallback m_paint;
    QPixmap m_bitmaps[2];  // [0] inactive, [1] active
    bool m_painted[2] = {false, false};
    QSize m_cachedSize;
    bool m_active = true;
    int m_ownerPaints = 0;
};

// The caption strip: paints through the painter, moves the window when
// dragged and answers its buttons. A move starts only when the pointer
// moves with the button held after a press on the caption (by the window
// system where it can, otherwise by the bar) and ends at the release.
class CCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CCaptionBar(QWidget* window);
    void SetPainter(CCaptionPainter* painter) { m_painter = painter; }
    QSize sizeHint() const override;
    static int CaptionHeight();

signals:
    // The window system refused to move the window itself.
    void SystemMoveRefused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

public:
    // Whether the bar itself is moving the window (the window system refused to).
    bool Moving() const { return m_moving; }

private:
    void EndMove();

    CCaptionPainter* m_painter = nullptr;
    QWidget* m_window;
    // Set from a press on the caption until its release: the pointer's
    // offset from the window's corner and where it was pressed.
    std::optional<QPoint> m_pressOffset;
    QPoint m_pressPointer;
    bool m_moving = false;  // moving the window by hand
};

}  // namespace app
