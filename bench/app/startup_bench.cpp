// The steps between starting the program and its first picture, each timed
// on its own (Qt's offscreen platform; the audio driver is SDL's choice, or
// SDL_AUDIODRIVER's):
//   BM_OpenAudioDevice      finding and opening the audio device, done once
//                           per run beside the toolkit's start-up
//   BM_SplashDismissedAtOnce the splash shown, its sound started, and closed
//                           by a key at once: what the user waits for before
//                           the main window
//   BM_FirstPicture         the main window created with a machine named on
//                           the command line, until its first frame is drawn
#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/main_frame.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/splash_dlg.h"
#include "machine/machine.h"
#include "platform/sdl/sdl_audio_device.h"
#include "sound/sample_player.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void BM_OpenAudioDevice(benchmark::State& state) {
    for (auto _ : state) {
        const bool opened = sound::g_samplePlayer.Create(std::make_unique<platform::CSdlAudioDevice>());
        benchmark::DoNotOptimize(opened);
        state.PauseTiming();
        state.SetLabel(opened ? "a device opened" : "no audio device");
        sound::g_samplePlayer.ReleaseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAudioDevice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplashDismissedAtOnce(benchmark::State& state) {
    App();
    core::g_appSettings.soundOn = 1;
    sound::g_samplePlayer.Create(std::make_unique<platform::CSdlAudioDevice>());
    for (auto _ : state) {
        dialogs::CSplashDlg splash;
        splash.show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&splash, &press);
    }
    sound::g_samplePlayer.ReleaseAll();
}
BENCHMARK(BM_SplashDismissedAtOnce)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstPicture(benchmark::State& state) {
    App();
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("lumenfold-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    core::SetProgramDirectory(home.string());
    core::g_appSettings.SetDefaults();
    core::CopyToField(core::g_appSettings.romPath, LUMENFOLD_DEMO_ROMS "/");
    core::g_appSettings.showSplash = 0;
    core::g_appSettings.soundOn = 0;
    for (auto _ : state) {
        app::FrameServices services;
        services.commandLine = "\"Asteroids\"";
        app::CMainFrame frame(std::move(services));
        frame.show();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((!frame.Machine() || frame.Machine()->m_totals.framesDrawn.load() == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        if (!frame.Machine() || frame.Machine()->m_totals.framesDrawn.load() == 0) state.SkipWithError("no frame");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_FirstPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
