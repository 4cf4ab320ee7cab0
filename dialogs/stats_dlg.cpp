/*
 * Shows a machine's frame rate, speed and checksum listing in a small dialog. The constructor
 * builds the widgets and fills the listing once; with a machine it also starts a timer, and from
 * then on Refresh() copies the machine's current figures into the labels and the bar. Without a
 * machine the timer stays off and fixed texts remain.
 */
#include "dialogs/stats_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "machine/machine.h"

namespace dialogs {
namespace {

// Sets both palette roles, because which one a widget paints its background with depends on its
// kind; the helper serves a progress bar and a text edit alike.
void PaintWhite(QWidget* control) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

}  // namespace

QString SpeedText(float speedPercent) { return QString::asprintf("%.0f%%", speedPercent); }

// The cast drops the fraction while SpeedText rounds, so 99.6 reads "100%" beside a bar at 99. The
// clamp keeps a faster machine inside the bar's range: 250 gives 100.
int SpeedBarPosition(float speedPercent) {
    return std::clamp(static_cast<int>(speedPercent), 0, 100);
}

CStatsDlg::CStatsDlg(CMachine* machine, QWidget* parent) : QDialog(parent), m_machine(machine) {
    setWindowTitle(QStringLiteral("Lumenfold Stats"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* figures = new QGroupBox(this);
    auto* grid = new QGridLayout(figures);
    grid->addWidget(new QLabel(QStringLiteral("Frames per Second"), figures), 0, 0);
    m_frames = new QLabel(QStringLiteral("0"), figures);
    grid->addWidget(m_frames, 0, 1);
    m_bar = new QProgressBar(figures);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    PaintWhite(m_bar);
    grid->addWidget(m_bar, 1, 0);
    m_speed = new QLabel(QStringLiteral("0%"), figures);
    grid->addWidget(m_speed, 1, 1);

    auto* listing = new QGroupBox(QStringLiteral("ROM Checksums"), this);
    auto* listingLayout = new QVBoxLayout(listing);
    m_checksums = new QPlainTextEdit(listing);
    m_checksums->setReadOnly(true);
    m_checksums->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_checksums->setMinimumSize(300, 160);
    PaintWhite(m_checksums);
    listingLayout->addWidget(m_checksums);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(figures);
    layout->addWidget(listing);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    if (m_machine) {
        // The checksum lines, then what was found of the ROM set.
        const std::string found = m_machine->RomSetListing();
        // The separating line end is added only when something was found, so an empty listing
        // leaves no blank line after the checksums.
        QString list = QString::fromStdString(m_machine->DeviceList() + (found.empty() ? "" : "\r\n" + found));
        list.remove('\r');
        m_checksums->setPlainText(list);
        connect(&m_timer, &QTimer::timeout, this, &CStatsDlg::Refresh);
        // The first tick comes one full period later; until then the labels keep the "0" and "0%"
        // set above.
        m_timer.start(kTimerPeriodMs);
    } else {
        m_checksums->setPlainText(QStringLiteral("none loaded"));
        m_frames->setText(QStringLiteral("0"));
        m_speed->setText(QStringLiteral("0.0%"));
    }
}

void CStatsDlg::Refresh() {
    if (!m_machine) return;
    // Loaded once, so the label and the bar show the same reading even if the machine changes it
    // in between.
    const float speed = m_machine->m_speedPercent.load();
    m_frames->setText(QString::asprintf("%d", static_cast<int>(m_machine->m_fps.load())));
    m_speed->setText(SpeedText(speed));
    m_bar->setRange(0, 100);
    m_bar->setValue(SpeedBarPosition(speed));
}

QString CStatsDlg::FramesText() const { return m_frames->text(); }
QString CStatsDlg::SpeedShown() const { return m_speed->text(); }
int CStatsDlg::BarPosition() const { return m_bar->value(); }
QString CStatsDlg::ChecksumText() const { return m_checksums->toPlainText(); }

}  // namespace dialogs
