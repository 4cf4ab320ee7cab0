/*
 * Shows a surface that another thread draws by keeping a private copy of it and painting only from
 * that copy. A change in the surface queues TakeChanges on the widget's thread, which copies the
 * changed rectangles into m_picture and asks Qt to repaint them; a resize matches the surface's
 * size first and then takes changes directly. The surface and m_picture count device pixels, while
 * paint areas, repaint requests and the overlay box use widget units, so ScaleFactor stands
 * between the two.
 */
#include "platform/qt/surface_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <cstring>

namespace platform::qt {

CSurfaceWidget::CSurfaceWidget(QWidget* parent)
    : QWidget(parent), m_surface(std::make_unique<CWindowSurface>(32)) {
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // requested area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // The listener runs on the thread that draws. It posts a call by name,
    // which Qt drops should the widget be gone by then, rather than a functor
    // of ours: nothing of our own then passes between the threads but the
    // widget's address.
    QPointer<CSurfaceWidget> self(this);
    m_surface->SetChangeListener([self] {
        if (CSurfaceWidget* widget = self.data()) {
            // The name is looked up at run time: renaming TakeChanges or dropping its Q_INVOKABLE
            // still compiles, but the queued call then fails.
            QMetaObject::invokeMethod(widget, "TakeChanges", Qt::QueuedConnection);
        }
    });
}

CSurfaceWidget::~CSurfaceWidget() { m_surface->SetChangeListener({}); }

double CSurfaceWidget::ScaleFactor() const { return devicePixelRatioF(); }

// Rounds to the nearest pixel, halves upwards: a width of 101 at scale 1.5 is 151.5 and gives 152.
QSize CSurfaceWidget::DeviceSize() const {
    const double scale = ScaleFactor();
    return {static_cast<int>(std::lround(width() * scale)),
            static_cast<int>(std::lround(height() * scale))};
}

void CSurfaceWidget::MatchSurfaceSize() {
    const QSize size = DeviceSize();
    if (size.width() != m_surface->Width() || size.height() != m_surface->Height()) {
        m_surface->Resize(size.width(), size.height());
    }
}

void CSurfaceWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MatchSurfaceSize();
    TakeChanges();
}

int CSurfaceWidget::TakeChanges() {
    const double scale = ScaleFactor();
    int taken = 0;
    QRegion dirty;
    m_surface->TakeChanges([&](const void* pixels, int strideBytes, int w, int h,
                               const std::vector<SurfaceRect>& changed) {
        if (m_picture.width() != w || m_picture.height() != h) {
            // A new QImage holds undefined pixels, so it is blackened in case the changed
            // rectangles don't cover it all.
            m_picture = QImage(w, h, QImage::Format_RGB32);
            m_picture.fill(Qt::black);
        }
        const auto* source = static_cast<const uint8_t*>(pixels);
        for (const SurfaceRect& rect : changed) {
            const SurfaceRect clipped = ClipRect(rect, w, h);
            if (clipped.IsEmpty()) continue;
            for (int y = clipped.top; y < clipped.Bottom(); ++y) {
                std::memcpy(m_picture.scanLine(y) + clipped.left * 4,
                            source + static_cast<size_t>(y) * strideBytes + clipped.left * 4,
                            static_cast<size_t>(clipped.width) * 4);
            }
            // Device pixels to widget units, rounded outwards.
            const int left = static_cast<int>(std::floor(clipped.left / scale));
            const int top = static_cast<int>(std::floor(clipped.top / scale));
            // At scale 1.5, pixels 10 to 20 become units 6 to 14, so partly covered units are
            // repainted too.
            const int right = static_cast<int>(std::ceil(clipped.Right() / scale));
            const int bottom = static_cast<int>(std::ceil(clipped.Bottom() / scale));
            dirty += QRect(left, top, right - left, bottom - top);
            ++taken;
        }
    });
    // Set on every call because a picture just recreated starts at ratio 1, and paintEvent derives
    // the covered area from it.
    m_picture.setDevicePixelRatio(scale);
    if (!dirty.isEmpty()) update(dirty);
    return taken;
}

// TakeChanges goes on updating the picture while a colour is set, so clearing it shows the latest
// copy.
void CSurfaceWidget::SetBlank(std::optional<QColor> colour) {
    if (colour == m_blank) return;
    m_blank = colour;
    update();
}

void CSurfaceWidget::SetOverlay(const SurfaceOverlay& overlay) {
    // Measured before m_overlay is replaced, so that a longer old text is also erased.
    const QRect before = m_overlay.text.isEmpty() ? QRect() : OverlayRect(m_overlay.text);
    m_overlay = overlay;
    const QRect after = m_overlay.text.isEmpty() ? QRect() : OverlayRect(m_overlay.text);
    update(before.united(after));
}

QRect CSurfaceWidget::OverlayRect(const QString& text) const {
    const QFontMetrics metrics(font());
    const QSize size(metrics.horizontalAdvance(text), metrics.height());
    return {width() - 10 - size.width(), height() - 10 - size.height(), size.width(),
            size.height()};
}

void CSurfaceWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (m_blank) {
        painter.fillRect(area, *m_blank);
    } else if (m_picture.isNull()) {
        painter.fillRect(area, Qt::black);
    } else {
        // drawImage takes its source in image pixels: at scale 2, an area at (10, 5) sized 30 x 20
        // reads from (20, 10), sized 60 x 40.
        const double scale = ScaleFactor();
        const QRect source(static_cast<int>(std::floor(area.left() * scale)),
                           static_cast<int>(std::floor(area.top() * scale)),
                           static_cast<int>(std::ceil(area.width() * scale)),
                           static_cast<int>(std::ceil(area.height() * scale)));
        painter.drawImage(QRectF(area), m_picture, QRectF(source));
        const QRect covered(QPoint(0, 0), m_picture.deviceIndependentSize().toSize());
        for (const QRect& outside : QRegion(area).subtracted(covered)) {
            painter.fillRect(outside, Qt::black);
        }
    }
    if (!m_overlay.text.isEmpty()) {
        const QRect box = OverlayRect(m_overlay.text);
        painter.fillRect(box, m_overlay.box);
        if (m_overlay.withText) {
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_overlay.text);
        }
    }
}

}  // namespace platform::qt
