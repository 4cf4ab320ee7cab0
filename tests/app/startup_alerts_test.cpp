// Start-up reads the settings with the message boxes already in place, so a
// settings file that is too short, cannot be written or read, or holds
// values out of range (a window off every screen among them) is reported to
// the user in a box and not only on a terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/emulator_app.h"
#include "box_answerer.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "platform/alert.h"
#include "platform/qt/qt_alert_sink.h"
#include "qt_app.h"

namespace {

namespace fs = std::filesystem;

// The parent folder must exist already, as the stream creates the file but no directories. The
// bytes are all 0x01, so a case chooses only the length.
void WriteFile(const fs::path& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, '\x01');
}

TEST(StartUp, ADamagedSettingsFileIsReportedInAMessageBox) {
    testing_qt::App();
    const fs::path home = fs::temp_directory_path() / ("lumenfold-startup-" + std::to_string(::getpid()));
    const std::string settingsPath = (home / "Configuration" / "Lumenfold.cfg").string();
    // Each `prepare` builds one bad state inside an empty home folder, and `message` is the whole
    // text the box must then show, compared exactly.
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string message;
    } cases[] = {
        {"a 10-byte file",
         [&] {
             fs::create_directories(home / "Configuration");
             WriteFile(home / "Configuration" / "Lumenfold.cfg", 10);
         },
         "File size mismatch: " + settingsPath},
        {"a file where the directory should be", [&] { WriteFile(home / "Configuration", 1); },
         "Error creating file: " + settingsPath},
        {"a FIFO in place of the file",
         [&] {
             fs::create_directories(home / "Configuration");
             // A failed ASSERT here returns from the lambda only; the loop still goes on to the
             // checks for this case.
             ASSERT_EQ(mkfifo(settingsPath.c_str(), 0644), 0);
         },
         "Can't read file: " + settingsPath +
             " (not a regular file)\n\nThe defaults are used, and the file is not written over."},
        {"a frame skip out of range and a window off every screen",
         [&] {
             fs::create_directories(home / "Configuration");
             // Starting from the defaults leaves just the fields set below out of range. The
             // rectangle itself is well formed, 20800 - 20000 = 800 wide and 20600 - 20000 = 600
             // high, so only its position is wrong.
             core::g_appSettings.SetDefaults();
             core::g_appSettings.frameSkip = 2000000000;
             core::g_appSettings.placement.normalLeft = 20000;
             core::g_appSettings.placement.normalTop = 20000;
             core::g_appSettings.placement.normalRight = 20800;
             core::g_appSettings.placement.normalBottom = 20600;
             const auto image = core::g_appSettings.Encode();
             // The stream is a temporary, closed at the end of this statement, so the bytes are in
             // the file before the settings are read.
             std::ofstream(settingsPath, std::ios::binary)
                 .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
         },
         "Settings out of range in " + settingsPath + " take their defaults:\n\nplacement, frameSkip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases leave a file, a directory or a FIFO under the same names, so each must start
        // from nothing.
        fs::remove_all(home);
        fs::create_directories(home);
        c.prepare();
        qputenv("LUMENFOLD_HOME", QByteArray::fromStdString(home.string()));
        // Neither the default nor a value from any case, so the 0 expected below proves that the
        // start-up set it.
        core::g_appSettings.frameSkip = 9;

        platform::qt::CQtAlertSink sink;
        testing_qt::BoxAnswerer answerer;
        answerer.Arm(QMessageBox::Ok);
        std::vector<const char*> arguments = {"lumenfold"};
        app::CEmulatorApp::PrepareSettings(arguments, sink);
        // `sink` dies at the end of this pass, so the global pointer must let go of it first.
        platform::SetAlertSink(nullptr);
        qunsetenv("LUMENFOLD_HOME");

        // One box even in the last case, where two settings are bad and share a message.
        EXPECT_EQ(answerer.seen, 1);
        EXPECT_EQ(answerer.title, "Lumenfold");
        EXPECT_EQ(answerer.icon, QMessageBox::Warning);
        EXPECT_EQ(answerer.text.toStdString(), c.message);
        EXPECT_EQ(core::g_appSettings.frameSkip, 0);  // the defaults are in use
        EXPECT_EQ(core::g_appSettings.placement.normalRight, 0);
    }
    // The FIFO was left alone, and the exit's save does not replace it.
    ASSERT_TRUE(fs::remove_all(home));
    fs::create_directories(home / "Configuration");
    ASSERT_EQ(mkfifo(settingsPath.c_str(), 0644), 0);
    // The environment variable is unset by now, so the directory is given directly.
    core::SetProgramDirectory(home.string());
    core::LoadAppSettings();
    EXPECT_FALSE(core::SaveAppSettings());
    EXPECT_TRUE(fs::is_fifo(settingsPath));
    fs::remove_all(home);
    // The settings are global and outlive this test.
    core::g_appSettings.SetDefaults();
}

}  // namespace
