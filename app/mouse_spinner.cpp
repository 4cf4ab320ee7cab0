/*
 * Turns sideways pointer motion into whole spinner steps. Hold sets the point that OnMove measures
 * from and then replaces, and after Release further moves are ignored.
 */
#include "app/mouse_spinner.h"

#include <QCursor>
#include <QWidget>

#include <cstdlib>

#include "machine/input_settings.h"
#include "platform/input_state.h"

namespace app {

namespace {

constexpr int kStepUnits = 100 * machine::kPixelsPerMouseStep;

}  // namespace

QPoint CMouseSpinner::Middle() const { return m_view->mapToGlobal(m_view->rect().center()); }

void CMouseSpinner::Hold() {
    if (m_held) return;
    m_held = true;
    m_partialStep = 0;
    m_view->grabMouse(Qt::BlankCursor);
    QCursor::setPos(Middle());
    m_last = QCursor::pos();  // where the pointer is if it could not be moved
}

void CMouseSpinner::Release() {
    if (!m_held) return;
    m_held = false;
    m_view->releaseMouse();
}

void CMouseSpinner::OnMove(QPoint globalPos, int sensitivity) {
    if (!m_held) return;
    m_partialStep += (globalPos.x() - m_last.x()) * sensitivity;
    const int steps = m_partialStep / kStepUnits;
    // Division truncates toward zero, so the remainder keeps the sign of the motion and slow turns
    // add up in either direction.
    m_partialStep -= steps * kStepUnits;
    if (steps != 0) platform::TurnWithMouse(steps);
    m_last = globalPos;
    const QPoint middle = Middle();
    if (std::abs(globalPos.x() - middle.x()) > m_view->width() / 4 ||
        std::abs(globalPos.y() - middle.y()) > m_view->height() / 4) {
        QCursor::setPos(middle);
        // Measuring from the new place keeps the jump itself from counting as a turn.
        m_last = QCursor::pos();
    }
}

}  // namespace app
