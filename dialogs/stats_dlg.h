// CStatsDlg: "Lumenfold Stats", the running machine's frames per second and
// speed, refreshed once a second, with its ROM checksum listing. Without a
// machine it shows "none loaded", "0" and "0.0%" and never changes.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class CMachine;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace dialogs {

// "%.0f%%" of the speed, and the bar position (truncated, 0..100).
QString SpeedText(float speedPercent);
int SpeedBarPosition(float speedPercent);

class CStatsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerPeriodMs = 1000;

    // `machine` may be null.
    explicit CStatsDlg(CMachine* machine, QWidget* parent = nullptr);

    QString FramesText() const;
    QString SpeedShown() const;
    int BarPosition() const;
    QString ChecksumText() const;
    bool TimerRunning() const { return m_timer.isActive(); }

    // One timer tick (also called by the timer).
    void Refresh();

private:
    CMachine* m_machine;
    QLabel* m_frames;
    QLabel* m_speed;
    QProgressBar* m_bar;
    QPlainTextEdit* m_checksums;
    QTimer m_timer;
};

}  // namespace dialogs
