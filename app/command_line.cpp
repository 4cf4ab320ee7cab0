/*
 * Turns the program's arguments into settings and a machine to start with. CheckArguments looks at
 * them one by one and demands whole matches; TakeRomPathOption then lifts out its folder,
 * JoinArguments makes one line of the rest, and ApplyCommandLine searches that line for
 * substrings. The folder has to go before joining, or it could stand in the line quoted like a
 * machine name.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"

namespace app {
namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Contains(const std::string& line, const std::string& what) {
    return line.find(what) != std::string::npos;
}

struct FlagOption {
    const char* text;
    std::atomic<int32_t> core::AppSettings::*field;
    int value;
};

// Texts must be lower case, as the searched line is. The dash belongs to the match, so "-nosound"
// does not also count as "-sound".
constexpr FlagOption kFlagOptions[] = {
    {"-fullscreen", &core::AppSettings::fullScreen, 1},
    {"-windowed", &core::AppSettings::fullScreen, 0},
    {"-panel", &core::AppSettings::showPanel, 1},
    {"-nopanel", &core::AppSettings::showPanel, 0},
    {"-sound", &core::AppSettings::soundOn, 1},
    {"-nosound", &core::AppSettings::soundOn, 0},
};

// "-<stem>1" .. "-<stem><count>" set the field to 0 .. count-1.
void ApplyQualityOptions(const std::string& line, const char* stem, int count,
                         std::atomic<int32_t>& field) {
    for (int n = 1; n <= count; ++n) {
        // "-dotquality3" stores 2. Numbers are tried upwards, so the highest one given wins
        // wherever it stands.
        if (Contains(line, std::string("-") + stem + std::to_string(n))) field = n - 1;
    }
}

void ApplyFrameSkip(const std::string& line, std::atomic<int32_t>& frameSkip) {
    if (Contains(line, "-frameskip0")) frameSkip = 0;
    // "-frameskip10" also contains "-frameskip1", so the loop below would overwrite 10 with 1;
    // returning here prevents that.
    if (Contains(line, "-frameskip10")) {
        frameSkip = 10;
        return;
    }
    for (int n = 1; n <= 9; ++n) {
        if (Contains(line, "-frameskip" + std::to_string(n))) frameSkip = n;
    }
}

// Every option of the window's command line, lower-cased.
std::vector<std::string> KnownOptions() {
    std::vector<std::string> known;
    for (const FlagOption& option : kFlagOptions) known.push_back(option.text);
    // The counts here have to match those in ApplyCommandLine; an option missing from this list is
    // refused by CheckArguments.
    for (int n = 1; n <= 5; ++n) known.push_back("-dotquality" + std::to_string(n));
    for (int n = 1; n <= 4; ++n) known.push_back("-vectorquality" + std::to_string(n));
    for (int n = 0; n <= 10; ++n) known.push_back("-frameskip" + std::to_string(n));
    return known;
}

}  // namespace

std::string CheckArguments(const std::vector<const char*>& arguments) {
    static const std::vector<std::string> kKnown = KnownOptions();
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string argument = Lower(arguments[i]);
        if (argument.empty() || argument[0] != '-') continue;
        if (argument == "--rom-path") {
            if (i + 1 == arguments.size()) return "Missing folder for --rom-path";
            ++i;  // its folder, whatever it looks like
            continue;
        }
        if (std::find(kKnown.begin(), kKnown.end(), argument) == kKnown.end()) {
            return std::string("Unknown option: ") + arguments[i];
        }
    }
    return {};
}

std::string JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!line.empty()) line += ' ';
        // The quotes keep a name with a blank together: -sound and Lunar Lander become -sound
        // "Lunar Lander". An argument that already starts with a quote is left alone.
        if (!arg.empty() && arg[0] != '-' && arg[0] != '"') arg = '"' + arg + '"';
        line += arg;
    }
    return line;
}

std::string TakeRomPathOption(std::vector<const char*>& arguments) {
    std::string romPath;
    for (size_t i = 1; i < arguments.size();) {
        if (std::string(arguments[i]) == "--rom-path" && i + 1 < arguments.size()) {
            romPath = arguments[i + 1];
            // The following argument slides into place i, so i stays as it is. When the option is
            // repeated, the last folder wins.
            arguments.erase(arguments.begin() + static_cast<long>(i),
                            arguments.begin() + static_cast<long>(i) + 2);
        } else {
            ++i;
        }
    }
    return core::WithTrailingSeparator(romPath, core::kPathSize - 1);
}

int ApplyCommandLine(const std::string& commandLine, const std::vector<std::string>& machineNames,
                     core::AppSettings& settings) {
    const std::string line = Lower(commandLine);
    int machine = -1;
    for (size_t i = 0; i < machineNames.size(); ++i) {
        // The quotes are part of the search, so a quoted "asteroids deluxe" is not taken for
        // Asteroids. With several names in the line, the order of machineNames decides.
        if (Contains(line, '"' + Lower(machineNames[i]) + '"')) {
            machine = static_cast<int>(i);
            break;
        }
    }
    for (const FlagOption& option : kFlagOptions) {
        if (Contains(line, option.text)) settings.*option.field = option.value;
    }
    ApplyQualityOptions(line, "dotquality", 5, settings.dotQuality);
    ApplyQualityOptions(line, "vectorquality", 4, settings.vectorQuality);
    ApplyFrameSkip(line, settings.frameSkip);
    return machine;
}

}  // namespace app
