// The one QApplication of a test program, on the offscreen platform unless
// the environment names another (the end-to-end test runs under Xvfb).
#pragma once

#include <QApplication>

namespace testing_qt {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "lumenfold-tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace testing_qt
