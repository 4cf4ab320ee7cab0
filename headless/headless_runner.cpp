/*
 * Runs one machine from the command line to a printed summary. Options and directories are settled
 * first, then the global settings are overridden, the sound player and machine are set up, and an
 * emulation thread runs while the main thread waits. Two observers steer the run: the one called
 * per drawn frame sets keys, requests captures and stops at the frame count, and the one called
 * per slice handles slice captures, rewinds and the end of a played demo. They share a flag
 * through which a slice capture is passed to the next frame. The totals are read before the
 * machine is destroyed.
 */
#include "headless/headless_runner.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "core/usage.h"
#include "display/bitmap_image.h"
#include "display/vector_display.h"
#include "drivers/registry.h"
#include "headless/headless_options.h"
#include "machine/demo_file.h"
#include "machine/emulation_thread.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "platform/surface.h"
#include "resources/resources.h"
#include "sound/ambient.h"
#include "sound/sample_player.h"

namespace {

// Converts between slices and emulated seconds throughout: 2500 slices are 10 seconds.
constexpr double kInterruptsPerSecond = 250.0;
// A run ends with an error when this much emulated time passes without a
// drawn frame: the program never starts its vector generator (ROM images
// of the right size but the wrong content) or has stopped starting it.
constexpr int kNoFrameLimitSeconds = 10;

// Sets every scripted key as it should be while frame `frame` is made.
void ApplyKeys(const std::vector<HeadlessKeyPress>& presses, int64_t frame) {
    // A key may have several presses, so its state is worked out from all of them. With 65@1-10
    // and 65@20-30, frame 5 must leave key 65 down; judging each entry alone, the second would
    // release it again.
    for (const HeadlessKeyPress& p : presses) {
        bool down = false;
        for (const HeadlessKeyPress& q : presses) {
            if (q.code == p.code && frame >= q.first && frame <= q.last) down = true;
        }
        platform::SetKey(p.code, down);
        platform::SetLiveKey(p.code, down);
    }
}

// What was found of the ROM set, before the run's own output.
void PrintRomSetListing(const CMachine& machine) {
    std::string listing = machine.RomSetListing();
    listing.erase(std::remove(listing.begin(), listing.end(), '\r'), listing.end());
    std::fputs(listing.c_str(), stdout);
    // Flushed so that the listing keeps its place ahead of later stderr messages when stdout is a
    // buffered pipe or file.
    std::fflush(stdout);
}

// Only raises the two request flags; the machine does the capture later. It is called from the
// frame observer, never directly for a slice.
void RequestCapture(CMachine& machine) {
    machine.m_captureRequest = 1;
    machine.m_redrawRequest = 1;
}

// Hands the demo to record or play to the machine, which starts it at the
// first bookkeeping step of the run.
bool StartDemo(CMachine& machine, const HeadlessOptions& options) {
    if (options.recordPath) {
        auto writer = std::make_unique<machine::CDemoWriter>();
        if (!writer->Create(*options.recordPath)) {
            std::fprintf(stderr, "Can't write demo file %s\n", options.recordPath->c_str());
            return false;
        }
        machine.RequestDemoRecording(std::move(writer));
    }
    if (options.playbackPath) {
        auto reader = std::make_unique<machine::CDemoReader>();
        std::string error;
        // The header is compared only after a successful load, and whichever step fails supplies
        // the message. Damage alone is no refusal: the part that can be played is still handed
        // over.
        if (!reader->Load(*options.playbackPath, error) || !machine.DemoFits(reader->Header(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        if (reader->Damaged()) {
            std::fprintf(stderr, "The demo file is damaged; it plays up to slice %lld\n",
                         static_cast<long long>(reader->Length()));
        }
        machine.RequestDemoPlayback(std::move(reader));
    }
    return true;
}

// The structure starts zeroed, so a failed call yields 0.0. A peak of 51200 kilobytes gives 50.0.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

// The program directory as the window chooses it, and the ROM directory
// from --romdir, the settings or the demo set.
bool SetUpDirectories(const HeadlessOptions& options) {
    // The settings must be loaded before the ROM directory is chosen, since their path is one of
    // the candidates, and before RunHeadless applies its overrides, which loading afterwards could
    // replace.
    const core::PathEnvironment environment = core::CurrentPathEnvironment();
    std::string error;
    if (!core::SetUpProgramDirectory(environment, error)) return Fail(error);
    core::LoadAppSettings();
    std::string romDirectory;
    if (!core::ChooseRomDirectory(options.romDir.value_or(""), core::g_appSettings.romPath.data(),
                                  core::CurrentProgramPaths(), environment.currentDirectory, romDirectory, error)) {
        return Fail(error);
    }
    // The choice goes back into the global settings, replacing the loaded path for this run.
    core::CopyToField(core::g_appSettings.romPath, romDirectory.c_str());
    return true;
}

// The picture says so too, but nobody looks at a picture on a terminal.
void ReportMissingBackdrop(const CMachine& machine) {
    // Loads the image into a local object just to learn whether it can be read, then drops it. A
    // failure is reported but doesn't stop the run.
    if (!machine.m_backdropEnabled) return;
    display::CBitmapImage backdrop;
    if (backdrop.LoadFile(machine.BackdropPath())) return;
    std::fprintf(stderr, "%s (%s): %s\n", display::kBadBackdropText, machine.m_name,
                 core::ResolvePath(machine.BackdropPath()).c_str());
}

}  // namespace

int RunHeadless(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s\n", error.c_str(), core::kHelpHint);
        return 2;
    }
    if (!SetUpDirectories(options)) return 2;
    // Throttling is always set from the command line. The other settings keep their loaded values
    // unless an option was given, and the PNG setting can only be turned on here, not off.
    core::g_appSettings.speedRegulation = options.throttle ? 1 : 0;
    if (options.lineQuality) core::g_appSettings.vectorQuality = *options.lineQuality;
    if (options.dotQuality) core::g_appSettings.dotQuality = *options.dotQuality;
    if (options.pngCaptures) core::g_appSettings.pngCaptures = 1;
    if (options.frameSkip) core::g_appSettings.frameSkip = *options.frameSkip;

    const int index = FindMachineIndex(options.machine);
    if (index < 0) {
        std::fprintf(stderr, "Unknown machine: %s\n", options.machine.c_str());
        return 2;
    }

    sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
    sound::g_samplePlayer.Create(std::make_unique<platform::CSilentAudioDevice>());
    sound::LoadCabinetSounds();

    // The machine keeps a plain pointer to this surface, so it has to outlive the machine; each
    // path below destroys the machine before the function returns.
    platform::CWindowSurface view(16, options.width, options.height);
    CMachine* machine = CreateMachine(index);
    if (!machine) {
        std::fprintf(stderr, "Out of memory\n");
        return 1;
    }
    machine->m_viewDC = &view;
    machine->SetViewRect(ViewRect{0, 0, options.width, options.height});
    if (!machine->Init()) {
        DestroyMachine(index, machine);
        sound::g_samplePlayer.ReleaseAll();
        return 1;
    }
    ReportMissingBackdrop(*machine);

    PrintRomSetListing(*machine);
    if (!StartDemo(*machine, options)) {
        DestroyMachine(index, machine);
        sound::g_samplePlayer.ReleaseAll();
        return 1;
    }

    const std::vector<HeadlessKeyPress> presses = options.presses;
    const std::vector<int64_t> captures = options.captures;
    const std::vector<int64_t> sliceCaptures = options.sliceCaptures;
    // Held by shared_ptr because the observer is a const lambda that may be copied: copies then
    // erase from the same list. The capture flag is shared the same way between both observers.
    auto rewindsLeft = std::make_shared<std::vector<HeadlessRewind>>(options.rewinds);
    // A played demo runs to its end unless a frame count is given.
    const bool untilDemoEnds = options.playbackPath && !options.framesGiven;
    const int64_t frameCount = options.frames;
    auto captureAtNextFrame = std::make_shared<bool>(false);
    // The frame observer sets keys for the frame after the one just drawn, so frame 1 needs its
    // keys before the thread starts.
    ApplyKeys(presses, 1);
    machine->SetFrameObserver([machine, presses, captures, frameCount, untilDemoEnds, captureAtNextFrame](int64_t frame) {
        ApplyKeys(presses, frame + 1);
        for (int64_t c : captures) {
            if (c == frame) RequestCapture(*machine);
        }
        if (*captureAtNextFrame) {
            *captureAtNextFrame = false;
            RequestCapture(*machine);
        }
        // Comes after the capture requests, so a capture of the last frame is already asked for
        // when the run is told to stop.
        if (!untilDemoEnds && frame >= frameCount) machine->m_running = 0;
    });
    machine->SetSliceObserver([machine, sliceCaptures, untilDemoEnds, captureAtNextFrame, rewindsLeft](int64_t slice) {
        for (int64_t c : sliceCaptures) {
            if (c == slice) {
                *captureAtNextFrame = true;
                // Forces the next vector generator start to be drawn; the frame observer then
                // finds the flag and requests the capture.
                machine->m_drawNextStart = 1;
            }
        }
        // Each rewind is removed once used. 5000:10 goes back 10 * 250 = 2500 slices, so slice
        // 5000 comes round again, and a kept entry would repeat forever. Erasing invalidates the
        // iterator, hence the break; a second entry for the same slice waits for the next time it
        // is reached.
        for (auto rewind = rewindsLeft->begin(); rewind != rewindsLeft->end(); ++rewind) {
            if (rewind->slice == slice) {
                machine->RequestRewind(int64_t{rewind->seconds} * static_cast<int64_t>(kInterruptsPerSecond));
                rewindsLeft->erase(rewind);
                break;
            }
        }
        // Relies on the demo being active by the time the first slice is reported; otherwise the
        // run would stop at once.
        if (untilDemoEnds && machine->Demo() == DemoActivity::None) machine->m_running = 0;
    });

    const auto start = std::chrono::steady_clock::now();
    machine->SetNoFrameLimit(static_cast<int64_t>(kNoFrameLimitSeconds * kInterruptsPerSecond));
    {
        // The block ends the thread object's life before the totals are read and the machine is
        // destroyed.
        CEmulationThread thread;
        thread.Start(*machine);
        while (!thread.Wait(1000)) {
        }
    }
    const bool stalled = machine->NoFrameLimitReached();
    const double hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double emulatedSeconds = machine->m_totals.slices / kInterruptsPerSecond;
    const int64_t frames = machine->m_totals.framesDrawn;
    // A run without slices would divide by zero. As an example, 15,000,000 cycles in 10 emulated
    // seconds give 1.5 MHz.
    const double cpuMegahertz = emulatedSeconds > 0 ? machine->m_totals.cycles / emulatedSeconds / 1e6 : 0.0;
    const int64_t capturesFailed = machine->m_totals.capturesFailed;
    // Scripted frames start at 1, so frame 0 lies outside every press and releases all scripted
    // keys in the global key state.
    ApplyKeys(presses, 0);
    DestroyMachine(index, machine);
    sound::g_samplePlayer.ReleaseAll();

    if (stalled) std::fprintf(stderr, "no frame drawn after %d emulated seconds\n", kNoFrameLimitSeconds);
    std::printf("frames=%lld emulated_s=%.3f host_s=%.3f speed=%.0f%% rss_mb=%.1f cpu_mhz=%.3f\n",
                static_cast<long long>(frames), emulatedSeconds, hostSeconds,
                hostSeconds > 0 ? emulatedSeconds / hostSeconds * 100.0 : 0.0, PeakResidentMegabytes(),
                cpuMegahertz);
    // The summary line is printed before this, so a stalled run or one with failed captures still
    // reports its figures and then returns 1.
    if (capturesFailed > 0) {
        std::fprintf(stderr, "%lld screen capture(s) could not be written\n", static_cast<long long>(capturesFailed));
        return 1;
    }
    return stalled ? 1 : 0;
}
