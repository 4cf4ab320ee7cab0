#include "dialogs/machine_dialog_host.h"

#include "dialogs/machine_settings_dlg.h"

namespace dialogs {

CQtMachineDialogHost::CQtMachineDialogHost(QWidget* parent) : m_parent(parent) {}

bool CQtMachineDialogHost::RunMachineSettings(CMachine& machine) {
    CMachineSettingsDlg dialog(machine, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

// The settings dialogs that this build does not have yet answer Cancel;
// their menu items stay grayed, so no command reaches them.
bool CQtMachineDialogHost::RunDisplaySettings(CMachine&) { return false; }

bool CQtMachineDialogHost::RunColorPalette(CMachine&, Palette&, int&) { return false; }

}  // namespace dialogs
