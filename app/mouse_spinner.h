// CMouseSpinner: the mouse as a machine's spinner.
//
// While held, the pointer belongs to the view: it is grabbed and hidden,
// and every move turns the spinner by its horizontal distance from the
// last place (InputState's mouseTurn, scaled by the machine's sensitivity:
// at 100 percent one step per kPixelsPerMouseStep pixels; what is left of a
// step is kept for the next move). The pointer is brought back to the
// middle of the view whenever it has strayed a quarter of the view's width,
// so it never meets the edge of the screen. Where the window system does
// not let a program move the pointer, the motion still counts until the
// pointer reaches the edge.
//
// The main frame holds it while a game of a machine with a spinner runs
// and releases it on Escape, on focus loss, on pause and on stop:
//     m_mouseSpinner.Hold();
//     m_mouseSpinner.OnMove(event->globalPosition().toPoint(), sensitivity);
//     m_mouseSpinner.Release();
#pragma once

#include <QPoint>

class QWidget;

namespace app {

class CMouseSpinner {
public:
    explicit CMouseSpinner(QWidget* view) : m_view(view) {}

    bool Held() const { return m_held; }
    void Hold();
    void Release();
    // A pointer move while held (ignored otherwise), in global coordinates;
    // `sensitivity` in percent.
    void OnMove(QPoint globalPos, int sensitivity);

private:
    QPoint Middle() const;

    QWidget* m_view;
    bool m_held = false;
    QPoint m_last;
    int m_partialStep = 0;  // pixels x percent not yet a whole step
};

}  // namespace app
