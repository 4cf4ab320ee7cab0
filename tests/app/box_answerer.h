// Answering the program's modal windows in tests, once they are up:
// BoxAnswerer clicks a button of the next message box, noting its title,
// icon and text; DialogAnswerer<Dialog> hands the next modal dialog of that
// type to a function that answers it; CloseWhateverIsOpen fails the test
// and closes whatever modal window is up instead of the one expected.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace testing_qt {

struct BoxAnswerer {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int seen = 0;

    void Arm(QMessageBox::StandardButton button) {
        QTimer::singleShot(10, [this, button] { Answer(button); });
    }
    void Answer(QMessageBox::StandardButton button) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this, button] { Answer(button); });
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        ++seen;
        box->button(button)->click();
    }
};

template <class Dialog>
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(Dialog&)> answer) : m_answer(std::move(answer)) {
        QTimer::singleShot(10, [this] { Poll(); });
    }
    int Seen() const { return m_seen; }

private:
    void Poll() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, [this] { Poll(); });
            return;
        }
        ++m_seen;
        m_answer(*dialog);
    }
    std::function<void(Dialog&)> m_answer;
    int m_seen = 0;
};

// When the expected modal window is not the one open: fail, and end the
// one that is, so the test goes on instead of waiting for a user.
inline void CloseWhateverIsOpen() {
    ADD_FAILURE() << "not the expected dialog";
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
}

}  // namespace testing_qt
