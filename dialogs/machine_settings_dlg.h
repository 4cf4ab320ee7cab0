// CMachineSettingsDlg: "<machine> Settings", one machine's switches, keys,
// backdrop and self-test switch, built from the driver's description
// (MachineDescription::settingsDialog).
//
// Controls: one or two switch banks ("Dipswitch", or "Dipswitch 1" and
// "Dipswitch 2") of eight vertical 0..1 sliders labelled 8 .. 1 with "On" at
// the top (position 0, a 0 bit) and "Off" at the bottom (position 1, a 1
// bit); slider n is bit n - 1 of its switch byte, or bit 8 - n in a reversed
// bank (Tempest's first). One drop-down list per control of the machine with
// the 82 names of the key-name table in table order, white on blue. The
// backdrop's path with a browse button, On and Off; Self-Test Mode. Under
// "Analog Controls" the gamepad dead zone (0..90 %) and, for a machine whose
// spinner the mouse turns, the mouse sensitivity (10..400 %).
//
// The dialog edits in place: OK writes the keys, the switch bytes, the
// backdrop and self-test fields and the analog settings straight into the machine; Cancel writes
// nothing. Defaults calls the machine's SetMachineDefaults at once (a later
// Cancel does not undo it) and reloads the controls. What follows the dialog
// (the reset on a changed self-test, the redraw, saving the configuration)
// is CMachine::MachineSettingsDialog's part.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

#include "machine/machine_description.h"

class CMachine;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace dialogs {

// The bit of its switch byte that the slider labelled `label` (1..8) shows.
int SwitchBitOfSlider(const SwitchBankInfo& bank, int label);

class CMachineSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // The key lists' colours.
    static constexpr QRgb kKeyListBackground = qRgb(0, 0, 255);
    static constexpr QRgb kKeyListText = qRgb(255, 255, 255);
    static constexpr int kBitmapBrowse = 241;

    explicit CMachineSettingsDlg(CMachine& machine, QWidget* parent = nullptr);
    ~CMachineSettingsDlg() override;

    // OK: stores every control into the machine, then closes.
    void accept() override;

    // The browse button's file dialog, set up but not shown.
    static std::unique_ptr<QFileDialog> MakeBackdropFileDialog(QWidget* parent);

    // ---- the controls, for the tests ------------------------------------------
    int BankCount() const { return static_cast<int>(m_banks.size()); }
    // The slider labelled `label` (1..8) of the bank shown `bankIndex`th.
    QSlider* SwitchSlider(int bankIndex, int label) const;
    int KeyListCount() const { return static_cast<int>(m_keyLists.size()); }
    // In the order of the description's key controls.
    QComboBox* KeyList(int index) const { return m_keyLists[index].list; }
    QComboBox* KeyListLabelled(const QString& label) const;
    QLineEdit* PathEdit() const { return m_path; }
    QPushButton* BrowseButton() const { return m_browse; }
    QRadioButton* OnButton() const { return m_on; }
    QRadioButton* OffButton() const { return m_off; }
    QCheckBox* SelfTestBox() const { return m_selfTest; }
    QPushButton* DefaultsButton() const { return m_defaults; }
    // Null for a machine without a mouse spinner.
    QSpinBox* MouseSensitivityBox() const { return m_mouseSensitivity; }
    QSpinBox* DeadZoneBox() const { return m_deadZone; }

private:
    struct BankControls {
        SwitchBankInfo info;
        std::array<QSlider*, 8> sliders{};  // by label: sliders[n - 1] is "n"
    };
    struct KeyControls {
        KeyControlInfo info;
        QComboBox* list = nullptr;
    };

    QWidget* MakeBank(const SwitchBankInfo& info);
    QWidget* MakeKeyLists();
    QWidget* MakeBackdropControls();
    QWidget* MakeAnalogControls();
    void LoadControls();
    void SelectKeys();
    void SetBackdropOn(bool on);
    void Browse();
    void RestoreDefaults();

    CMachine& m_machine;
    const SettingsDialogInfo& m_info;
    std::vector<BankControls> m_banks;
    std::vector<KeyControls> m_keyLists;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
    QCheckBox* m_selfTest = nullptr;
    QPushButton* m_defaults = nullptr;
    QSpinBox* m_mouseSensitivity = nullptr;
    QSpinBox* m_deadZone = nullptr;
};

}  // namespace dialogs
