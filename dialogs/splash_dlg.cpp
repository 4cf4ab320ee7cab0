/*
 * Shows a picture and plays a sound until a timer or a key closes the dialog. The constructor sets
 * everything going; timeout, Enter and Escape all end in done, which stops the timer and the
 * sound.
 */
#include "dialogs/splash_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "dialogs/bitmap_images.h"
#include "resources/resources.h"

namespace dialogs {

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    m_picture = BitmapResource(kPictureId);
    if (m_picture.isNull()) return;  // an empty dialog, nothing further
    setFixedSize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_soundStarted = m_sound.Play(resources::FindWaveResource(kSoundId));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
    m_timer.start(kCloseAfterMs);
}

// Covers a dialog destroyed without passing through done.
CSplashDlg::~CSplashDlg() { m_sound.Stop(); }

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
    // Stopped first, so a timeout cannot call accept again on a dialog already closed by a key.
    m_timer.stop();
    m_sound.Stop();
    QDialog::done(result);
}

}  // namespace dialogs
