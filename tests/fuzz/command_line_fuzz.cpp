// The windowed program's command line: the input, split at NUL bytes, is
// the argument list; it is joined, the ROM path option taken out, and the
// options applied to a settings record, which must stay within the values
// the options give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/app_settings.h"
#include "tests/fuzz/fuzz_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = FuzzArguments("lumenfold", data, size);
    std::vector<const char*> arguments;
    for (const std::string& w : words) arguments.push_back(w.c_str());

    const std::string romPath = app::TakeRomPathOption(arguments);
    const std::string line = app::JoinArguments(static_cast<int>(arguments.size()), arguments.data());
    static const std::vector<std::string> kNames = {"Lunar Lander", "Asteroids", "Asteroids Deluxe",
                                                    "Battlezone", "Red Baron", "Tempest"};
    core::AppSettings settings;
    settings.SetDefaults();
    const int machine = app::ApplyCommandLine(line, kNames, settings);
    if (machine < -1 || machine >= static_cast<int>(kNames.size())) std::abort();
    if (settings.frameSkip < 0 || settings.frameSkip > 10) std::abort();
    if (settings.dotQuality < 0 || settings.dotQuality > 4) std::abort();
    if (settings.vectorQuality < 0 || settings.vectorQuality > 3) std::abort();
    (void)romPath;
    return 0;
}
