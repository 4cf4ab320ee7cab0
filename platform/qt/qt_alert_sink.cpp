/*
 * Shows alerts in modal boxes on the sink's own thread and hands the answer back to whichever
 * thread asked. Another thread queues a pointer to its request, posts ServePending and sleeps
 * until its request is done. The mutex guards the queue and the answers.
 */
#include "platform/qt/qt_alert_sink.h"

#include <QMessageBox>
#include <QThread>

namespace platform::qt {

CQtAlertSink::CQtAlertSink() = default;

void CQtAlertSink::SetParentWindow(QWidget* parent) { m_parent = parent; }

bool CQtAlertSink::Show(platform::AlertKind kind, const std::string& text) {
    if (QThread::currentThread() == thread()) return ShowBox(kind, QString::fromStdString(text));
    // Lives on the caller's stack while the queue points to it, so this function must not return
    // before done is set.
    Request request{kind, text};
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(&request);
    }
    QMetaObject::invokeMethod(this, &CQtAlertSink::ServePending, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_answered.wait(lock, [&request] { return request.done; });
    return request.answer;
}

void CQtAlertSink::ServePending() {
    for (;;) {
        Request* request = nullptr;
        {
            // Released before the box opens, so other threads can queue alerts meanwhile.
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) return;
            request = m_pending.front();
            m_pending.pop_front();
        }
        const bool answer = ShowBox(request->kind, QString::fromStdString(request->text));
        {
            std::lock_guard lock(m_mutex);
            request->answer = answer;
            request->done = true;
        }
        // Several callers may wait here, each checking its own flag. The request may already be
        // gone by now.
        m_answered.notify_all();
    }
}

bool CQtAlertSink::ShowBox(platform::AlertKind kind, const QString& text) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, m_parent.data());
    if (kind == platform::AlertKind::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Yes;
}

}  // namespace platform::qt
