/*
 * Runs each settings dialog modally from the stack and reports true only when it ended with OK.
 * The machine and display dialogs write to the machine themselves, whereas the palette dialog's
 * choices are copied to the caller's variables here.
 */
#include "dialogs/machine_dialog_host.h"

#include "dialogs/color_palette_dlg.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/machine_settings_dlg.h"
#include "machine/machine.h"

namespace dialogs {

CQtMachineDialogHost::CQtMachineDialogHost(QWidget* parent) : m_parent(parent) {}

bool CQtMachineDialogHost::RunMachineSettings(CMachine& machine) {
    CMachineSettingsDlg dialog(machine, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool CQtMachineDialogHost::RunDisplaySettings(CMachine& machine) {
    CDisplaySettingsDlg dialog(machine, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool CQtMachineDialogHost::RunColorPalette(CMachine& machine, Palette& customPalette, int& useCustomPalette) {
    CColorPaletteDlg dialog(machine.m_name, machine.m_standardPalette.Load(), customPalette, useCustomPalette,
                            m_parent);
    // Any other ending returns before the two copies below are made.
    if (dialog.exec() != QDialog::Accepted) return false;
    customPalette = dialog.Custom();
    useCustomPalette = dialog.UseCustom();
    return true;
}

}  // namespace dialogs
