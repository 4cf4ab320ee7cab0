// CQtMachineDialogHost: the Qt windows behind a machine's settings
// operations. The main frame installs one with SetMachineDialogHost while it
// exists; CMachine::MachineSettingsDialog, DisplaySettingsDialog and
// ColorPaletteDialog then run their dialogs through it, modal over the frame,
// and do the machine's part before and after (machine/dialog_host.h).
#pragma once

#include <QPointer>
#include <QWidget>

#include "machine/dialog_host.h"

namespace dialogs {

class CQtMachineDialogHost : public CMachineDialogHost {
public:
    // The dialogs open over `parent` (may be null).
    explicit CQtMachineDialogHost(QWidget* parent);

    bool RunDisplaySettings(CMachine& machine) override;
    bool RunMachineSettings(CMachine& machine) override;
    bool RunColorPalette(CMachine& machine, Palette& customPalette, int& useCustomPalette) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace dialogs
