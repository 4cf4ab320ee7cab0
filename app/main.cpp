// lumenfold: the windowed emulator, or with --headless the headless runner
// and with --audit the ROM audit, which need no display and so are
// dispatched before any window code runs; --help and --version are answered
// before any of them.
#include <cstring>

#include "app/emulator_app.h"
#include "core/usage.h"
#include "headless/headless_runner.h"
#include "headless/rom_audit.h"

int main(int argc, char** argv) {
    if (core::AnswerHelpOrVersion(argc, argv)) return 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) return RunHeadless(argc, argv);
        if (std::strcmp(argv[i], "--audit") == 0) return RunRomAudit(argc, argv);
    }
    app::CEmulatorApp application;
    return application.Run(argc, argv);
}
