// A whole machine running headless on fuzzed files: the first byte picks
// the machine, then come the global settings file and the machine's
// configuration, palette and saved game (RAM, CPU) files (see CInputParts).
// The machine is initialised and run as the headless runner runs it, the
// saved game restored after the first frame, until four frames are drawn or
// two emulated seconds have passed, whichever comes first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/registry.h"
#include "machine/emulation_thread.h"
#include "machine/machine.h"
#include "platform/audio_device.h"
#include "platform/surface.h"
#include "resources/resources.h"
#include "sound/ambient.h"
#include "sound/sample_player.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int64_t kFrames = 4;
constexpr int64_t kMaxSlices = 2 * 250;  // two emulated seconds

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpProgramDirectory();
        core::FillRandomTableFromClock();
        sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
        sound::g_samplePlayer.Create(std::make_unique<platform::CSilentAudioDevice>());
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    fuzz::CInputParts input(data, size);
    const int index = input.Byte() % kMachineCount;
    const std::string name = GetMachineName(index);
    fuzz::PutFile("Configuration/Lumenfold.cfg", input.Part());
    fuzz::PutFile("Configuration/" + name + ".cfg", input.Part());
    fuzz::PutFile("Palettes/" + name + ".pal", input.Part());
    const auto ram = input.Part();
    const auto cpu = input.Part();
    fuzz::PutFile("Saved Games/" + name + ".ram", ram);
    fuzz::PutFile("Saved Games/" + name + ".cpu", cpu);

    core::LoadAppSettings();
    // The ROM set is the demo one wherever the settings point; a run
    // regulated to real time would only be slower.
    core::CopyToField(core::g_appSettings.romPath, LUMENFOLD_BINARY_DIR "/home/DemoRoms/");
    core::g_appSettings.speedRegulation = 0;
    sound::LoadCabinetSounds();

    platform::CWindowSurface view(16, 160, 120);
    CMachine* machine = CreateMachine(index);
    if (!machine) std::abort();
    machine->m_viewDC = &view;
    machine->SetViewRect(ViewRect{0, 0, 160, 120});
    if (machine->Init()) {
        const bool restore = ram && cpu;
        machine->SetFrameObserver([machine, restore](int64_t frame) {
            if (frame == 1 && restore) machine->m_restoreRequest = 1;
            if (frame >= kFrames) machine->m_running = 0;
        });
        CEmulationThread thread;
        thread.Start(*machine);
        while (!thread.Wait(5)) {
            if (machine->m_totals.slices >= kMaxSlices) machine->m_running = 0;
        }
    }
    DestroyMachine(index, machine);
    core::g_appSettings.SetDefaults();
    return 0;
}
