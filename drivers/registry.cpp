/*
 * Maps a machine index to its description and to the functions that build and destroy its class,
 * so callers need to know only CMachine. Queries check the index and read the constant
 * description, so they work without a machine object. A machine must be destroyed with the index
 * it was created with, because that index selects the concrete type for the cast.
 */
#include "drivers/registry.h"

#include <new>

#include "drivers/asteroids.h"
#include "drivers/asteroids_deluxe.h"
#include "drivers/battlezone.h"
#include "drivers/lunar_lander.h"
#include "drivers/red_baron.h"
#include "drivers/tempest.h"

namespace {

struct RegistryEntry {
    const MachineDescription& (*describe)();
    CMachine* (*create)();
    void (*destroy)(CMachine*);
};

// Running out of memory gives null, the same answer CreateMachine has for a bad index.
template <typename Machine>
CMachine* Create() {
    return new (std::nothrow) Machine();
}

template <typename Machine>
void Destroy(CMachine* machine) {
    delete static_cast<Machine*>(machine);
}

template <typename Machine>
constexpr RegistryEntry Entry() {
    return RegistryEntry{&Machine::Describe, &Create<Machine>, &Destroy<Machine>};
}

// The position in this table is the machine index. An entry too many fails to compile, but a
// missing one would leave null function pointers at the end.
constexpr RegistryEntry kRegistry[kMachineCount] = {
    Entry<CLunarLander>(), Entry<CAsteroids>(), Entry<CAsteroidsDeluxe>(),
    Entry<CBattlezone>(),  Entry<CRedBaron>(),  Entry<CTempest>(),
};

bool ValidIndex(int index) { return index >= 0 && index < kMachineCount; }

}  // namespace

const MachineDescription* GetMachineDescription(int index) {
    return ValidIndex(index) ? &kRegistry[index].describe() : nullptr;
}

CMachine* CreateMachine(int index) { return ValidIndex(index) ? kRegistry[index].create() : nullptr; }

void DestroyMachine(int index, CMachine* machine) {
    if (!ValidIndex(index) || !machine) return;
    // Memory is released while the object is still whole; the destructor runs only afterwards.
    machine->ReleaseMemory();
    kRegistry[index].destroy(machine);
}

const char* GetMachineName(int index) { return ValidIndex(index) ? GetMachineDescription(index)->name : "?"; }
const char* GetMachineMaker(int index) { return ValidIndex(index) ? GetMachineDescription(index)->maker : "?"; }
const char* GetMachineYear(int index) { return ValidIndex(index) ? GetMachineDescription(index)->year : "?"; }
const char* GetMachineGameInfo(int index) {
    return ValidIndex(index) ? GetMachineDescription(index)->gameInfo : "?";
}
const char* GetMachineSwitchInfo(int index) {
    return ValidIndex(index) ? GetMachineDescription(index)->switchInfo : "?";
}

std::string GetRomFileList(int index) {
    if (!ValidIndex(index)) return "?";
    const MachineDescription* d = GetMachineDescription(index);
    std::string list = std::string("ROM image files required for \"") + d->name + "\"\r\n\r\n";
    const int count = RomListLength(d->romList);
    // Written as i + 1 < count so that a count of 0 or 1 yields just the heading.
    for (int i = 0; i + 1 < count; ++i) list += std::string(d->romList[i].fileName) + "\r\n";
    return list;
}

int FindMachineIndex(const std::string& name) {
    for (int i = 0; i < kMachineCount; ++i) {
        if (name == GetMachineName(i)) return i;
    }
    return -1;
}
