// The usage text of --help and the manual page made from it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/usage.h"

namespace {

// Checks the help text against the sections and items it is built from and against a fixed list of
// options, then the form of the version string and the roff source of the manual page. The last
// test also needs lumenfold.6 in the build directory and compares it byte for byte with what
// ManualPage returns now.
TEST(Usage, HelpTextNamesEveryOptionInLinesOfAtMost79Characters) {
    const std::string text = core::UsageText();
    // Searching backwards from position 0 can match at the very start alone, so this is a
    // starts-with test.
    EXPECT_EQ(text.rfind(core::VersionText(), 0), 0u) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    for (const core::UsageSection& section : core::ProgramUsage().sections) {
        EXPECT_NE(text.find(std::string(section.title) + ":\n"), std::string::npos) << section.title;
        for (const core::UsageItem& item : section.items) {
            EXPECT_NE(text.find("  " + std::string(item.term)), std::string::npos) << item.term;
        }
    }
    // These names are spelled out because the loop above follows the usage data: an option dropped
    // from that data would go unnoticed there.
    for (const char* option : {"--headless", "--romdir", "--frames", "--press", "--capture-at", "--quality-lines",
                               "--quality-dots", "--size", "--no-throttle", "--rom-path", "-fullscreen", "-nosound",
                               "--help", "--version", "--audit", "--record", "--playback", "--frame-skip",
                               "--capture-at-slice", "LUMENFOLD_HOME", "XDG_DATA_HOME", ".local/share/Lumenfold"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

TEST(Usage, VersionIsTheProjectsVersion) {
    EXPECT_TRUE(std::regex_match(core::VersionText(), std::regex("Lumenfold [0-9]+\\.[0-9]+(\\.[0-9]+)*")))
        << core::VersionText();
}

TEST(Usage, ManualPageIsTheBuiltOneAndEscapesItsText) {
    const std::string page = core::ManualPage();
    EXPECT_EQ(page.find(".TH LUMENFOLD 6 \"\" \"" + core::VersionText() + "\" \"Games\"\n"), page.find(".TH"));
    EXPECT_NE(page.find(".SH NAME\nlumenfold \\- "), std::string::npos);
    EXPECT_NE(page.find("\\fB\\-\\-capture\\-at FRAME\\fR"), std::string::npos);
    EXPECT_NE(page.find(".SH ENVIRONMENT\n"), std::string::npos);
    // No line may start a request by accident.
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '.') continue;
        // The first alternative is the roff comment request. A request outside this list fails, so
        // a new one used by the page must be added here.
        EXPECT_TRUE(std::regex_match(line, std::regex("\\.(\\\\\"|TH|SH|TP|nf|fi)( .*)?"))) << line;
    }
    // The page the build wrote and installs is this one.
    std::ifstream built(LUMENFOLD_BINARY_DIR "/lumenfold.6", std::ios::binary);
    ASSERT_TRUE(built) << "no lumenfold.6 in the build tree";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(built), {}), page);
}

}  // namespace
