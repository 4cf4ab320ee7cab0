#include "app/emulator_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "app/command_line.h"
#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/splash_dlg.h"
#include "platform/qt/qt_alert_sink.h"
#include "platform/qt/text_painter.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_joystick.h"
#include "sound/sample_player.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The shipped data of an installed program, or empty.
fs::path InstalledDataDirectory(const char* argv0) {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) exe = fs::absolute(argv0, error);
    const fs::path data = exe.parent_path().parent_path() / "share" / "lumenfold";
    return fs::is_directory(data / "Panels", error) ? data : fs::path();
}

void CopyMissing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    for (const auto& entry : fs::directory_iterator(from, error)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            CopyMissing(entry.path(), target);
        } else if (!fs::exists(target, error)) {
            fs::copy_file(entry.path(), target, error);
        }
    }
}

// True when the program runs from an installation, in the user's directory.
bool ChooseProgramDirectory(const char* argv0) {
    if (std::getenv("LUMENFOLD_HOME") == nullptr) {
        const fs::path shipped = InstalledDataDirectory(argv0);
        const char* home = std::getenv("HOME");
        if (!shipped.empty() && home) {
            const fs::path user = fs::path(home) / ".local" / "share" / "Lumenfold";
            CopyMissing(shipped, user);
            core::SetProgramDirectory(user.string());
            return true;
        }
    }
    core::InitProgramDirectory();
    return false;
}

// A saved window placement the user can still reach on today's screens. An
// empty rectangle (no placement saved yet) is always fine.
bool PlacementIsOnAScreen(const core::WindowPlacement& p) {
    if (p.normalLeft == 0 && p.normalTop == 0 && p.normalRight == 0 && p.normalBottom == 0) return true;
    std::vector<IntRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        screens.push_back(IntRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    if (screens.empty()) return true;  // nothing to judge by
    return WindowIsOnAScreen(IntRect{p.normalLeft, p.normalTop, p.normalRight, p.normalBottom}, screens);
}

}  // namespace

void CEmulatorApp::PrepareSettings(std::vector<const char*>& arguments, const char* argv0,
                                   platform::AlertSink& alerts) {
    const std::string romPath = TakeRomPathOption(arguments);
    const bool installed = ChooseProgramDirectory(argv0);
    // Before the settings are read, so that a damaged or unwritable settings
    // file is reported in a message box, not on a terminal nobody watches.
    platform::SetAlertSink(&alerts);
    core::LoadAppSettings(&PlacementIsOnAScreen);
    if (!romPath.empty()) {
        core::CopyToField(core::g_appSettings.romPath, romPath.c_str());
    } else if (installed && core::g_appSettings.romPath[0] == 0) {
        // Until the user names a ROM directory, the shipped demo set.
        core::CopyToField(core::g_appSettings.romPath, "DemoRoms/");
    }
}

int CEmulatorApp::Run(int argc, char** argv) {
    // Ctrl+C and SIGTERM end the program as usual; SDL would otherwise turn
    // them into events nobody reads. (An environment setting, since SDL
    // forgets its hints each time its last user shuts it down.)
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    // The one audio device of the run opens beside the toolkit's start-up
    // (finding out that there is none takes a noticeable time); the splash
    // and the main frame both play through it.
    std::future<bool> soundCreated = std::async(std::launch::async, [] {
        return sound::g_samplePlayer.Create(std::make_unique<platform::CSdlAudioDevice>());
    });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenfold"));
    QApplication::setWindowIcon(dialogs::ProgramIcon());

    std::vector<const char*> arguments(argv, argv + argc);
    platform::qt::CQtAlertSink alerts;
    PrepareSettings(arguments, argv[0], alerts);
    platform::qt::CQtTextPainter textPainter;
    platform::SetTextPainter(&textPainter);

    soundCreated.wait();
    if (core::g_appSettings.showSplash) {
        dialogs::CSplashDlg splash;
        splash.exec();
    }

    platform::CSdlJoystickSource joysticks;
    FrameServices services;
    services.soundCreated = true;
    services.joysticks = &joysticks;
    services.commandLine = JoinArguments(static_cast<int>(arguments.size()), arguments.data());
    int result = 0;
    {
        CMainFrame frame(std::move(services));
        alerts.SetParentWindow(&frame);
        frame.show();
        result = application.exec();
        alerts.SetParentWindow(nullptr);
    }
    sound::g_samplePlayer.ReleaseAll();
    platform::SetTextPainter(nullptr);
    platform::SetAlertSink(nullptr);
    return result;
}

}  // namespace app
