// CEmulatorSettingsDlg: "Lumenfold Emulation Settings", the general,
// performance and drawing-quality settings of AppSettings.
//
// The controls start from the settings (a check box is checked when its
// field is nonzero, a slider stands at its field, the glow radius slider at
// the field's low byte). Nothing is stored before OK. OK stores every check
// box as 1 or 0, every slider position (the glow radius into the field's low
// byte only) and the ROM directory as typed, at most 259 characters, with a
// '/' appended when it is not empty and ends with neither '/' nor '\'. A
// 259-character path without a separator has no room for one and is kept as
// typed; it names the same directory. Cancel stores nothing.
//
// The controls are found by their numbers (CheckBox, Slider), as tests and
// the main frame know them.
#pragma once

#include <QDialog>
#include <QString>

#include <map>

class QCheckBox;
class QLineEdit;
class QSlider;

namespace dialogs {

class CEmulatorSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRomPathLength = 259;

    // Check boxes.
    static constexpr int kShowSplash = 1067;
    static constexpr int kConfirmExits = 1075;
    static constexpr int kPauseOnFocusLoss = 1076;
    static constexpr int kAutoHidePointer = 1068;
    static constexpr int kSpeedRegulation = 1010;
    static constexpr int kPngCaptures = 1301;  // ours: screen captures as PNG
    // Sliders.
    static constexpr int kFrameSkip = 1116;
    static constexpr int kThreadPriority = 1106;
    static constexpr int kBlitQuality = 1118;
    static constexpr int kVectorQuality = 1107;
    static constexpr int kDotQuality = 1110;
    static constexpr int kDotGlowRadius = 1262;

    explicit CEmulatorSettingsDlg(QWidget* parent = nullptr);

    QCheckBox* CheckBox(int id) const;
    QSlider* Slider(int id) const;
    QLineEdit* RomPathEdit() const { return m_romPath; }

    // The ROM directory as OK stores it.
    static QString StoredRomPath(const QString& typed);

    void accept() override;

private:
    QWidget* BuildGeneralGroup();
    QWidget* BuildQualityGroup();
    QWidget* SliderBlock(int id, QWidget* parent);

    std::map<int, QCheckBox*> m_checkBoxes;
    std::map<int, QSlider*> m_sliders;
    QLineEdit* m_romPath = nullptr;
};

}  // namespace dialogs
