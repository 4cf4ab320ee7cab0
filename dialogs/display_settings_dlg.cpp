/*
 * Moves and stretches a machine's picture while the dialog is open. A click on an arrow button, or
 * the repeat timer while one is down, goes through ApplyDisplayStep, which clamps the field and
 * raises two request flags. Arrows() is the table shared by the button setup, the click handler
 * and the timer, and a button's index in m_arrows is its index there. The aspect slider writes
 * straight to the machine; Defaults resets the machine first and then brings the slider into line.
 */
#include "dialogs/display_settings_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/bitmap_images.h"
#include "dialogs/dialog_parts.h"
#include "machine/machine.h"

namespace dialogs {
namespace {

constexpr int kUpPicture = 328, kDownPicture = 327, kLeftPicture = 329, kRightPicture = 330;
constexpr int kArrowButtonSize = 28;

// The order in which the repeat timer looks at the held arrows: bottom-size,
// top-size, bottom-centring, top-centring, right-size, left-size,
// right-centring, left-centring.
constexpr int kRepeatOrder[] = {1261, 1259, 1257, 1255, 1260, 1262, 1256, 1258};

// The index of a text is the m_aspectLock value it stands for, so the order here must match the
// slider's range of 0 to 2.
constexpr const char* kAspectTexts[] = {
    "Fully-Scalable Window (No Aspect Lock)",
    "Lock Window Size to Machine Aspect Ratio",
    "Lock Window Size to Backdrop Image Aspect Ratio",
};

// Value is deduced from the field and from the other three arguments, so all four must agree
// exactly or the call does not compile. The sum is clamped before it is stored: an offset of 1024
// stepped by +1 gives 1025 and is stored as 1024.
template <typename Value>
void Step(std::atomic<Value>& field, Value change, Value low, Value high) {
    field = std::clamp(static_cast<Value>(field.load() + change), low, high);
}

// A group with a screw head in each corner around `content`.
QGroupBox* ScrewedGroup(const QString& title, QWidget* parent, QLayout* content) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Screw(group), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(Screw(group), 0, 2, Qt::AlignRight | Qt::AlignTop);
    // Adding the layout also moves its widgets under the group, so the arrows and the slider,
    // created as children of the dialog, end up as children of their group box.
    grid->addLayout(content, 1, 1);
    grid->addWidget(Screw(group), 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(Screw(group), 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return group;
}

}  // namespace

// Positions matter as well as ids: entries 0 to 3 are the centring cross and 4 to 7 the size
// cross, each in the order top, right, bottom, left that the constructor's layout code expects.
const std::array<ArrowButtonInfo, CDisplaySettingsDlg::kArrowCount>& CDisplaySettingsDlg::Arrows() {
    static const std::array<ArrowButtonInfo, kArrowCount> arrows = {{
        {1255, kUpPicture, DisplayField::OffsetY, -1},
        {1256, kRightPicture, DisplayField::OffsetX, +1},
        {1257, kDownPicture, DisplayField::OffsetY, +1},
        {1258, kLeftPicture, DisplayField::OffsetX, -1},
        {1259, kUpPicture, DisplayField::SizeY, -1},
        {1260, kRightPicture, DisplayField::SizeX, +1},
        {1261, kDownPicture, DisplayField::SizeY, +1},
        {1262, kLeftPicture, DisplayField::SizeX, -1},
    }};
    return arrows;
}

void ApplyDisplayStep(CMachine& machine, const ArrowButtonInfo& arrow) {
    using Dlg = CDisplaySettingsDlg;
    // The size arrows share the table's -1 or +1 and scale it here: from 1.0, one step up in the
    // table gives 1.001. At 0.001 a step down gives about 0, which the clamp raises back to 0.001.
    const float sizeChange = arrow.direction * Dlg::kSizeStep;
    switch (arrow.field) {
    case DisplayField::OffsetX: Step(machine.m_offsetX, arrow.direction, -Dlg::kOffsetLimitX, Dlg::kOffsetLimitX); break;
    case DisplayField::OffsetY: Step(machine.m_offsetY, arrow.direction, -Dlg::kOffsetLimitY, Dlg::kOffsetLimitY); break;
    case DisplayField::SizeX: Step(machine.m_sizeX, sizeChange, Dlg::kSizeMin, Dlg::kSizeMax); break;
    case DisplayField::SizeY: Step(machine.m_sizeY, sizeChange, Dlg::kSizeMin, Dlg::kSizeMax); break;
    }
    // Both requests are raised even when the clamp left the field as it was, after the field has
    // its new value.
    machine.m_redrawRequest = 1;
    machine.m_geometryRequest = 1;
}

CDisplaySettingsDlg::CDisplaySettingsDlg(CMachine& machine, QWidget* parent)
    : QDialog(parent), m_machine(machine) {
    setWindowTitle(QString::asprintf("%s Display Settings", machine.m_name));
    // A dialog's frame: a title and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const auto& arrows = Arrows();
    for (int i = 0; i < kArrowCount; ++i) {
        auto* button = new QPushButton(this);
        button->setIcon(ButtonIcon(arrows[i].picture));
        button->setIconSize(PictureSize(arrows[i].picture));
        button->setFixedSize(kArrowButtonSize, kArrowButtonSize);
        // Otherwise a focused arrow would take over as the default button and Enter would step the
        // picture instead of pressing OK.
        button->setAutoDefault(false);
        // The index is captured by value, so each button keeps its own table entry after the loop
        // has moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { OnArrowClicked(i); });
        m_arrows[i] = button;
    }
    // Each group's arrows as a cross: top, right, bottom, left.
    auto cross = [this](int first) {
        // `first` is the table index of the cross's top arrow; with 4, the buttons 4, 5, 6 and 7
        // go to the top, right, bottom and left cells.
        auto* grid = new QGridLayout;
        grid->addWidget(m_arrows[first], 0, 1);
        grid->addWidget(m_arrows[first + 1], 1, 2);
        grid->addWidget(m_arrows[first + 2], 2, 1);
        grid->addWidget(m_arrows[first + 3], 1, 0);
        grid->setSpacing(4);
        return grid;
    };
    auto* centring = ScrewedGroup(QStringLiteral("Centering"), this, cross(0));
    auto* size = ScrewedGroup(QStringLiteral("Size"), this, cross(4));

    m_aspect = new QSlider(Qt::Vertical, this);
    m_aspect->setRange(0, 2);
    m_aspect->setPageStep(1);
    m_aspect->setTickPosition(QSlider::TicksBothSides);
    m_aspect->setTickInterval(1);
    // Top to bottom as the labels read: 0 at the top.
    m_aspect->setInvertedAppearance(true);
    // Needed together with the inverted appearance: without it, Page Up would raise the value and
    // so move the handle down.
    m_aspect->setInvertedControls(true);
    // Set before the connection below, so filling the slider does not write back to the machine. A
    // lock outside 0 to 2 is shown at the nearest end and stays in the machine until the slider
    // moves.
    m_aspect->setValue(machine.m_aspectLock);
    connect(m_aspect, &QSlider::valueChanged, this, [this](int value) { m_machine.m_aspectLock = value; });
    auto* labels = new QVBoxLayout;
    for (const char* text : kAspectTexts) labels->addWidget(new QLabel(QString::fromLatin1(text), this));
    auto* aspectContent = new QHBoxLayout;
    aspectContent->addWidget(m_aspect);
    aspectContent->addLayout(labels, 1);
    auto* aspect = ScrewedGroup(QStringLiteral("Aspect Ratio Lock"), this, aspectContent);

    m_defaults = new QPushButton(QStringLiteral("Defaults"), this);
    m_defaults->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_defaults, &QPushButton::clicked, this, &CDisplaySettingsDlg::OnDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* groups = new QHBoxLayout;
    groups->addWidget(centring);
    groups->addWidget(size);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(EtchedLine(this));
    layout->addWidget(aspect);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(buttons);

    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, &CDisplaySettingsDlg::OnRepeatTimer);
}

// Gives null for an id that is not in the table. OnRepeatTimer uses the result unchecked, so
// kRepeatOrder may hold only ids from Arrows().
QPushButton* CDisplaySettingsDlg::ArrowButton(int id) const {
    const auto& arrows = Arrows();
    for (int i = 0; i < kArrowCount; ++i) {
        if (arrows[i].id == id) return m_arrows[i];
    }
    return nullptr;
}

void CDisplaySettingsDlg::OnArrowClicked(int index) {
    ApplyDisplayStep(m_machine, Arrows()[index]);
    // Starting a running timer restarts it with the new interval, so another click replaces a 10
    // ms repeat with a fresh wait of one second.
    m_repeat.start(kFirstRepeatMs);
}

void CDisplaySettingsDlg::OnRepeatTimer() {
    // The timer would go on by itself at its old interval; stopping it lets the end of this method
    // decide whether it runs again, and at 10 ms instead of 1000.
    m_repeat.stop();
    bool anyHeld = false;
    // The order shows when opposite arrows are both down at a limit: with the height at 5.0, the
    // bottom arrow is clamped to 5.0 and the top one then gives 4.999, while the reverse order
    // would end at 5.0.
    for (int id : kRepeatOrder) {
        if (!ArrowButton(id)->isDown()) continue;
        for (const ArrowButtonInfo& arrow : Arrows()) {
            if (arrow.id == id) ApplyDisplayStep(m_machine, arrow);
        }
        anyHeld = true;
    }
    if (anyHeld) m_repeat.start(kRepeatMs);
}

void CDisplaySettingsDlg::OnDefaults() {
    m_machine.SetDisplayDefaults();
    // If the value differs, the slider's handler writes the same lock back to the machine, which
    // changes nothing.
    m_aspect->setValue(m_machine.m_aspectLock);
    m_machine.m_redrawRequest = 1;
    m_machine.m_geometryRequest = 1;
}

}  // namespace dialogs
