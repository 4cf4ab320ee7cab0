/*
 * Lets the user set a speed and a direction with two sliders that start at the values in the
 * global settings. Moving a slider changes nothing outside the dialog; only accept() writes both
 * positions back, while Cancel goes through reject() and leaves the settings as they were.
 */
#include "dialogs/trippy_settings_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "dialogs/dialog_parts.h"
#include "dialogs/labelled_slider.h"

namespace dialogs {
namespace {

constexpr int kMaximumSpeed = 10;
// Positions run from 0 to this value, so it must stay one less than the number of direction labels
// given below.
constexpr int kMaximumDirection = 2;

}  // namespace

CTrippySettingsDlg::CTrippySettingsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vadoda! Mode Settings"));
    // A dialog's frame: a title and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const core::AppSettings& settings = core::g_appSettings;

    m_speed = HorizontalSlider(0, kMaximumSpeed, 1, this);
    // With only 11 positions a page step moves by one, like an arrow key, instead of Qt's default
    // of 10, which would jump the whole range.
    m_speed->setPageStep(1);
    m_speed->setValue(settings.trippySpeed.load());
    m_direction = VerticalSlider(0, kMaximumDirection, this);
    m_direction->setValue(settings.trippyDirection.load());

    auto* speed = new QGridLayout;
    speed->addWidget(new QLabel(QStringLiteral("Speed"), this), 0, 0, 1, 3);
    speed->addWidget(new QLabel(QStringLiteral("0"), this), 1, 0);
    speed->addWidget(m_speed, 1, 1);
    speed->addWidget(new QLabel(QStringLiteral("10"), this), 1, 2);
    speed->setColumnStretch(1, 1);

    QWidget* direction = LabelledVerticalSlider(
        QStringLiteral("Direction"), m_direction,
        {QStringLiteral("Clockwise"), QStringLiteral("Counter-Clockwise"), QStringLiteral("Random")}, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(speed);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(direction, 0, Qt::AlignLeft);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

void CTrippySettingsDlg::accept() {
    // Both values are stored before the base class closes the dialog, so code that continues after
    // it already reads the new ones.
    core::g_appSettings.trippySpeed = m_speed->value();
    core::g_appSettings.trippyDirection = m_direction->value();
    QDialog::accept();
}

}  // namespace dialogs
