#include "qt_app.h"

#include <gtest/gtest.h>

namespace testing_qt {
namespace {

QApplication* g_app = nullptr;

class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete g_app;
        g_app = nullptr;
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& App() {
    static int argc = 1;
    static char name[] = "lumenfold-tests";
    static char* argv[] = {name, nullptr};
    if (!g_app) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        g_app = new QApplication(argc, argv);
    }
    return *g_app;
}

}  // namespace testing_qt

// Caches the system's font library keeps for the life of the process, and
// Qt's process-wide keyboard device, are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:QInputDevice::primaryKeyboard\n";
}
