/*
 * Edits the program's sound settings and lets the user hear the background loops while adjusting
 * them. The constructor creates the controls with the values from core::g_appSettings, connects
 * them, and only then has the group builders place them. Clicks and level changes run
 * ApplyPreview, which drives the player straight from the controls and leaves the settings alone.
 * The settings are written in accept, through the same tables that loaded them, so each control
 * stays paired with its field. The two maps from id to control are what the builders, the preview
 * and accept share.
 */
#include "dialogs/sound_settings_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <atomic>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/labelled_slider.h"
#include "platform/alert.h"

namespace dialogs {
namespace {

using core::AppSettings;
using Field = std::atomic<int32_t> AppSettings::*;
using Dlg = CSoundSettingsDlg;

constexpr int kFolderBitmap = 241;

// Ties a check box to its setting through a pointer to member, so that the constructor can load
// and accept can store every box in a plain loop.
struct CheckBoxField {
    int id;
    const char* label;
    Field field;
};

// Three boxes are all labelled "Enable"; the title of the group around each one tells them apart.
// A new row is loaded and saved without further code, but it still has to be placed in a group and
// connected if it should preview.
constexpr CheckBoxField kCheckBoxes[] = {
    {Dlg::kGameSounds, "Game Sounds", &AppSettings::gameSounds},
    {Dlg::kPanelSounds, "Control Panel Sounds", &AppSettings::panelSounds},
    {Dlg::kPowerSounds, "Machine On/Off Sounds", &AppSettings::powerSounds},
    {Dlg::kCoilNoise, "Enable", &AppSettings::coilNoise},
    {Dlg::kSupplyNoise, "Enable", &AppSettings::supplyNoise},
    {Dlg::kAmbientSound, "Enable", &AppSettings::ambientSound},
};

// The order here is the order from top to bottom in the general group.
constexpr int kGeneralCheckBoxes[] = {Dlg::kGameSounds, Dlg::kPanelSounds, Dlg::kPowerSounds};

struct SliderField {
    int id;
    Field field;
};

// These sliders share one range and one tick spacing, and each of them previews when moved.
constexpr SliderField kHorizontalSliders[] = {
    {Dlg::kCoilLevel, &AppSettings::coilNoiseLevel},
    {Dlg::kSupplyLevel, &AppSettings::supplyNoiseLevel},
    {Dlg::kAmbientLevel, &AppSettings::ambientLevel},
};
// Kept out of the table above because this slider is vertical, runs only from 0 to 1 and does not
// take part in the preview.
constexpr SliderField kRateSlider = {Dlg::kSampleRate, &AppSettings::sampleRate22k};

// The background loops the preview plays, in the order it serves them.
struct PreviewLoop {
    int checkBoxId;
    int sliderId;
    int slot;
};

constexpr PreviewLoop kPreviewLoops[] = {
    {Dlg::kCoilNoise, Dlg::kCoilLevel, sound::kSlotCoilNoise},
    {Dlg::kSupplyNoise, Dlg::kSupplyLevel, sound::kSlotSupplyNoise},
    {Dlg::kAmbientSound, Dlg::kAmbientLevel, sound::kSlotAmbient},
};

}  // namespace

CSoundSettingsDlg::CSoundSettingsDlg(QWidget* parent, sound::CSamplePlayer& player)
    : QDialog(parent), m_player(player) {
    setWindowTitle(QStringLiteral("Lumenfold Sound Settings"));
    // A dialog's frame: a title and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const AppSettings& settings = core::g_appSettings;

    // The controls are created before any group exists, with the dialog as their parent for now;
    // the builders move them into their groups later.
    for (const SliderField& entry : kHorizontalSliders) {
        QSlider* slider = HorizontalSlider(kLevelMinimum, kLevelMaximum, kLevelTicks, this);
        slider->setValue((settings.*entry.field).load());
        m_sliders[entry.id] = slider;
    }
    QSlider* rate = VerticalSlider(0, 1, this);
    rate->setValue((settings.*kRateSlider.field).load());
    m_sliders[kSampleRate] = rate;
    for (const CheckBoxField& entry : kCheckBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(entry.label), this);
        box->setChecked((settings.*entry.field).load() != 0);
        m_checkBoxes[entry.id] = box;
    }
    m_file = new QLineEdit(this);
    // Set before the text, so the limit applies to the stored name as well as to what the user
    // types.
    m_file->setMaxLength(kFileNameLength);
    m_file->setText(QString::fromStdString(std::string(settings.ambientFile.data())));
    // The same rule that OnAmbientClicked applies later, needed here because setChecked does not
    // emit clicked.
    m_file->setEnabled(settings.ambientSound.load() != 0);
    m_browse = new QPushButton(this);
    m_browse->setIcon(ButtonIcon(kFolderBitmap));
    m_browse->setIconSize(PictureSize(kFolderBitmap));
    m_rateTouched = false;

    // Connected after the controls have their values, so that only the
    // user's clicks and moves preview.
    for (int id : {kCoilNoise, kSupplyNoise, kGameSounds, kPanelSounds, kPowerSounds, kAmbientSound}) {
        connect(m_checkBoxes.at(id), &QCheckBox::clicked, this, &CSoundSettingsDlg::ApplyPreview);
    }
    connect(m_checkBoxes.at(kAmbientSound), &QCheckBox::clicked, this, &CSoundSettingsDlg::OnAmbientClicked);
    for (const SliderField& entry : kHorizontalSliders) {
        connect(m_sliders.at(entry.id), &QSlider::valueChanged, this, &CSoundSettingsDlg::ApplyPreview);
    }
    // Any scroll of the rate slider counts, whether or not its value changes.
    connect(rate, &QSlider::actionTriggered, this, [this] { m_rateTouched = true; });
    // Catches the handle being grabbed, even if it is let go where it was.
    connect(rate, &QSlider::sliderPressed, this, [this] { m_rateTouched = true; });
    connect(m_browse, &QPushButton::clicked, this, &CSoundSettingsDlg::Browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* loops = new QVBoxLayout;
    // The builders fetch controls from the maps with at(), so they can run only after the loops
    // above have filled them.
    loops->addWidget(BuildLoopGroup("Deflection Coil Noise", kCoilNoise, kCoilLevel, true));
    loops->addWidget(BuildLoopGroup("Power Supply Noise", kSupplyNoise, kSupplyLevel, false));
    loops->addWidget(BuildLoopGroup("Ambient Background Sound", kAmbientSound, kAmbientLevel, false,
                                    BuildAmbientFileRow()));
    auto* columns = new QHBoxLayout;
    columns->addWidget(BuildGeneralGroup(), 0, Qt::AlignTop);
    columns->addLayout(loops);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // Keeps the window at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* CSoundSettingsDlg::BuildGeneralGroup() {
    auto* group = new QGroupBox(QStringLiteral("General Sound Options"), this);
    auto* layout = new QVBoxLayout(group);
    for (int id : kGeneralCheckBoxes) {
        // The box was created as a child of the dialog; from here on the group owns it and deletes
        // it.
        m_checkBoxes.at(id)->setParent(group);
        layout->addWidget(m_checkBoxes.at(id), 0, Qt::AlignLeft);
    }
    auto* rateGroup = new QGroupBox(QStringLiteral("Sample Rate"), group);
    auto* rateLayout = new QVBoxLayout(rateGroup);
    rateLayout->addWidget(LabelledVerticalSlider(QString(), m_sliders.at(kSampleRate),
                                                 {QStringLiteral("11025 Hz"), QStringLiteral("22050 Hz")},
                                                 rateGroup),
                          0, Qt::AlignHCenter);
    layout->addWidget(rateGroup);
    layout->addStretch(1);
    return group;
}

// Lays out one loop: the check box in row 0, the level slider in row 1 and the optional extra
// widget in row 2. The check box and slider must already be in the maps; extra may be null, and
// otherwise passes to the group.
QWidget* CSoundSettingsDlg::BuildLoopGroup(const char* title, int checkBoxId, int sliderId,
                                           bool withEndLabels, QWidget* extra) {
    auto* group = new QGroupBox(QString::fromLatin1(title), this);
    auto* grid = new QGridLayout(group);
    m_checkBoxes.at(checkBoxId)->setParent(group);
    grid->addWidget(m_checkBoxes.at(checkBoxId), 0, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Level"), group), 1, 0);
    QSlider* slider = m_sliders.at(sliderId);
    slider->setParent(group);
    if (withEndLabels) {
        grid->addWidget(new QLabel(QStringLiteral("Min"), group), 1, 1);
        grid->addWidget(slider, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Max"), group), 1, 3);
    } else {
        // Still column 2, although no end labels surround it, so the column stretch below applies
        // to the slider in either case.
        grid->addWidget(slider, 1, 2);
    }
    grid->setColumnStretch(2, 1);
    if (extra) {
        extra->setParent(group);
        // Spans all four columns, including the one used by the "Max" label.
        grid->addWidget(extra, 2, 0, 1, 4);
    }
    return group;
}

// Returns the row still parented to the dialog; BuildLoopGroup then takes it over as its extra
// widget.
QWidget* CSoundSettingsDlg::BuildAmbientFileRow() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Sound File"), box), 0, 0);
    m_file->setParent(box);
    m_file->setMinimumWidth(220);
    layout->addWidget(m_file, 0, 1);
    m_browse->setParent(box);
    layout->addWidget(m_browse, 0, 2);
    // The note goes under the edit and the browse button, columns 1 and 2, leaving the caption's
    // column empty.
    layout->addWidget(new QLabel(QStringLiteral("Sound file must be 22kHz 8-bit stereo"), box), 1, 1, 1, 2);
    return box;
}

QCheckBox* CSoundSettingsDlg::CheckBox(int id) const {
    // Uses find rather than at(), so an unknown id gives null instead of an exception.
    const auto found = m_checkBoxes.find(id);
    return found == m_checkBoxes.end() ? nullptr : found->second;
}

QSlider* CSoundSettingsDlg::Slider(int id) const {
    const auto found = m_sliders.find(id);
    return found == m_sliders.end() ? nullptr : found->second;
}

// Applies the state of all three loops on every call, whichever control changed. With only the
// coil box checked, for example, the coil loop is played at its slider's level and the other two
// are stopped.
void CSoundSettingsDlg::ApplyPreview() {
    // With no machine running the controls still change, but the player is not touched.
    if (!m_machineRunning) return;
    for (const PreviewLoop& loop : kPreviewLoops) {
        if (m_checkBoxes.at(loop.checkBoxId)->isChecked()) {
            m_player.Play(loop.slot, true, false);
            // The level comes from the slider, not from the settings, so a move is heard before OK
            // stores it.
            m_player.SetVolume(loop.slot, m_sliders.at(loop.sliderId)->value());
        } else {
            m_player.Stop(loop.slot);
        }
    }
}

// Only the path edit follows the check box; the browse button stays enabled.
void CSoundSettingsDlg::OnAmbientClicked() { m_file->setEnabled(m_checkBoxes.at(kAmbientSound)->isChecked()); }

void CSoundSettingsDlg::Browse() {
    // The dialog opens in the program's directory unless the edit names a file whose folder
    // exists. The path goes through ResolvePath first, and if its folder has since been removed,
    // the program's directory is used.
    QString folder = QString::fromStdString(core::ProgramDirectory());
    if (!m_file->text().isEmpty()) {
        const QFileInfo current(QString::fromStdString(core::ResolvePath(m_file->text().toStdString())));
        if (current.dir().exists()) folder = current.dir().path();
    }
    QFileDialog dialog(this, QStringLiteral("Open"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("WAV Files (*.wav)"), QStringLiteral("All Files (*)")});
    // Cancelling leaves the path in the edit as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    TakeChosenFile(dialog.selectedFiles().front());
}

void CSoundSettingsDlg::TakeChosenFile(const QString& path) {
    m_file->setText(path);
    // With the cursor at the end, a path too long for the edit shows its file name rather than its
    // beginning.
    m_file->setCursorPosition(static_cast<int>(m_file->text().size()));
}

void CSoundSettingsDlg::accept() {
    // Depends on the slider having been touched, not on a changed value, so moving it away and
    // back still warns. The warning does not stop the settings from being stored.
    if (m_rateTouched) platform::ShowWarning(kReloadMessage);
    AppSettings& settings = core::g_appSettings;
    for (const CheckBoxField& entry : kCheckBoxes) {
        // The fields are integers, so a box is stored as exactly 1 or 0; the constructor reads any
        // nonzero value as checked.
        settings.*entry.field = m_checkBoxes.at(entry.id)->isChecked() ? 1 : 0;
    }
    for (const SliderField& entry : kHorizontalSliders) settings.*entry.field = m_sliders.at(entry.id)->value();
    settings.*kRateSlider.field = m_sliders.at(kSampleRate)->value();
    core::CopyToField(settings.ambientFile, m_file->text().left(kFileNameLength).toStdString().c_str());
    // Comes last, so that code which runs once the dialog has closed finds the new settings in
    // place.
    QDialog::accept();
}

}  // namespace dialogs
