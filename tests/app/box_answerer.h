// Answers the message box that comes up next with a button, noting its
// title, icon and text (for tests of the program's message boxes).
#pragma once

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

}  // namespace testing_qt
