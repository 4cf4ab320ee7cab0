/*
 * Puts a start-up picture in a frameless, centred window and plays a sound with it, both begun by
 * the constructor. The single-shot timer, Enter and Escape all end in done(), through accept() or
 * reject(), and done() stops timer and sound before the dialog closes. The destructor stops the
 * same slot again, which covers a dialog destroyed without being closed.
 */
#include "dialogs/splash_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "dialogs/bitmap_images.h"
#include "sound/sample_player.h"

namespace dialogs {

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    m_picture = BitmapResource(kPictureId);
    // Neither the sound nor the timer is started on this path, so a dialog without a picture does
    // not close by itself.
    if (m_picture.isNull()) return;  // an empty dialog, nothing further
    setFixedSize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Through the program's one audio device: ending the splash stops its
    // sound at once, with no device to close.
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    player.LoadRecordedResource(sound::kSlotSplash, kSoundId);
    player.Play(sound::kSlotSplash, false, true);
    m_soundStarted = player.IsPlaying(sound::kSlotSplash);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
    m_timer.start(kCloseAfterMs);
}

CSplashDlg::~CSplashDlg() { sound::g_samplePlayer.Stop(sound::kSlotSplash); }

void CSplashDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture.isNull()) painter.drawImage(0, 0, m_picture);
}

void CSplashDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CSplashDlg::done(int result) {
    // Stopped first, so a timeout cannot call accept() on a dialog that a key has already closed.
    m_timer.stop();
    sound::g_samplePlayer.Stop(sound::kSlotSplash);
    QDialog::done(result);
}

}  // namespace dialogs
