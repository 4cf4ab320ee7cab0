// The headless runner as users run it: the program in a temporary program
// directory, its options, its messages and its closing line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/memory_map.h"
#include "drivers/registry.h"

namespace {

struct Result {
    int exitCode;
    std::string output;  // standard output and standard error
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_home = std::filesystem::temp_directory_path() /
                 ("lumenfold-headless-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_home);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    Result Run(const std::string& arguments) {
        const std::string command =
            "LUMENFOLD_HOME='" + m_home.string() + "' '" HEADLESS_RUNNER "' " + arguments + " 2>&1";
        Result result{-1, ""};
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::filesystem::path m_home;
};

TEST_F(HeadlessRunnerTest, UnknownMachineIsAnError) {
    const Result r = Run("--headless --machine Pong");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("Unknown machine: Pong"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunnerTest, MissingRomsAreNamedInOneMessage) {
    const Result r = Run("--headless --machine Asteroids --romdir roms");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("Can't find a complete ROM set for Asteroids in " + (m_home / "roms/").string()),
              std::string::npos)
        << r.output;
    // Every file, with the names of the newest known revision.
    EXPECT_NE(r.output.find("035127.02  (035127-02.np3)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("035143.02  (035143-02.j2)"), std::string::npos) << r.output;
}

TEST_F(HeadlessRunnerTest, BadOptionsAreErrors) {
    for (const char* arguments : {"--machine Asteroids --frames 0", "--machine Asteroids --press Q@9-3",
                                  "--machine Asteroids --size 10", "--machine Asteroids --wobble 1",
                                  "--frames 10"}) {
        SCOPED_TRACE(arguments);
        const Result r = Run(arguments);
        EXPECT_EQ(r.exitCode, 2) << r.output;
    }
}

// Runs the Asteroids demo program of the bundled demo ROM set.
TEST_F(HeadlessRunnerTest, RunsTheDemoProgramAndCaptures) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    if (GetMachineDescription(1)->writeTable[0].firstAddress == kMemoryMapEnd) {
        GTEST_SKIP() << "the Asteroids driver has no memory map yet";
    }
    const Result r = Run("--headless --machine Asteroids --romdir '" + demo.string() +
                         "' --frames 40 --no-throttle --press 0x31@5-8 --press SPACEBAR@1-2 --capture-at 30 "
                         "--size 320x240");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The closing line is the last line.
    const size_t lineStart = r.output.rfind('\n', r.output.size() - 2);
    const std::string closing = r.output.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    long long frames = 0;
    double emulated = 0, host = 0, rss = 0;
    int speed = 0;
    ASSERT_EQ(std::sscanf(closing.c_str(), "frames=%lld emulated_s=%lf host_s=%lf speed=%d%% rss_mb=%lf", &frames,
                          &emulated, &host, &speed, &rss),
              5)
        << r.output;
    EXPECT_EQ(frames, 40);
    EXPECT_GT(emulated, 0.0);
    EXPECT_GT(rss, 0.0);
    EXPECT_TRUE(std::filesystem::exists(m_home / "Captures/Capture0000.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "Captures/Capture0001.bmp"));
    EXPECT_TRUE(std::filesystem::exists(m_home / "Configuration/Asteroids.cfg"));
}

// Every board's 6502 runs at 1.512 MHz: 6048 cycles between two of its
// 250 interrupts a second, the analog boards as much as the digital ones.
TEST_F(HeadlessRunnerTest, EveryMachinesProcessorRunsAtItsBoardsClock) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    for (int index = 0; index < kMachineCount; ++index) {
        SCOPED_TRACE(GetMachineName(index));
        const Result r = Run(std::string("--headless --machine '") + GetMachineName(index) + "' --romdir '" +
                             demo.string() + "' --frames 20 --no-throttle");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const size_t at = r.output.rfind("cpu_mhz=");
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_NEAR(std::stod(r.output.substr(at + 8)), 1.512, 0.0005);
    }
}

}  // namespace
