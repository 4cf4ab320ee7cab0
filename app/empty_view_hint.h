// CEmptyViewHint: the few words the view shows while no machine is loaded,
// so that a newcomer's first window says what to do: which key chooses a
// machine, and that the bundled demo programs are there to try.
//
// The words are painted, centred, in the program's own stroke lettering
// (the letters of the splash picture, tools/bmpgen/stroke_glyphs.h), sized
// to the view: at most kMaxLetterHeight pixels tall and at most
// kWidthShare of the view's width. The hint is a child widget laid over the
// view, following its size and letting the mouse through; the frame shows it
// while it has no machine and hides it when one loads.
#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace app {

class CEmptyViewHint : public QWidget {
    Q_OBJECT
public:
    struct Line {
        const char* text;
        QColor colour;
        double relativeSize;  // letter height against the first line's
    };
    static constexpr double kMaxLetterHeight = 26.0;
    static constexpr double kWidthShare = 0.8;

    explicit CEmptyViewHint(QWidget* view);
    static const std::vector<Line>& Lines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace app
