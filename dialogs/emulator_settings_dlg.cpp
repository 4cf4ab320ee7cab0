/*
 * Shows the program-wide settings as check boxes, sliders and a path field, and writes them back
 * on OK. Two tables tie a control's id to a member of AppSettings; the constructor walks them to
 * create and fill the controls, and accept() walks them again to store. The controls are created
 * first and kept in maps by id, and the group builders then look them up there and move them into
 * place. Between opening and OK the edits live in the widgets alone.
 */
#include "dialogs/emulator_settings_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <array>
#include <atomic>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/labelled_slider.h"

namespace dialogs {
namespace {

using core::AppSettings;
using Field = std::atomic<int32_t> AppSettings::*;
using Dlg = CEmulatorSettingsDlg;

// Ties one check box to its setting. The pointer to member lets the same row serve for reading in
// the constructor and for storing in accept().
struct CheckBoxField {
    int id;
    const char* label;
    Field field;
};

// A row added here is created and stored without further code, but it is placed in the window only
// if a group builder names its id too, as kGeneralCheckBoxes does for five of these and
// BuildGeneralGroup for Speed Regulation.
constexpr CheckBoxField kCheckBoxes[] = {
    {Dlg::kShowSplash, "Show Splash Screen", &AppSettings::showSplash},
    {Dlg::kConfirmExits, "Confirm Exits", &AppSettings::confirmExits},
    {Dlg::kPauseOnFocusLoss, "Pause Emulator on Loss of Focus", &AppSettings::pauseOnFocusLoss},
    {Dlg::kAutoHidePointer, "Auto-Hide Mouse Pointer", &AppSettings::autoHidePointer},
    {Dlg::kSpeedRegulation, "Speed Regulation", &AppSettings::speedRegulation},
    {Dlg::kPngCaptures, "Save Screen Captures as PNG", &AppSettings::pngCaptures},
};

// The check boxes at the top of "General Options", in order.
constexpr int kGeneralCheckBoxes[] = {Dlg::kShowSplash, Dlg::kConfirmExits, Dlg::kPauseOnFocusLoss,
                                      Dlg::kAutoHidePointer, Dlg::kPngCaptures};

// One slider and its setting. With lowByteOnly the slider stands for bits 0 to 7 of the field, and
// the higher bits must survive a store.
struct SliderField {
    int id;
    const char* caption;
    Field field;
    int minimum, maximum;
    std::array<const char*, 5> labels;  // from the top down; unused ones null
    bool lowByteOnly;
};

// Labels are either one for each position or just the two ends: Vector Dots has five for 0 to 4,
// while Frameskip has "0" and "10" for eleven positions. Unfilled places in the array are null,
// which SliderBlock relies on.
constexpr SliderField kSliders[] = {
    {Dlg::kFrameSkip, "Frameskip", &AppSettings::frameSkip, 0, 10, {"0", "10"}, false},
    {Dlg::kThreadPriority, "Emulation Thread Priority", &AppSettings::threadPriority, 0, 2,
     {"Low", "Normal", "High"}, false},
    {Dlg::kBlitQuality, "Blit Quality", &AppSettings::blitQuality, 0, 1, {"Low", "High"}, false},
    {Dlg::kVectorQuality, "Vector Lines", &AppSettings::vectorQuality, 0, 3,
     {"Normal", "Anti-Aliased", "Translucent", "Anti-Aliased and Translucent"}, false},
    {Dlg::kDotQuality, "Vector Dots", &AppSettings::dotQuality, 0, 4,
     {"Normal", "Enlarged", "Anti-Aliased", "Anti-Aliased and Translucent", "Glowing"}, false},
    {Dlg::kDotGlowRadius, "Dot Glow Radius", &AppSettings::dotGlowRadius, 1, 20, {"1", "20"}, true},
};

constexpr int kQualitySliders[] = {Dlg::kBlitQuality, Dlg::kVectorQuality, Dlg::kDotQuality,
                                   Dlg::kDotGlowRadius};

// An id that is not in the table gets the first row, Frameskip, so the returned reference is valid
// for whatever id is passed.
const SliderField& SliderFieldOf(int id) {
    for (const SliderField& entry : kSliders) {
        if (entry.id == id) return entry;
    }
    return kSliders[0];
}

int SliderValueOf(const SliderField& entry, const AppSettings& settings) {
    const int32_t value = (settings.*entry.field).load();
    // For a low-byte field of 0x0105 this gives 5. A low byte of 0 is below the glow radius
    // slider's minimum, so the slider then stands at 1.
    return entry.lowByteOnly ? (value & 0xFF) : value;
}

void StoreSliderValue(const SliderField& entry, int position, AppSettings& settings) {
    auto& field = settings.*entry.field;
    // Replaces the low byte and keeps the rest: a field of 0x0105 with the slider at 12 becomes
    // 0x0100 | 0x0C, which is 0x010C. Other fields take the position as it is.
    field = entry.lowByteOnly ? static_cast<int32_t>((field.load() & ~0xFF) | (position & 0xFF)) : position;
}

}  // namespace

// Static, so the stored form of a path can be worked out without opening a dialog. For example,
// "roms" is stored as "roms/".
QString CEmulatorSettingsDlg::StoredRomPath(const QString& typed) {
    return QString::fromStdString(core::WithTrailingSeparator(typed.toStdString(), kRomPathLength));
}

CEmulatorSettingsDlg::CEmulatorSettingsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Lumenfold Emulation Settings"));
    // A dialog's frame: a title and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const AppSettings& settings = core::g_appSettings;

    // The controls must exist before the groups are built below, because the builders fetch them
    // with at(), which throws for an id that is missing from the map.
    for (const CheckBoxField& entry : kCheckBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(entry.label), this);
        box->setChecked((settings.*entry.field).load() != 0);
        m_checkBoxes[entry.id] = box;
    }
    for (const SliderField& entry : kSliders) {
        QSlider* slider = VerticalSlider(entry.minimum, entry.maximum, this);
        // The slider limits the value to its range, so a setting outside it is shown at the
        // nearest end, and OK then stores that end.
        slider->setValue(SliderValueOf(entry, settings));
        m_sliders[entry.id] = slider;
    }
    m_romPath = new QLineEdit(this);
    m_romPath->setMaxLength(kRomPathLength);
    // The text is read up to the first zero byte, so the settings array has to be terminated. The
    // length limit set above cuts a longer text.
    m_romPath->setText(QString::fromStdString(std::string(settings.romPath.data())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection to the base class's slot still runs the override
    // below, which stores the settings.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(BuildGeneralGroup());
    groups->addWidget(BuildQualityGroup());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* CEmulatorSettingsDlg::SliderBlock(int id, QWidget* parent) {
    const SliderField& entry = SliderFieldOf(id);
    QStringList labels;
    // Skipping the null entries leaves just the real labels, two for Frameskip; the helper spreads
    // however many it gets from top to bottom and takes the slider into the box it returns.
    for (const char* label : entry.labels) {
        if (label) labels << QString::fromLatin1(label);
    }
    return LabelledVerticalSlider(QString::fromLatin1(entry.caption), m_sliders.at(id), labels, parent);
}

QWidget* CEmulatorSettingsDlg::BuildGeneralGroup() {
    auto* group = new QGroupBox(QStringLiteral("General Options"), this);
    auto* layout = new QVBoxLayout(group);
    for (int id : kGeneralCheckBoxes) {
        m_checkBoxes.at(id)->setParent(group);
        layout->addWidget(m_checkBoxes.at(id), 0, Qt::AlignLeft);
    }
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("ROM Directory Path"), group));
    m_romPath->setParent(group);
    m_romPath->setMinimumWidth(260);
    layout->addWidget(m_romPath);
    layout->addSpacing(6);

    auto* performance = new QHBoxLayout;
    performance->addWidget(SliderBlock(kFrameSkip, group));
    performance->addStretch(1);
    // Left out of kGeneralCheckBoxes because it sits between the two performance sliders and not
    // in the column above.
    m_checkBoxes.at(kSpeedRegulation)->setParent(group);
    performance->addWidget(m_checkBoxes.at(kSpeedRegulation), 0, Qt::AlignVCenter);
    performance->addStretch(1);
    performance->addWidget(SliderBlock(kThreadPriority, group));
    layout->addLayout(performance);
    layout->addStretch(1);
    return group;
}

QWidget* CEmulatorSettingsDlg::BuildQualityGroup() {
    auto* group = new QGroupBox(QStringLiteral("Vector Quality"), this);
    auto* layout = new QHBoxLayout(group);
    for (int id : kQualitySliders) layout->addWidget(SliderBlock(id, group), 0, Qt::AlignTop);
    return group;
}

// Gives null for an unknown id, unlike the at() calls inside this class, which count on ids from
// the tables.
QCheckBox* CEmulatorSettingsDlg::CheckBox(int id) const {
    const auto found = m_checkBoxes.find(id);
    return found == m_checkBoxes.end() ? nullptr : found->second;
}

QSlider* CEmulatorSettingsDlg::Slider(int id) const {
    const auto found = m_sliders.find(id);
    return found == m_sliders.end() ? nullptr : found->second;
}

void CEmulatorSettingsDlg::accept() {
    AppSettings& settings = core::g_appSettings;
    for (const CheckBoxField& entry : kCheckBoxes) {
        settings.*entry.field = m_checkBoxes.at(entry.id)->isChecked() ? 1 : 0;
    }
    const std::string romPath = StoredRomPath(m_romPath->text()).toStdString();
    core::CopyToField(settings.romPath, romPath.c_str());
    for (const SliderField& entry : kSliders) {
        StoreSliderValue(entry, m_sliders.at(entry.id)->value(), settings);
    }
    // Comes last, so that the code waiting on exec() finds the new settings already in place when
    // the dialog ends.
    QDialog::accept();
}

}  // namespace dialogs
