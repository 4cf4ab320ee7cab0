// Whole machines on the demo ROM set, unthrottled, Normal quality, into a
// 1024 x 768 window surface: how many times real time the emulation runs
// (speed_pct = emulated seconds / host seconds x 100; target 5000 for the
// digital machines) with everything a run does: CPU slices, handlers,
// vector generator, renderer, presentation into the window surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "drivers/registry.h"
#include "platform/alert.h"
#include "platform/surface.h"

namespace {

constexpr int kFramesPerRun = 2000;

void RunMachine(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    if (GetMachineDescription(index)->writeTable[0].firstAddress == kMemoryMapEnd) {
        state.SkipWithError("the driver has no memory map yet");
        return;
    }
    std::random_device random;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("lumenfold-bench-" + std::to_string(random()));
    std::filesystem::create_directories(home);
    core::SetProgramDirectory(home.string());
    core::g_appSettings.SetDefaults();
    core::CopyToField(core::g_appSettings.romPath, DEMO_ROM_DIR);
    core::g_appSettings.speedRegulation = 0;
    core::g_appSettings.soundOn = 0;
    platform::RecordingAlertSink alerts;
    platform::ScopedAlertSink scope(alerts);

    platform::CWindowSurface view(16, 1024, 768);
    CMachine* machine = CreateMachine(index);
    machine->m_viewDC = &view;
    machine->SetViewRect(ViewRect{0, 0, 1024, 768});
    if (!machine->Init()) {
        state.SkipWithError("demo ROM set missing");
        DestroyMachine(index, machine);
        return;
    }
    machine->SetFrameObserver([machine](int64_t frames) {
        if (frames >= kFramesPerRun) machine->m_running = 0;
    });
    double emulated = 0;
    double host = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        machine->m_running = 1;
        machine->Run();
        host += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        emulated += machine->m_totals.slices / 250.0;
    }
    state.counters["speed_pct"] = emulated / host * 100.0;
    state.counters["fps"] = kFramesPerRun * static_cast<double>(state.iterations()) / host;
    DestroyMachine(index, machine);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace

BENCHMARK(RunMachine)->DenseRange(0, kMachineCount - 1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
