// lumenfold-headless: the headless runner as a program of its own (the
// windowed program runs the same code for `lumenfold --headless`), and with
// --audit the ROM audit, as `lumenfold --audit`.
#include <cstring>

#include "core/usage.h"
#include "headless/headless_runner.h"
#include "headless/rom_audit.h"

int main(int argc, char** argv) {
    if (core::AnswerHelpOrVersion(argc, argv)) return 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--audit") == 0) return RunRomAudit(argc, argv);
    }
    return RunHeadless(argc, argv);
}
