// The dialogs that a machine's settings operations run.
//
// CMachine's DisplaySettingsDialog, MachineSettingsDialog and
// ColorPaletteDialog do the machine's part (saving and restoring the display
// block, requesting a reset when self-test changed, taking over the palette,
// writing the configuration); the windows themselves belong to the shell,
// which installs its host here. Without a host (headless) the operations do
// nothing.
#pragma once

#include "machine/machine_description.h"

class CMachine;

class CMachineDialogHost {
public:
    virtual ~CMachineDialogHost() = default;
    // Edits the machine's display fields in place; true on OK.
    virtual bool RunDisplaySettings(CMachine& machine) = 0;
    // Edits switches, keys, backdrop and self-test in place; true on OK.
    virtual bool RunMachineSettings(CMachine& machine) = 0;
    // Edits the given copies of the custom palette and the palette choice;
    // true on OK.
    virtual bool RunColorPalette(CMachine& machine, Palette& customPalette, int& useCustomPalette) = 0;
};

// The host in use, or null.
void SetMachineDialogHost(CMachineDialogHost* host);
CMachineDialogHost* MachineDialogHost();
