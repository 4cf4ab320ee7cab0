/*
 * Edits a machine's switch banks, key assignments, backdrop, self-test flag and analog input
 * settings. The machine's description decides which banks, key lists and analog boxes are built;
 * SelectKeys and LoadControls then fill them from the machine, and accept() writes them back.
 * Switch positions pass through SwitchBitOfSlider in both directions, so loading and storing agree
 * on the bit order. Most edits wait in the widgets until OK, but RestoreDefaults changes the
 * machine at once and reloads the controls from it.
 */
#include "dialogs/machine_settings_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "machine/input_settings.h"
#include "machine/key_names.h"
#include "machine/machine.h"

namespace dialogs {
namespace {

constexpr int kSwitchesPerBank = 8;
constexpr int kSliderOn = 0;   // top: the switch is on, a 0 bit
constexpr int kSliderOff = 1;  // bottom: off, a 1 bit
constexpr int kSliderHeight = 44;
constexpr int kKeyListMinimumWidth = 130;

// The longest path the configuration record holds, in bytes.
constexpr int kMaxPathBytes = kMachinePathSize - 1;

// White on solid blue, the list closed and open; the palette says the same
// for whoever asks it.
void PaintKeyList(QComboBox* list) {
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
        palette.setColor(role, QColor(CMachineSettingsDlg::kKeyListBackground));
    }
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        palette.setColor(role, QColor(CMachineSettingsDlg::kKeyListText));
    }
    list->setPalette(palette);
    // The open list is a widget of its own and needs the palette set on it as well.
    list->view()->setPalette(palette);
    const QString blue = QColor(CMachineSettingsDlg::kKeyListBackground).name();
    const QString white = QColor(CMachineSettingsDlg::kKeyListText).name();
    // A factor of 200 halves the brightness, which gives the border a darker shade of the same
    // background colour.
    const QString edge = QColor(CMachineSettingsDlg::kKeyListBackground).darker(200).name();
    // The open list scrolls through 16 names at a time; its current name is
    // shown inverted, and a focused list has a white edge.
    list->setStyleSheet(QStringLiteral("QComboBox { color: %2; background-color: %1; border: 1px solid %3;"
                                       " border-radius: 2px; padding: 1px 4px; combobox-popup: 0; }"
                                       "QComboBox:focus { border-color: %2; }"
                                       "QComboBox QAbstractItemView { color: %2; background-color: %1;"
                                       " selection-color: %1; selection-background-color: %2; }")
                            .arg(blue, white, edge));
}

QComboBox* MakeKeyList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    // The key code travels as the item's data, so a row is found and read back by code and the
    // table's order does not matter to the machine. The code is stored as an int, and SelectKeys
    // has to search with the same type.
    for (const KeyName& key : KeyNameTable()) {
        list->addItem(QString::fromLatin1(key.name), static_cast<int>(key.code));
    }
    list->setMaxVisibleItems(16);
    list->setMinimumWidth(kKeyListMinimumWidth);
    PaintKeyList(list);
    return list;
}

QSlider* MakeSwitchSlider(QWidget* parent) {
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setRange(kSliderOn, kSliderOff);
    slider->setPageStep(1);
    // Position 0 at the top, as the "On" label says.
    slider->setInvertedAppearance(true);
    // Goes with the inverted appearance, so that Page Up moves the handle up, towards "On".
    slider->setInvertedControls(true);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setTickInterval(1);
    slider->setFixedHeight(kSliderHeight);
    return slider;
}

// The text cut to what the record holds, at a character boundary.
std::string FitToPathField(const QString& text) {
    QString cut = text;
    QByteArray bytes = cut.toUtf8();
    // The limit is in UTF-8 bytes while the text is cut by characters, so the length is measured
    // again after each cut. If the text is one byte too long and ends in "é", which takes two
    // bytes, one cut leaves it one byte under the limit.
    while (bytes.size() > kMaxPathBytes) {
        cut.chop(1);
        bytes = cut.toUtf8();
    }
    return bytes.toStdString();
}

// Where the browse dialog opens: the folder of the current backdrop when it
// exists, else the program directory.
QString BrowseFolder(const QString& currentPath) {
    const QString program = QString::fromStdString(core::ProgramDirectory());
    if (currentPath.isEmpty()) return program;
    // Resolving first lets a stored relative path lead to a real folder. The file itself may be
    // gone, since just its folder has to exist.
    const QFileInfo file(QString::fromStdString(core::ResolvePath(currentPath.toStdString())));
    return file.dir().exists() ? file.dir().absolutePath() : program;
}

}  // namespace

// Labels run from 1 to 8 and bits from 0 to 7. In a normal bank switch 1 is bit 0 and switch 8 is
// bit 7; in a reversed one switch 1 is 8 - 1 = bit 7 and switch 8 is bit 0.
int SwitchBitOfSlider(const SwitchBankInfo& bank, int label) {
    return bank.reversed ? kSwitchesPerBank - label : label - 1;
}

CMachineSettingsDlg::CMachineSettingsDlg(CMachine& machine, QWidget* parent)
    : QDialog(parent), m_machine(machine), m_info(machine.Description().settingsDialog) {
    setWindowTitle(QString::fromUtf8(m_info.title));
    // A fixed-size dialog: a title and a close button, nothing to maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* switches = new QVBoxLayout;
    // The banks are appended to m_banks in this order, and SwitchSlider's bankIndex counts in it;
    // the machine's own bank number is kept apart in info.bank.
    for (int i = 0; i < m_info.bankCount; ++i) switches->addWidget(MakeBank(m_info.banks[i]));
    switches->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(switches);
    top->addWidget(MakeKeyLists(), 1);

    m_selfTest = new QCheckBox(QStringLiteral("Self-Test Mode"), this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CMachineSettingsDlg::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_defaults = new QPushButton(QStringLiteral("Defaults"), this);
    // Keeps Enter on OK even while this button has the focus.
    m_defaults->setAutoDefault(false);
    connect(m_defaults, &QPushButton::clicked, this, &CMachineSettingsDlg::RestoreDefaults);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selfTest);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_defaults);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MakeBackdropControls());
    layout->addWidget(MakeAnalogControls());
    layout->addLayout(buttons);
    // The window takes the size its contents ask for and cannot be resized, so it adapts to
    // machines with more banks or key lists.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filling has to wait until all the Make functions have run, since it goes through the widgets
    // and lists they create.
    SelectKeys();
    LoadControls();
}

CMachineSettingsDlg::~CMachineSettingsDlg() = default;

QWidget* CMachineSettingsDlg::MakeBank(const SwitchBankInfo& info) {
    auto* group = new QGroupBox(QString::fromUtf8(info.title), this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // "On" and "Off" share one grid cell, aligned to its top and bottom, so they stand beside the
    // two ends of the sliders in the same row.
    grid->addWidget(new QLabel(QStringLiteral("On"), group), 0, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Off"), group), 0, 0, Qt::AlignBottom | Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 28);

    BankControls bank{info, {}};
    // Left to right: the switches labelled 8 down to 1.
    for (int column = 1; column <= kSwitchesPerBank; ++column) {
        // Columns run against the labels: column 1 holds switch 8, stored in sliders[7], and
        // column 8 holds switch 1, in sliders[0]. Code that reads the sliders indexes them by
        // label - 1, whatever their place on screen.
        const int label = kSwitchesPerBank + 1 - column;
        QSlider* slider = MakeSwitchSlider(group);
        slider->setAccessibleName(QString::fromUtf8(info.title) + QStringLiteral(" switch %1").arg(label));
        bank.sliders[label - 1] = slider;
        grid->addWidget(slider, 0, column, Qt::AlignHCenter);
        grid->addWidget(new QLabel(QString::number(label), group), 1, column, Qt::AlignHCenter);
    }
    // The bank is added after its slider array is filled, because m_banks receives a copy of it.
    m_banks.push_back(bank);
    return group;
}

QWidget* CMachineSettingsDlg::MakeKeyLists() {
    auto* group = new QGroupBox(QStringLiteral("Controls"), this);
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < m_info.keyControlCount; ++i) {
        const KeyControlInfo& info = m_info.keyControls[i];
        auto* label = new QLabel(QString::fromUtf8(info.label), group);
        QComboBox* list = MakeKeyList(group);
        // An "&" in the label's text makes a shortcut that moves the focus to this list.
        label->setBuddy(list);
        grid->addWidget(label, i, 0);
        grid->addWidget(list, i, 1);
        m_keyLists.push_back(KeyControls{info, list});
    }
    // The controls fill rows 0 to keyControlCount - 1; the empty row after them takes up the spare
    // height, so the lists stay together at the top.
    grid->setRowStretch(m_info.keyControlCount, 1);
    return group;
}

QWidget* CMachineSettingsDlg::MakeBackdropControls() {
    auto* group = new QGroupBox(QStringLiteral("Background Image"), this);
    m_on = new QRadioButton(QStringLiteral("On"), group);
    m_off = new QRadioButton(QStringLiteral("Off"), group);
    // clicked comes from the user and not from setChecked, so loading the controls does not run
    // SetBackdropOn.
    connect(m_on, &QRadioButton::clicked, this, [this] { SetBackdropOn(true); });
    connect(m_off, &QRadioButton::clicked, this, [this] { SetBackdropOn(false); });

    m_path = new QLineEdit(group);
    m_path->setMinimumWidth(300);
    m_browse = new QPushButton(group);
    m_browse->setAutoDefault(false);
    m_browse->setAccessibleName(QStringLiteral("Browse"));
    m_browse->setIcon(ButtonIcon(kBitmapBrowse));
    m_browse->setIconSize(PictureSize(kBitmapBrowse));
    connect(m_browse, &QPushButton::clicked, this, &CMachineSettingsDlg::Browse);

    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_on);
    layout->addWidget(m_off);
    layout->addSpacing(8);
    layout->addWidget(m_path, 1);
    layout->addWidget(m_browse);
    return group;
}

QWidget* CMachineSettingsDlg::MakeAnalogControls() {
    auto* group = new QGroupBox(QStringLiteral("Analog Controls"), this);
    auto* layout = new QHBoxLayout(group);
    // Appends a label and its percent box to the row, so the boxes appear from left to right in
    // the order of the calls.
    auto addBox = [&](const QString& text, int minimum, int maximum) {
        auto* box = new QSpinBox(group);
        box->setRange(minimum, maximum);
        box->setSuffix(QStringLiteral(" %"));
        auto* label = new QLabel(text, group);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        layout->addSpacing(12);
        return box;
    };
    // The sensitivity box is made just for machines with a mouse spinner, which is why
    // LoadControls and accept() test the pointer before using it. The dead zone box is made for
    // every machine.
    if (m_machine.Description().mouseSpinner) {
        m_mouseSensitivity = addBox(QStringLiteral("Mouse Sensitivity"), machine::kMinMouseSensitivity,
                                    machine::kMaxMouseSensitivity);
        // The box's arrows move by ten, but values in between can still be typed.
        m_mouseSensitivity->setSingleStep(10);
    }
    m_deadZone = addBox(QStringLiteral("Gamepad Dead Zone"), machine::kMinDeadZone, machine::kMaxDeadZone);
    layout->addStretch(1);
    return group;
}

// The keys of every list from the machine's key slots; a code that is not in
// the table leaves its list without a selection.
void CMachineSettingsDlg::SelectKeys() {
    for (const KeyControls& key : m_keyLists) {
        // findData gives -1 for an unknown code, and setting that index clears the selection.
        // accept() skips such a list, so the machine keeps a code the table cannot show.
        key.list->setCurrentIndex(key.list->findData(static_cast<int>(m_machine.KeyCode(key.info.slot))));
    }
}

void CMachineSettingsDlg::LoadControls() {
    for (const BankControls& bank : m_banks) {
        const uint8_t value = m_machine.SwitchBank(bank.info.bank);
        for (int label = 1; label <= kSwitchesPerBank; ++label) {
            // A set bit means off. With 0xFE in a normal bank, bit 0 is clear, so switch 1 stands
            // at "On" and the other seven at "Off"; in a reversed bank the same value turns switch
            // 8 on instead.
            const bool bit = (value >> SwitchBitOfSlider(bank.info, label)) & 1;
            bank.sliders[label - 1]->setValue(bit ? kSliderOff : kSliderOn);
        }
    }
    const bool on = m_machine.m_backdropEnabled != 0;
    m_on->setChecked(on);
    m_off->setChecked(!on);
    m_path->setEnabled(on);
    m_path->setText(QString::fromStdString(m_machine.BackdropPath()));
    // Puts the cursor at the end without selecting, so the file name shows when the path is wider
    // than the field.
    m_path->end(false);
    m_selfTest->setChecked(m_machine.m_selfTest != 0);
    const machine::InputSettings input = m_machine.GetInputSettings();
    if (m_mouseSensitivity) m_mouseSensitivity->setValue(input.mouseSensitivity);
    m_deadZone->setValue(input.deadZone);
}

void CMachineSettingsDlg::SetBackdropOn(bool on) {
    // Qt refuses to uncheck the checked button of an exclusive pair. When the backdrop is switched
    // off, this call may therefore do nothing, and checking Off in the next one is what unchecks
    // On; both calls are needed to cover both directions.
    m_on->setChecked(on);
    m_off->setChecked(!on);
    m_path->setEnabled(on);
}

// Only prepares the dialog; the caller sets the folder and runs it. The pointer owns it despite
// the parent: a dialog deleted first removes itself from its parent's children, so it is not
// deleted twice.
std::unique_ptr<QFileDialog> CMachineSettingsDlg::MakeBackdropFileDialog(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("All Files (*)")});
    return dialog;
}

void CMachineSettingsDlg::Browse() {
    std::unique_ptr<QFileDialog> dialog = MakeBackdropFileDialog(this);
    dialog->setDirectory(BrowseFolder(m_path->text()));
    // Cancelling, or a result without a file, leaves the path field as it was.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    // Changes just the text field; the path reaches the machine in accept().
    m_path->setText(QFileInfo(dialog->selectedFiles().first()).absoluteFilePath());
    m_path->end(false);
}

void CMachineSettingsDlg::RestoreDefaults() {
    // The machine is reset first because both calls below read from it. They are needed together:
    // SelectKeys refreshes the key lists and LoadControls the rest.
    m_machine.SetMachineDefaults();
    SelectKeys();
    LoadControls();
}

void CMachineSettingsDlg::accept() {
    for (const KeyControls& key : m_keyLists) {
        if (key.list->currentIndex() < 0) continue;
        m_machine.SetKeyCode(key.info.slot, static_cast<uint8_t>(key.list->currentData().toInt()));
    }
    for (const BankControls& bank : m_banks) {
        // The byte is built from zero, so a switch that is on needs no action and one that is off
        // sets its bit. With just switch 3 off, a normal bank gives 1 << 2 = 0x04 and a reversed
        // one 1 << 5 = 0x20.
        uint8_t value = 0;
        for (int label = 1; label <= kSwitchesPerBank; ++label) {
            if (bank.sliders[label - 1]->value() == kSliderOff) {
                value |= static_cast<uint8_t>(1u << SwitchBitOfSlider(bank.info, label));
            }
        }
        m_machine.SetSwitchBank(bank.info.bank, value);
    }
    if (m_on->isChecked()) {
        // The path is stored only with the backdrop on, and before the flag that enables it. With
        // it off, the machine keeps its earlier path and the text in the field is dropped.
        m_machine.SetBackdropPath(FitToPathField(m_path->text()));
        m_machine.m_backdropEnabled = 1;
    } else {
        m_machine.m_backdropEnabled = 0;
    }
    m_machine.m_selfTest = m_selfTest->isChecked() ? 1 : 0;
    // Starts from the machine's current settings and replaces the values that have a box, so the
    // sensitivity of a machine without a mouse spinner is passed back unchanged.
    machine::InputSettings input = m_machine.GetInputSettings();
    if (m_mouseSensitivity) input.mouseSensitivity = m_mouseSensitivity->value();
    input.deadZone = m_deadZone->value();
    m_machine.SetInputSettings(input);
    QDialog::accept();
}

// bankIndex must be below the number of banks and label from 1 to 8; neither is checked here.
QSlider* CMachineSettingsDlg::SwitchSlider(int bankIndex, int label) const {
    return m_banks[bankIndex].sliders[label - 1];
}

// Compares with the label exactly as the machine's description spells it, including any "&", and
// returns the first match or null.
QComboBox* CMachineSettingsDlg::KeyListLabelled(const QString& label) const {
    for (const KeyControls& key : m_keyLists) {
        if (QString::fromUtf8(key.info.label) == label) return key.list;
    }
    return nullptr;
}

}  // namespace dialogs
