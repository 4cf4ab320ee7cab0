// lumenfold: the windowed emulator, or with --headless the headless runner,
// which needs no display and so is dispatched before any window code runs.
#include <cstring>

#include "app/emulator_app.h"
#include "headless/headless_runner.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) return RunHeadless(argc, argv);
    }
    app::CEmulatorApp application;
    return application.Run(argc, argv);
}
