// CSoundSettingsDlg: "Lumenfold Sound Settings", the sound fields of
// AppSettings: which groups of sounds play, the three background loops
// (deflection coil noise, power supply noise, the ambient background sound)
// with their levels, the ambient sound file and the built-in samples' rate.
//
// - Levels run from 128 to 255 (ticks every 8), so the quietest background
//   level is 128; the sample rate slider has "11025 Hz" at the top (0) and
//   "22050 Hz" at the bottom (1).
// - SetMachineRunning(true) before the dialog runs makes it a live preview:
//   a click on any check box or a move of a level slider then starts each
//   loop whose box is checked (looped, not restarted, at its slider's level)
//   and stops the others, coil (slot 18), supply (19) and ambient (25) in
//   that order. The ambient preview plays whatever slot 25 holds, the file
//   of the last OK, not the one typed. With no machine running nothing
//   sounds.
// - The file edit is enabled only while the ambient box is checked; the
//   browse button (a folder picture) picks a wave file into it.
// - OK: if the rate slider was touched at all (even moved back where it
//   started) the user is told the emulator must be reloaded; then the six
//   boxes, the four sliders and the file name (at most 259 characters) are
//   stored. Cancel stores nothing. What the loops do afterwards is the main
//   frame's business.
#pragma once

#include <QDialog>

#include <map>

#include "sound/sample_player.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace dialogs {

class CSoundSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFileNameLength = 259;
    static constexpr int kLevelMinimum = 128;
    static constexpr int kLevelMaximum = 255;
    static constexpr int kLevelTicks = 8;

    // Check boxes.
    static constexpr int kGameSounds = 1075;
    static constexpr int kPanelSounds = 1067;
    static constexpr int kPowerSounds = 1076;
    static constexpr int kCoilNoise = 1073;
    static constexpr int kSupplyNoise = 1074;
    static constexpr int kAmbientSound = 1077;
    // Sliders.
    static constexpr int kSampleRate = 1129;
    static constexpr int kCoilLevel = 1070;
    static constexpr int kSupplyLevel = 1071;
    static constexpr int kAmbientLevel = 1072;

    static constexpr const char* kReloadMessage =
        "The emulator must be reloaded for\nsample rate changes to take effect.";

    explicit CSoundSettingsDlg(QWidget* parent = nullptr,
                               sound::CSamplePlayer& player = sound::g_samplePlayer);

    void SetMachineRunning(bool running) { m_machineRunning = running; }
    bool RateTouched() const { return m_rateTouched; }

    QCheckBox* CheckBox(int id) const;
    QSlider* Slider(int id) const;
    QLineEdit* FileEdit() const { return m_file; }
    QPushButton* BrowseButton() const { return m_browse; }

    // The file chosen in the browse dialog goes into the edit, the caret at
    // its end (the browse button's answer).
    void TakeChosenFile(const QString& path);

    void accept() override;

private:
    QWidget* BuildGeneralGroup();
    QWidget* BuildLoopGroup(const char* title, int checkBoxId, int sliderId, bool withEndLabels,
                            QWidget* extra = nullptr);
    QWidget* BuildAmbientFileRow();
    void ApplyPreview();
    void OnAmbientClicked();
    void Browse();

    sound::CSamplePlayer& m_player;
    bool m_machineRunning = false;
    bool m_rateTouched = false;
    std::map<int, QCheckBox*> m_checkBoxes;
    std::map<int, QSlider*> m_sliders;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
};

}  // namespace dialogs
