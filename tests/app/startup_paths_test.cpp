// The window program's start-up directories: a relative --rom-path is taken
// from the current directory at start and stored absolute; without one, an
// empty ROM directory setting becomes the bundled demo set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/emulator_app.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "platform/alert.h"
#include "qt_app.h"

namespace {

namespace fs = std::filesystem;

class StartUpPaths : public ::testing::Test {
protected:
    void SetUp() override {
        testing_qt::App();
        m_root = fs::temp_directory_path() / ("lumenfold-startup-paths-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "shell");
        m_previousDirectory = fs::current_path();
        m_previousProgramDirectory = core::ProgramDirectory();
        fs::current_path(m_root / "shell");
        setenv("LUMENFOLD_HOME", (m_root / "home").c_str(), 1);
    }
    void TearDown() override {
        platform::SetAlertSink(nullptr);
        unsetenv("LUMENFOLD_HOME");
        fs::current_path(m_previousDirectory);
        core::SetProgramDirectory(m_previousProgramDirectory);
        core::g_appSettings.SetDefaults();
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    std::string Prepare(std::vector<const char*> arguments) {
        const std::string error = app::CEmulatorApp::PrepareSettings(arguments, m_alerts);
        EXPECT_EQ(arguments.size(), 1u);  // --rom-path and its folder are taken out
        return error;
    }

    fs::path m_root;
    fs::path m_previousDirectory;
    std::string m_previousProgramDirectory;
    platform::RecordingAlertSink m_alerts;
};

TEST_F(StartUpPaths, RelativeRomPathIsTakenFromTheCurrentDirectory) {
    EXPECT_EQ(Prepare({"lumenfold", "--rom-path", "my roms"}), "");
    EXPECT_EQ(core::ProgramDirectory(), (m_root / "home").string());
    EXPECT_EQ(std::string(core::g_appSettings.romPath.data()), (m_root / "shell/my roms").string() + "/");

    EXPECT_EQ(Prepare({"lumenfold", "--rom-path", "/data/roms"}), "");
    EXPECT_EQ(std::string(core::g_appSettings.romPath.data()), "/data/roms/");
}

TEST_F(StartUpPaths, EmptyRomDirectoryIsTheBundledDemoSet) {
    EXPECT_EQ(Prepare({"lumenfold"}), "");
    // This test program is no installation and lies in no build tree's bin
    // folder, so the demo set is the one of the program directory, if any.
    const std::string stored = core::g_appSettings.romPath.data();
    EXPECT_TRUE(stored.empty() || fs::is_directory(core::ResolvePath(stored))) << stored;
    fs::create_directories(m_root / "home/DemoRoms");
    core::g_appSettings.SetDefaults();
    EXPECT_EQ(Prepare({"lumenfold"}), "");
    EXPECT_EQ(std::string(core::g_appSettings.romPath.data()), "DemoRoms/");
}

TEST_F(StartUpPaths, ARomPathTooLongForTheSettingIsRefused) {
    const std::string longPath = "/" + std::string(300, 'r');
    EXPECT_NE(Prepare({"lumenfold", "--rom-path", longPath.c_str()}).find("ROM directory path too long"),
              std::string::npos);
}

}  // namespace
