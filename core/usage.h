// The program's usage: its command lines, options, environment and files,
// kept once as data. `lumenfold --help` prints it as text (UsageText), and
// the build writes the manual page lumenfold.6 from the same data
// (ManualPage, tools/manpage), so the two cannot drift apart.
//
// The version is the project's version from the build (CMake's project()).
#pragma once

#include <string>
#include <vector>

namespace core {

// One option or name and what it does.
struct UsageItem {
    const char* term;
    const char* text;
};

// A titled section: a paragraph, then its items.
struct UsageSection {
    const char* title;
    const char* text;
    std::vector<UsageItem> items;
};

struct Usage {
    const char* summary;                // one line: what the program is
    std::vector<const char*> synopsis;  // one command line each
    std::vector<UsageSection> sections;
};

const Usage& ProgramUsage();
// "Lumenfold 0.1"
std::string VersionText();
// The usage as `--help` prints it, lines of at most 79 characters.
std::string UsageText();
// The usage as a troff manual page of section 6 (games).
std::string ManualPage();
// When argv[1..] holds -h/--help or -V/--version, prints the usage or the
// version to standard output and returns true (the program then ends with 0,
// before any window or sound device is opened).
bool AnswerHelpOrVersion(int argc, const char* const* argv);
// The one line after an unknown or bad option.
inline constexpr const char* kHelpHint = "Try 'lumenfold --help' for more information.";

}  // namespace core
