/*
 * Paints short lines of stroke lettering in the middle of a view and keeps covering that view as
 * it is resized. Each paint works out the letter height afresh from the widget's width, so no
 * measurements are kept from one paint to the next. Lines supplies text, colour and size to both
 * the measuring and the painting.
 */
#include "app/empty_view_hint.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "tools/bmpgen/stroke_glyphs.h"

namespace app {
namespace {

constexpr double kLineGap = 1.0;        // blank between lines, in first-line letter heights
constexpr double kStrokeShare = 1.0 / 11.0;  // stroke width against the letter height
constexpr double kGlowWidth = 4.0;       // the glow around a stroke, in stroke widths
// Out of 255, so the glow is a little over a fifth opaque.
constexpr int kGlowAlpha = 56;

// The letter height of the first line for a view `width` pixels wide.
double FirstLineHeight(int width) {
    double height = CEmptyViewHint::kMaxLetterHeight;
    for (const CEmptyViewHint::Line& line : CEmptyViewHint::Lines()) {
        const double units = bmpgen::StrokeTextUnits(line.text);
        // Solves the line's width for the first line's letter height. A line of relativeSize 0.6
        // that has room for 12 pixel letters allows 12 / 0.6 = 20 for the first; taking the
        // smallest result makes every line fit.
        const double fitting = CEmptyViewHint::kWidthShare * width * bmpgen::kStrokeHeight / units / line.relativeSize;
        height = std::min(height, fitting);
    }
    return height;
}

QPainterPath TextPath(const char* text, QPointF topLeft, double height) {
    const double unit = height / bmpgen::kStrokeHeight;
    QPainterPath path;
    for (const bmpgen::StrokeSegment& s : bmpgen::StrokeSegments(text)) {
        const double left = topLeft.x() + s.letter * bmpgen::kStrokeAdvance * unit;
        path.moveTo(left + s.x0 * unit, topLeft.y() + s.y0 * unit);
        path.lineTo(left + s.x1 * unit, topLeft.y() + s.y1 * unit);
    }
    return path;
}

}  // namespace

CEmptyViewHint::CEmptyViewHint(QWidget* view) : QWidget(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The filter reports only later resizes, so the present size is taken here.
    setGeometry(view->rect());
    view->installEventFilter(this);
}

const std::vector<CEmptyViewHint::Line>& CEmptyViewHint::Lines() {
    static const std::vector<Line> kLines = {
        {"PRESS F1 TO CHOOSE A MACHINE", QColor(255, 150, 40), 1.0},
        {"THE BUNDLED DEMO PROGRAMS ARE READY TO TRY", QColor(110, 190, 255), 0.6},
    };
    return kLines;
}

bool CEmptyViewHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CEmptyViewHint::paintEvent(QPaintEvent*) {
    const double first = FirstLineHeight(width());
    double blockHeight = 0;
    for (const Line& line : Lines()) blockHeight += line.relativeSize * first;
    // With first = 20 the block is 20 + 12 + 20 = 52 pixels high; in a view 300 high it starts at
    // 124 and the second line at 164.
    blockHeight += kLineGap * first * static_cast<double>(Lines().size() - 1);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double top = (height() - blockHeight) / 2.0;
    for (const Line& line : Lines()) {
        const double letterHeight = line.relativeSize * first;
        const double textWidth = bmpgen::StrokeTextUnits(line.text) * letterHeight / bmpgen::kStrokeHeight;
        const QPainterPath path = TextPath(line.text, QPointF((width() - textWidth) / 2.0, top), letterHeight);
        // For letters under 11 pixels the floor of 1 pixel takes over, so the strokes do not get
        // thinner still.
        const double stroke = std::max(1.0, letterHeight * kStrokeShare);
        QColor glow = line.colour;
        glow.setAlpha(kGlowAlpha);
        // The glow goes first so that the bright stroke lies on top of it.
        painter.strokePath(path, QPen(glow, stroke * kGlowWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.strokePath(path, QPen(line.colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        top += letterHeight + kLineGap * first;
    }
}

}  // namespace app
