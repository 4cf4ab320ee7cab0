#include "app/emulator_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "app/command_line.h"
#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "core/usage.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/splash_dlg.h"
#include "platform/alert.h"
#include "platform/qt/qt_alert_sink.h"
#include "platform/qt/text_painter.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_joystick.h"
#include "sound/sample_player.h"

namespace app {
namespace {

// A failure before any window exists goes to the terminal.
int FailAtStart(const std::string& message, bool withHint) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (withHint) std::fprintf(stderr, "%s\n", core::kHelpHint);
    return 2;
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

std::string CEmulatorApp::PrepareSettings(std::vector<const char*>& arguments, platform::AlertSink& alerts) {
    const std::string givenRomPath = TakeRomPathOption(arguments);
    const core::PathEnvironment environment = core::CurrentPathEnvironment();
    std::string error;
    if (!core::SetUpProgramDirectory(environment, error)) return error;
    // Before the settings are read, so that a damaged or unwritable settings
    // file is reported in a message box, not on a terminal nobody watches.
    platform::SetAlertSink(&alerts);
    core::LoadAppSettings(&PlacementIsOnAScreen);
    std::string romDirectory;
    if (!core::ChooseRomDirectory(givenRomPath, core::g_appSettings.romPath.data(), core::CurrentProgramPaths(),
                                  environment.currentDirectory, romDirectory, error)) {
        return error;
    }
    core::CopyToField(core::g_appSettings.romPath, romDirectory.c_str());
    return {};
}

int CEmulatorApp::Run(int argc, char** argv) {
    // Ctrl+C and SIGTERM end the program as usual; SDL would otherwise turn
    // them into events nobody reads. (An environment setting, since SDL
    // forgets its hints each time its last user shuts it down.)
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    std::vector<const char*> arguments(argv, argv + argc);
    // What can be told without a display is told before one is opened.
    const std::string badArgument = CheckArguments(arguments);
    if (!badArgument.empty()) return FailAtStart(badArgument, true);
    core::ProgramPaths paths;
    std::string error;
    if (!core::ResolveProgramPaths(core::CurrentPathEnvironment(), paths, error)) return FailAtStart(error, false);

    // The one audio device of the run opens beside the toolkit's start-up
    // (finding out that there is none takes a noticeable time); the splash
    // and the main frame both play through it.
    std::future<bool> soundCreated = std::async(std::launch::async, [] {
        return sound::g_samplePlayer.Create(std::make_unique<platform::CSdlAudioDevice>());
    });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenfold"));
    QApplication::setWindowIcon(dialogs::ProgramIcon());

    platform::qt::CQtAlertSink alerts;
    error = PrepareSettings(arguments, alerts);
    soundCreated.wait();
    if (!error.empty()) {
        sound::g_samplePlayer.ReleaseAll();
        platform::SetAlertSink(nullptr);
        return FailAtStart(error, false);
    }
    platform::qt::CQtTextPainter textPainter;
    platform::SetTextPainter(&textPainter);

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
