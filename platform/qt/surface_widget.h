// CSurfaceWidget: a child widget that shows a platform window surface (the
// view or the control panel) that the emulation thread draws into.
//
// The surface counts device pixels: the widget keeps it at its own size
// times the screen's scale factor and paints it one surface pixel to one
// screen pixel, so the picture stays sharp at any scale. When the drawing
// thread changes the surface, the widget is told through the surface's change
// listener; on the interface thread it then takes over only the changed
// rectangles into its own copy and repaints those.
//
// The stop/pause overlay of the main frame is drawn on top: a filled box at
// the bottom right, with or without its text.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include "platform/surface.h"

namespace platform::qt {

struct SurfaceOverlay {
    QString text;          // empty: no overlay
    QColor box;
    bool withText = false;
};

class CSurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit CSurfaceWidget(QWidget* parent = nullptr);
    ~CSurfaceWidget() override;

    CWindowSurface& Surface() { return *m_surface; }
    // The surface size in device pixels for the widget's current size.
    QSize DeviceSize() const;
    double ScaleFactor() const;

    // While set, the widget shows this colour instead of the picture (the
    // frame's background while no machine runs).
    void SetBlank(std::optional<QColor> colour);
    bool IsBlank() const { return m_blank.has_value(); }

    void SetOverlay(const SurfaceOverlay& overlay);
    const SurfaceOverlay& Overlay() const { return m_overlay; }
    // The overlay box for `text`: 10 pixels from the right and bottom edges.
    QRect OverlayRect(const QString& text) const;

    // Takes the changed rectangles now (also done when the listener fires);
    // returns how many were taken.
    Q_INVOKABLE int TakeChanges();
    // The picture as shown (tests, screenshots).
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MatchSurfaceSize();

    std::unique_ptr<CWindowSurface> m_surface;
    QImage m_picture;  // device pixels, device pixel ratio = scale factor
    SurfaceOverlay m_overlay;
    std::optional<QColor> m_blank;
};

}  // namespace platform::qt
