// CSplashDlg: the start-up picture (bitmap 200, 620 x 321) in a borderless
// top-most window centred on the screen, with the splash sound (WAVE 263).
// It closes by itself after 7010 ms, or at once on Enter or Escape; closing
// stops the sound it started. The sound plays through the sample player
// (slot 26), which the program creates before the splash.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

namespace dialogs {

class CSplashDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPictureId = 200;
    static constexpr int kSoundId = 263;
    static constexpr int kCloseAfterMs = 7010;

    explicit CSplashDlg(QWidget* parent = nullptr);
    ~CSplashDlg() override;

    const QImage& Picture() const { return m_picture; }
    const QTimer& CloseTimer() const { return m_timer; }
    bool SoundStarted() const { return m_soundStarted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QImage m_picture;
    QTimer m_timer;
    bool m_soundStarted = false;
};

}  // namespace dialogs
