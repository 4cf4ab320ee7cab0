// The machine registry: index 0..5 = Lunar Lander, Asteroids, Asteroids
// Deluxe, Battlezone, Red Baron, Tempest (the order of the machine selection
// dialog).
//
// The descriptor queries answer from the drivers' constant descriptions:
// they construct nothing, run no Init and touch no files. An index outside
// 0..5 gives "?" (texts), null (CreateMachine, GetMachineDescription) or
// nothing (DestroyMachine).
#pragma once

#include <string>

#include "machine/machine.h"

constexpr int kMachineCount = 6;

// A new machine of the class of `index`, constructed but without Init.
CMachine* CreateMachine(int index);
// ReleaseMemory, then destroys the machine as the class of `index`.
void DestroyMachine(int index, CMachine* machine);

const char* GetMachineName(int index);
const char* GetMachineMaker(int index);
const char* GetMachineYear(int index);
const char* GetMachineGameInfo(int index);
const char* GetMachineSwitchInfo(int index);
// "ROM image files required for \"<name>\"\r\n\r\n" and one "<file>\r\n" line per
// ROM list entry but the last; "?" for a bad index.
std::string GetRomFileList(int index);

// The constant description of a machine, or null.
const MachineDescription* GetMachineDescription(int index);
// The index of the machine with this exact name, or -1.
int FindMachineIndex(const std::string& name);
