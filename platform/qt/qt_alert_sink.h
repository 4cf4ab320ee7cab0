// CQtAlertSink: shows the program's alerts as message boxes titled
// "Lumenfold" with the warning icon (questions with Yes and No).
//
// The sink lives on the interface thread. An alert raised on any other
// thread (the emulation thread) is queued for the interface thread and the
// calling thread waits until the user has closed the box, as the message box
// of a worker thread would make it wait. While the interface thread itself
// waits for the emulation thread to end, it calls ServePending so that an
// alert raised by the ending thread is shown instead of deadlocking.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/alert.h"

namespace platform::qt {

class CQtAlertSink : public QObject, public platform::AlertSink {
    Q_OBJECT
public:
    CQtAlertSink();
    // The window the boxes are centred on (may be null).
    void SetParentWindow(QWidget* parent);

    bool Show(platform::AlertKind kind, const std::string& text) override;

    // Shows every alert other threads are waiting on; interface thread only.
    void ServePending();

    // The message box itself, on the interface thread.
    bool ShowBox(platform::AlertKind kind, const QString& text);

    static constexpr const char* kTitle = "Lumenfold";

private:
    struct Request {
        platform::AlertKind kind;
        std::string text;
        bool done = false;
        bool answer = false;
    };

    QPointer<QWidget> m_parent;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::deque<Request*> m_pending;
};

}  // namespace platform::qt
