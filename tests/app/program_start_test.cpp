// The lumenfold program as a user starts it from a terminal: --help and
// --version answer without a display, bad options and a bad LUMENFOLD_HOME
// end it with exit code 2 before any window opens.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/usage.h"

namespace {

// What one run of the program gave back. An exitCode of -1 means that the shell could not be
// started or did not exit normally.
struct Result {
    int exitCode;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Gives a test its own temporary folder, which is both the program's working directory and the
// place of the captured stderr, so a test can also check what a run leaves behind.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_dir = std::filesystem::temp_directory_path() /
                ("lumenfold-start-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // With an error code remove_all reports trouble instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }

    // Runs lumenfold with no display at all: no X, no Wayland, no Qt platform.
    Result Run(const std::string& arguments, const std::string& environment = "") {
        // The pipe of popen carries standard output alone, so standard error goes to a file and
        // the two can be checked apart.
        const std::string err = (m_dir / "stderr").string();
        // The shell splits arguments, as they stand unquoted: "Tempest -fullscreen --help" arrives
        // as three. The environment text must stay between the -u options and the program, where
        // env reads NAME=value as an assignment.
        const std::string command = "cd '" + m_dir.string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment +
                                    " '" LUMENFOLD_PROGRAM "' " + arguments + " 2>'" + err + "'";
        Result result{-1, "", ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) result.out += buffer.data();
        // pclose waits for the shell to end, so the stderr file is complete when it is read below.
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err, std::ios::binary);
        result.err.assign(std::istreambuf_iterator<char>(in), {});
        return result;
    }

    std::filesystem::path m_dir;
};

TEST_F(ProgramStartTest, HelpAndVersionAnswerWithoutADisplay) {
    for (const char* option : {"--help", "-h", "Tempest -fullscreen --help", "--headless --machine Tempest -h"}) {
        SCOPED_TRACE(option);
        const Result r = Run(option);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, core::UsageText());
        EXPECT_EQ(r.err, "");
    }
    for (const char* option : {"--version", "-V"}) {
        SCOPED_TRACE(option);
        const Result r = Run(option);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, core::VersionText() + "\n");
        EXPECT_EQ(r.err, "");
    }
    // Nothing was written: no settings, no folders.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);  // the captured stderr
}

TEST_F(ProgramStartTest, UnknownOptionIsOneLineAndTheHint) {
    for (const char* arguments : {"--bogus", "Tempest -frameskip11", "--headless --machine Tempest --bogus"}) {
        SCOPED_TRACE(arguments);
        const Result r = Run(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        const size_t newline = r.err.find('\n');
        // Without a newline, newline + 1 would wrap round to 0 and the hint would be compared with
        // the whole text, hence the ASSERT.
        ASSERT_NE(newline, std::string::npos) << r.err;
        // rfind with position 0 can match at the very start alone, which makes this a "starts
        // with" check.
        EXPECT_EQ(r.err.rfind("Unknown option: -", 0), 0u) << r.err;
        // What follows the first newline must be exactly the hint, so the message itself takes one
        // line.
        EXPECT_EQ(r.err.substr(newline + 1), std::string(core::kHelpHint) + "\n");
    }
}

TEST_F(ProgramStartTest, LumenfoldHomeThatIsNoFolderEndsTheWindowProgram) {
    const Result r = Run("Tempest", "LUMENFOLD_HOME=/nonexistent/lumenfold");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "LUMENFOLD_HOME does not name a folder: /nonexistent/lumenfold\n");
}

}  // namespace
