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
#include "core/random_byte.h"
#include "drivers/registry.h"
#include "machine/emulation_thread.h"
#include "machine/key_names.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "platform/surface.h"
#include "resources/resources.h"
#include "sound/ambient.h"
#include "sound/sample_player.h"

namespace {

constexpr double kInterruptsPerSecond = 250.0;
// A run ends with an error when this much emulated time passes without a
// drawn frame: the program never starts its vector generator (ROM images
// of the right size but the wrong content) or has stopped starting it.
constexpr int kNoFrameLimitSeconds = 10;

bool ParseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (*end != 0) return false;
    value = v;
    return true;
}

int ParseKey(const std::string& text) {
    int64_t code = 0;
    if (text.size() > 1 && ParseInteger(text, code)) return code >= 0 && code < 256 ? static_cast<int>(code) : -1;
    return KeyCodeForName(text);
}

// KEY@FIRST-LAST
std::optional<HeadlessKeyPress> ParsePress(const std::string& text) {
    const size_t at = text.rfind('@');
    if (at == std::string::npos) return std::nullopt;
    const size_t dash = text.find('-', at);
    if (dash == std::string::npos) return std::nullopt;
    HeadlessKeyPress press{ParseKey(text.substr(0, at)), 0, 0};
    if (press.code < 0 || !ParseInteger(text.substr(at + 1, dash - at - 1), press.first) ||
        !ParseInteger(text.substr(dash + 1), press.last) || press.first > press.last) {
        return std::nullopt;
    }
    return press;
}

}  // namespace

bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& options, std::string& error) {
    auto fail = [&error](const std::string& message) {
        error = message;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--headless") continue;
        if (option == "--no-throttle") {
            options.throttle = false;
            continue;
        }
        if (i + 1 >= argc) return fail("Missing value for " + option);
        const std::string value = argv[++i];
        int64_t number = 0;
        if (option == "--machine") {
            options.machine = value;
        } else if (option == "--romdir") {
            options.romDir = value;
        } else if (option == "--frames") {
            if (!ParseInteger(value, number) || number < 1) return fail("Bad frame count: " + value);
            options.frames = number;
        } else if (option == "--press") {
            const std::optional<HeadlessKeyPress> press = ParsePress(value);
            if (!press) return fail("Bad key press (KEY@FIRST-LAST): " + value);
            options.presses.push_back(*press);
        } else if (option == "--capture-at") {
            if (!ParseInteger(value, number) || number < 1) return fail("Bad capture frame: " + value);
            options.captures.push_back(number);
        } else if (option == "--quality-lines" || option == "--quality-dots") {
            if (!ParseInteger(value, number) || number < 0) return fail("Bad quality: " + value);
            (option == "--quality-lines" ? options.lineQuality : options.dotQuality) = static_cast<int>(number);
        } else if (option == "--size") {
            int64_t w = 0, h = 0;
            const size_t x = value.find('x');
            if (x == std::string::npos || !ParseInteger(value.substr(0, x), w) ||
                !ParseInteger(value.substr(x + 1), h) || w < 2 || h < 2 || w > 8192 || h > 8192) {
                return fail("Bad size (WxH): " + value);
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else {
            return fail("Unknown option: " + option);
        }
    }
    if (options.machine.empty()) return fail("No machine given (--machine NAME)");
    return true;
}

namespace {

// Sets every scripted key as it should be while frame `frame` is made.
void ApplyKeys(const std::vector<HeadlessKeyPress>& presses, int64_t frame) {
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
    std::fflush(stdout);
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

int RunHeadless(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    core::InitProgramDirectory();
    core::LoadAppSettings();
    if (options.romDir) {
        std::string dir = *options.romDir;
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
        core::CopyToField(core::g_appSettings.romPath, dir.c_str());
    }
    core::g_appSettings.speedRegulation = options.throttle ? 1 : 0;
    if (options.lineQuality) core::g_appSettings.vectorQuality = *options.lineQuality;
    if (options.dotQuality) core::g_appSettings.dotQuality = *options.dotQuality;
    core::FillRandomTableFromClock();

    const int index = FindMachineIndex(options.machine);
    if (index < 0) {
        std::fprintf(stderr, "Unknown machine: %s\n", options.machine.c_str());
        return 2;
    }

    sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
    sound::g_samplePlayer.Create(std::make_unique<platform::CSilentAudioDevice>());
    sound::LoadCabinetSounds();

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

    PrintRomSetListing(*machine);

    const std::vector<HeadlessKeyPress> presses = options.presses;
    const std::vector<int64_t> captures = options.captures;
    const int64_t frameCount = options.frames;
    ApplyKeys(presses, 1);
    machine->SetFrameObserver([machine, presses, captures, frameCount](int64_t frame) {
        ApplyKeys(presses, frame + 1);
        for (int64_t c : captures) {
            if (c == frame) {
                machine->m_captureRequest = 1;
                machine->m_redrawRequest = 1;
            }
        }
        if (frame >= frameCount) machine->m_running = 0;
    });

    const auto start = std::chrono::steady_clock::now();
    machine->SetNoFrameLimit(static_cast<int64_t>(kNoFrameLimitSeconds * kInterruptsPerSecond));
    {
        CEmulationThread thread;
        thread.Start(*machine);
        while (!thread.Wait(1000)) {
        }
    }
    const bool stalled = machine->NoFrameLimitReached();
    const double hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double emulatedSeconds = machine->m_totals.slices / kInterruptsPerSecond;
    const int64_t frames = machine->m_totals.framesDrawn;
    const double cpuMegahertz = emulatedSeconds > 0 ? machine->m_totals.cycles / emulatedSeconds / 1e6 : 0.0;
    ApplyKeys(presses, 0);
    DestroyMachine(index, machine);
    sound::g_samplePlayer.ReleaseAll();

    if (stalled) std::fprintf(stderr, "no frame drawn after %d emulated seconds\n", kNoFrameLimitSeconds);
    std::printf("frames=%lld emulated_s=%.3f host_s=%.3f speed=%.0f%% rss_mb=%.1f cpu_mhz=%.3f\n",
                static_cast<long long>(frames), emulatedSeconds, hostSeconds,
                hostSeconds > 0 ? emulatedSeconds / hostSeconds * 100.0 : 0.0, PeakResidentMegabytes(),
                cpuMegahertz);
    return stalled ? 1 : 0;
}
