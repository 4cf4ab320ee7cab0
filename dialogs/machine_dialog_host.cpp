#include "dialogs/machine_dialog_host.h"

namespace dialogs {

CQtMachineDialogHost::CQtMachineDialogHost(QWidget* parent) : m_parent(parent) {}

// The settings dialogs that this build does not have yet answer Cancel;
// their menu items stay grayed, so no command reaches them.
bool CQtMachineDialogHost::RunDisplaySettings(CMachine&) { return false; }

bool CQtMachineDialogHost::RunMachineSettings(CMachine&) { return false; }

bool CQtMachineDialogHost::RunColorPalette(CMachine&, Palette&, int&) { return false; }

}  // namespace dialogs
