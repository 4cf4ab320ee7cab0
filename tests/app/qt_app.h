// The one QApplication of a test program, on the offscreen platform unless
// the environment names another. It is made at first use and destroyed
// after the last test, so the leak checker sees only real leaks.
#pragma once

#include <QApplication>

namespace testing_qt {

QApplication& App();

}  // namespace testing_qt
