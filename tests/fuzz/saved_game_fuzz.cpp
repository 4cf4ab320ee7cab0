// A machine's own files on any bytes: the first byte picks the machine, then
// come its configuration, palette, saved-game RAM and CPU files (see
// CInputParts). The configuration and palette are read as at a reset, the
// game is restored, and all of it is written back and read again. A game is
// restored exactly when both its files are whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/app_settings.h"
#include "drivers/registry.h"
#include "machine/machine.h"
#include "platform/surface.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// One initialised machine of each kind, kept from input to input.
CMachine* MachineOf(int index) {
    static CMachine* machines[kMachineCount] = {};
    static platform::CWindowSurface view(16, 64, 48);
    if (!machines[index]) {
        core::CopyToField(core::g_appSettings.romPath, LUMENFOLD_BINARY_DIR "/home/DemoRoms/");
        CMachine* machine = CreateMachine(index);
        if (!machine) std::abort();
        machine->m_viewDC = &view;
        machine->SetViewRect(ViewRect{0, 0, 64, 48});
        if (!machine->Init()) std::abort();  // the demo ROM set is complete
        machines[index] = machine;
    }
    return machines[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpProgramDirectory();
    fuzz::CInputParts input(data, size);
    const int index = input.Byte() % kMachineCount;
    CMachine* machine = MachineOf(index);
    const std::string name = GetMachineName(index);

    fuzz::PutFile("Configuration/" + name + ".cfg", input.Part());
    fuzz::PutFile("Palettes/" + name + ".pal", input.Part());
    const auto ram = input.Part();
    const auto cpu = input.Part();
    fuzz::PutFile("Saved Games/" + name + ".ram", ram);
    fuzz::PutFile("Saved Games/" + name + ".cpu", cpu);

    machine->LoadConfig();
    const bool whole = ram && cpu && ram->size() >= static_cast<size_t>(machine->Description().ramSize) &&
                       cpu->size() >= 20;
    if ((machine->RestoreGame() != 0) != whole) std::abort();
    if (!machine->SaveConfig() || !machine->SaveGame()) std::abort();
    if (!machine->LoadConfig() || !machine->RestoreGame()) std::abort();
    return 0;
}
