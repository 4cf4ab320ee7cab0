// CTrippySettingsDlg: "Vadoda! Mode Settings", the speed (0..10) and the
// direction (clockwise, counter-clockwise, random) of the Vadoda! rotation.
// The trackbars start at `trippySpeed` and `trippyDirection`; OK stores both
// positions (the running machine picks them up at its next frame), Cancel
// stores nothing. Switching the mode on and off is a menu command, not part
// of this dialog.
#pragma once

#include <QDialog>

class QSlider;

namespace dialogs {

class CTrippySettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSpeedId = 1120;
    static constexpr int kDirectionId = 1254;

    explicit CTrippySettingsDlg(QWidget* parent = nullptr);

    QSlider* SpeedSlider() const { return m_speed; }
    QSlider* DirectionSlider() const { return m_direction; }

    void accept() override;

private:
    QSlider* m_speed;
    QSlider* m_direction;
};

}  // namespace dialogs
