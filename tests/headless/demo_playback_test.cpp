// Demos through the headless runner as a script uses them: a run with key
// presses recorded, then played back with other pacing settings, must give
// the same pictures at the same slices, on every machine.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "drivers/registry.h"
#include "machine/machine_description.h"
#include "tests/headless/shell_command.h"

namespace {

namespace fs = std::filesystem;

// The slices captured: early, mid-game and after the last key press.
constexpr std::array<int, 3> kCaptureSlices = {80, 250, 450};

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DemoPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_home = fs::temp_directory_path() / ("lumenfold-demo-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(m_home);
        m_roms = fs::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }

    Result Run(const std::string& arguments) {
        const std::string command = "LUMENFOLD_HOME='" + m_home.string() + "' '" HEADLESS_RUNNER "' --romdir '" +
                                    m_roms.string() + "' --size 256x192 " + arguments + " 2>&1";
        return RunShellCommand(command);
    }

    static std::string CaptureOptions() {
        std::string options;
        for (int slice : kCaptureSlices) options += " --capture-at-slice " + std::to_string(slice);
        return options;
    }

    // Runs, then moves the captures it wrote into `folder`; returns them.
    std::vector<std::vector<char>> RunAndCollect(const std::string& arguments, const std::string& folder) {
        const Result r = Run(arguments + CaptureOptions());
        EXPECT_EQ(r.exitCode, 0) << arguments << "\n" << r.output;
        std::vector<std::vector<char>> pictures;
        for (size_t i = 0; i < kCaptureSlices.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Capture%04zu.bmp", i);
            const fs::path capture = m_home / "Captures" / name;
            EXPECT_TRUE(fs::exists(capture)) << arguments << "\n" << r.output;
            pictures.push_back(FileBytes(capture));
        }
        fs::rename(m_home / "Captures", m_home / folder);
        return pictures;
    }

    bool HaveDemoRoms() const { return fs::exists(m_roms / "035127.02"); }

    // A demo of each machine in turn, recorded with its key presses and
    // every frame drawn, with its pictures at kCaptureSlices.
    struct RecordedDemo {
        std::string name;
        std::string machine;  // the --machine option
        std::string demo;     // the file
        std::vector<std::vector<char>> pictures;
        // The options that play the demo back with these others.
        std::string Playback(const std::string& options) const {
            return machine + options + " --playback '" + demo + "'";
        }
    };
    void ForEachRecordedMachine(const std::function<void(const RecordedDemo&)>& test);

    fs::path m_home;
    fs::path m_roms;
};

// Presses of the machine's own keys (coin, start, controls) at drawn frames.
std::string Presses(int index) {
    const MachineDescription* description = GetMachineDescription(index);
    const auto key = [description](int slot) { return std::to_string(description->defaultKeys[slot]); };
    return " --press " + key(0) + "@10-14 --press " + key(1) + "@30-33 --press " + key(3) + "@40-70 --press " +
           key(4) + "@60-90 --press " + key(5) + "@80-84";
}

// A recording of those presses with every frame drawn.
std::string RecordingOptions(int index, const std::string& demo) {
    return " --no-throttle --frames 150 --frame-skip 0" + Presses(index) + " --record '" + demo + "'";
}

void DemoPlaybackTest::ForEachRecordedMachine(const std::function<void(const RecordedDemo&)>& test) {
    for (int index = 0; index < kMachineCount; ++index) {
        RecordedDemo recording;
        recording.name = GetMachineName(index);
        SCOPED_TRACE(recording.name);
        recording.machine = " --machine '" + recording.name + "'";
        recording.demo = (m_home / (recording.name + ".lfd")).string();
        recording.pictures =
            RunAndCollect(recording.machine + RecordingOptions(index, recording.demo), recording.name + "-recorded");
        test(recording);
    }
}

TEST_F(DemoPlaybackTest, PlaybackGivesTheRecordedPicturesWhateverThePacing) {
    if (!HaveDemoRoms()) GTEST_SKIP() << "no demo ROM set at " << m_roms;
    // Played back at the host's own pace (frames early and dropped) and
    // unthrottled with frame skip.
    ForEachRecordedMachine([&](const RecordedDemo& recording) {
        const auto paced = RunAndCollect(recording.Playback(" --frame-skip 0"), recording.name + "-paced");
        const auto skipping =
            RunAndCollect(recording.Playback(" --no-throttle --frame-skip 3"), recording.name + "-skipping");
        for (size_t i = 0; i < kCaptureSlices.size(); ++i) {
            SCOPED_TRACE("slice " + std::to_string(kCaptureSlices[i]));
            EXPECT_FALSE(recording.pictures[i].empty());
            EXPECT_TRUE(recording.pictures[i] == paced[i]);
            EXPECT_TRUE(recording.pictures[i] == skipping[i]);
        }
        // The game moved on between the captures.
        EXPECT_FALSE(recording.pictures[0] == recording.pictures[2]);
    });
}

double EmulatedSeconds(const std::string& output) {
    const size_t at = output.find("emulated_s=");
    return at == std::string::npos ? -1.0 : std::stod(output.substr(at + 11));
}

// A played demo taken back by the rewind goes on with the demo's inputs from
// the moment reached: the pictures after it are the recorded ones, whatever
// the frame skip and pacing.
TEST_F(DemoPlaybackTest, AfterARewindTheSameInputsGiveTheSamePictures) {
    if (!HaveDemoRoms()) GTEST_SKIP() << "no demo ROM set at " << m_roms;
    ForEachRecordedMachine([&](const RecordedDemo& recording) {
        const Result plain = Run(recording.Playback(" --no-throttle"));
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
        std::vector<std::string> pacings = {" --no-throttle --frame-skip 0", " --no-throttle --frame-skip 4"};
        if (recording.name == "Tempest") pacings.push_back(" --frame-skip 1");  // in real time, rewind too
        for (const std::string& pacing : pacings) {
            SCOPED_TRACE(pacing);
            // Back one second from slice 401, to before the middle capture,
            // which is then made twice: before the rewind and after it.
            const Result r = Run(recording.Playback(pacing) + " --rewind-at 401:1 --capture-at-slice " +
                                 std::to_string(kCaptureSlices[1]) + " --capture-at-slice " +
                                 std::to_string(kCaptureSlices[2]));
            ASSERT_EQ(r.exitCode, 0) << r.output;
            EXPECT_NEAR(EmulatedSeconds(r.output) - EmulatedSeconds(plain.output), 1.0, 0.02) << r.output;
            const std::vector<char> expected[] = {recording.pictures[1], recording.pictures[1],
                                                  recording.pictures[2]};
            for (int i = 0; i < 3; ++i) {
                const auto picture = FileBytes(m_home / "Captures" / ("Capture000" + std::to_string(i) + ".bmp"));
                EXPECT_FALSE(picture.empty()) << i;
                EXPECT_TRUE(picture == expected[i]) << i;
            }
            fs::remove_all(m_home / "Captures");
        }
    });
}

TEST_F(DemoPlaybackTest, TwoRunsWithTheSameInputsAreAlike) {
    if (!HaveDemoRoms()) GTEST_SKIP() << "no demo ROM set at " << m_roms;
    const std::string arguments = " --machine Tempest --no-throttle --frames 200" + Presses(5);
    const auto first = RunAndCollect(arguments, "first");
    const auto second = RunAndCollect(arguments, "second");
    for (size_t i = 0; i < kCaptureSlices.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << kCaptureSlices[i];
}

TEST_F(DemoPlaybackTest, ADemoOfAnotherRomSetOrMachineIsRefused) {
    if (!HaveDemoRoms()) GTEST_SKIP() << "no demo ROM set at " << m_roms;
    const std::string demo = (m_home / "bz.lfd").string();
    ASSERT_EQ(Run("--machine Battlezone --no-throttle --frames 20 --record '" + demo + "'").exitCode, 0);

    const Result otherMachine = Run("--machine Tempest --no-throttle --playback '" + demo + "'");
    EXPECT_EQ(otherMachine.exitCode, 1);
    EXPECT_NE(otherMachine.output.find("This demo was recorded on Battlezone, not on Tempest."), std::string::npos)
        << otherMachine.output;

    // The same ROM set with one byte changed.
    const fs::path changed = m_home / "ChangedRoms";
    fs::copy(m_roms, changed);
    for (const auto& entry : fs::directory_iterator(changed)) {
        if (entry.path().filename() != "036414.01") continue;  // a Battlezone program ROM
        std::fstream rom(entry.path(), std::ios::binary | std::ios::in | std::ios::out);
        rom.seekp(100);
        rom.put('\x5A');
    }
    const fs::path saved = m_roms;
    m_roms = changed;
    const Result otherSet = Run("--machine Battlezone --no-throttle --playback '" + demo + "'");
    m_roms = saved;
    EXPECT_EQ(otherSet.exitCode, 1);
    EXPECT_NE(otherSet.output.find("This demo was recorded with another ROM set of Battlezone and can't be played "
                                   "with this one."),
              std::string::npos)
        << otherSet.output;
}

TEST_F(DemoPlaybackTest, ACutDemoPlaysToItsLastWholeRecordAndGarbageIsRefused) {
    if (!HaveDemoRoms()) GTEST_SKIP() << "no demo ROM set at " << m_roms;
    const fs::path demo = m_home / "a.lfd";
    ASSERT_EQ(Run("--machine Asteroids --no-throttle --frames 60" + Presses(1) + " --record '" + demo.string() + "'")
                  .exitCode,
              0);
    std::vector<char> bytes = FileBytes(demo);
    ASSERT_GT(bytes.size(), 70u);
    {
        std::ofstream cut(m_home / "cut.lfd", std::ios::binary);
        cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 3));
    }
    const Result r = Run("--machine Asteroids --no-throttle --playback '" + (m_home / "cut.lfd").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("The demo file is damaged; it plays up to slice"), std::string::npos) << r.output;

    {
        std::ofstream garbage(m_home / "garbage.lfd", std::ios::binary);
        garbage << "not a demo at all";
    }
    const Result g = Run("--machine Asteroids --no-throttle --playback '" + (m_home / "garbage.lfd").string() + "'");
    EXPECT_EQ(g.exitCode, 1);
    EXPECT_NE(g.output.find("Not a Lumenfold demo file"), std::string::npos) << g.output;
}

}  // namespace
