// The machine settings dialog: its controls per machine, what OK, Cancel and
// Defaults store, the browse dialog, and the Settings › Machine command
// through the real frame, host and dialog into the running game.
#include "frame_fixture.h"

#include "box_answerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "dialogs/machine_settings_dlg.h"
#include "drivers/registry.h"
#include "machine/input_settings.h"
#include "machine/key_names.h"

namespace frame_testing {
namespace {

using dialogs::CMachineSettingsDlg;
using testing_qt::DialogAnswerer;

// These are registry indices, handed to CreateMachine, LoadMachine and GetMachineName, so their
// values have to follow the order of the registry.
constexpr int kLunarLander = 0, kAsteroids = 1, kAsteroidsDeluxe = 2, kBattlezone = 3, kRedBaron = 4,
              kTempest = 5;
// A slider at Off stands for a set bit. The Asteroids byte 0x84 has bits 7 and 2 set, so labels 8
// and 3 stand at Off.
constexpr int kSliderOn = 0, kSliderOff = 1;
// Slot 6 means Fire on Asteroids, but Abort on Lunar Lander and Super Zapper on Tempest, so this
// constant fits only machines whose row in kLayouts says so.
constexpr int kFireSlot = 6;
constexpr int kAsteroidsFireSound = 0;

// The labels (8..1) of the sliders standing at Off.
std::set<int> OffLabels(const CMachineSettingsDlg& dialog, int bankIndex) {
    // A set keeps the comparison free of order: the expected {8, 3} equals labels collected as 3,
    // then 8.
    std::set<int> off;
    for (int label = 1; label <= 8; ++label) {
        if (dialog.SwitchSlider(bankIndex, label)->value() == kSliderOff) off.insert(label);
    }
    return off;
}

// findText returns -1 for an unknown name, and passing that on would clear the selection, which OK
// treats as "leave the key alone". The ASSERT ends only this helper; the caller carries on with
// the list as it was.
void SelectKey(QComboBox* list, const char* name) {
    const int index = list->findText(QString::fromLatin1(name));
    ASSERT_GE(index, 0) << name;
    list->setCurrentIndex(index);
}

// Reads the file in binary so that no byte is translated. A file that cannot be opened gives an
// empty vector, which the size checks of the callers then report.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A machine of the registry with its defaults, without ROMs or files.
class MachineSettingsDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built, and these tests build
    // dialogs without any frame.
    void SetUp() override { testing_qt::App(); }
    // The dialogs are locals of the test bodies, so they are gone by now and none is left holding
    // a machine that is destroyed here.
    void TearDown() override {
        for (auto& [index, machine] : m_machines) DestroyMachine(index, machine);
    }
    // Puts the backdrop path and flag over the defaults, so tests know both values. The reference
    // stays good until TearDown: the vector stores pointers, and its growth does not move the
    // machines. A test may call this several times, even with the same index.
    CMachine& Make(int index) {
        CMachine* machine = CreateMachine(index);
        machine->SetMachineDefaults();
        machine->SetBackdropPath("Backdrops/Old.bmp");
        machine->m_backdropEnabled = 1;
        m_machines.emplace_back(index, machine);
        return *machine;
    }
    // The index is kept beside the pointer because DestroyMachine takes both.
    std::vector<std::pair<int, CMachine*>> m_machines;
};

// What one machine's dialog has to show. The sizes of the two vectors are themselves expectations:
// the number of switch banks and of key lists.
struct DialogLayoutCase {
    int machine;
    const char* title;
    std::vector<const char*> bankTitles;
    std::vector<std::pair<const char*, int>> keys;  // label, key slot
};

// The keys stand in the order of the labels, not of the slots, and a slot's meaning changes with
// the machine: slot 5 is Thrust on Asteroids but Fire on Tempest. Coin is slot 0 throughout, and
// slot 7 has a list only on Asteroids and Asteroids Deluxe.
const DialogLayoutCase kLayouts[] = {
    {kLunarLander, "Lunar Lander Settings", {"Dipswitch"},
     {{"Rotate Left", 3}, {"Rotate Right", 4}, {"Thrust", 5}, {"Abort", 6}, {"Start", 1}, {"Select", 2},
      {"Coin", 0}}},
    {kAsteroids, "Asteroids Settings", {"Dipswitch"},
     {{"Rotate Left", 3}, {"Rotate Right", 4}, {"Thrust", 5}, {"Fire", 6}, {"Hyperspace", 7},
      {"Start 1 Player", 1}, {"Start 2 Player", 2}, {"Coin", 0}}},
    {kAsteroidsDeluxe, "Asteroids Deluxe Settings", {"Dipswitch 1", "Dipswitch 2"},
     {{"Rotate Left", 3}, {"Rotate Right", 4}, {"Thrust", 5}, {"Fire", 6}, {"Shields", 7},
      {"Start 1 Player", 1}, {"Start 2 Player", 2}, {"Coin", 0}}},
    {kBattlezone, "Battlezone Settings", {"Dipswitch 1", "Dipswitch 2"},
     {{"Left Stick Forward", 2}, {"Left Stick Back", 3}, {"Right Stick Forward", 4}, {"Right Stick Back", 5},
      {"Fire", 6}, {"Start Game", 1}, {"Coin", 0}}},
    {kRedBaron, "Red Baron Settings", {"Dipswitch 1", "Dipswitch 2"},
     {{"Up", 2}, {"Down", 3}, {"Left", 4}, {"Right", 5}, {"Fire", 6}, {"Start", 1}, {"Coin", 0}}},
    {kTempest, "Tempest Settings", {"Dipswitch 1", "Dipswitch 2"},
     {{"Rotate Left", 3}, {"Rotate Right", 4}, {"Fire", 5}, {"Super Zapper", 6}, {"Start 1 Player", 1},
      {"Start 2 Player", 2}, {"Coin", 0}}},
};

TEST_F(MachineSettingsDialogTest, EachMachineHasItsTitleBanksAndKeyListsWithTheWholeKeyTable) {
    for (const DialogLayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.title);
        CMachine& machine = Make(layout.machine);
        // Every slot a code of its own, so each list shows its own slot's key.
        for (int slot = 0; slot < 8; ++slot) machine.SetKeyCode(slot, static_cast<uint8_t>('A' + slot));
        // The dialog reads the machine's fields as it is built, so the codes have to be set before
        // this line.
        CMachineSettingsDlg dialog(machine);
        EXPECT_EQ(dialog.windowTitle(), layout.title);
        ASSERT_EQ(dialog.BankCount(), static_cast<int>(layout.bankTitles.size()));
        std::vector<QString> groups;
        for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) groups.push_back(group->title());
        // The titles are searched for rather than compared as a whole, so further group boxes in
        // the dialog do no harm.
        for (const char* title : layout.bankTitles) {
            EXPECT_NE(std::find(groups.begin(), groups.end(), title), groups.end()) << title;
        }
        // Together with the lookup by label below, the count rules out a list that the table does
        // not know.
        ASSERT_EQ(dialog.KeyListCount(), static_cast<int>(layout.keys.size()));
        for (const auto& [label, slot] : layout.keys) {
            QComboBox* list = dialog.KeyListLabelled(label);
            ASSERT_NE(list, nullptr) << label;
            // With 'A' + slot stored in each slot, Fire in slot 6 has to read "G"; a list wired to
            // the wrong slot would show another letter.
            EXPECT_EQ(list->currentText(), QString(QChar('A' + slot))) << label;
            // An ASSERT, since the loop below indexes the key table and the list up to this count.
            ASSERT_EQ(list->count(), 82);
            const auto table = KeyNameTable();
            for (int i = 0; i < 82; ++i) {
                EXPECT_EQ(list->itemText(i), table[i].name);
                // The key code travels as the item's data, so both the name and the code have to
                // match the table in the same order.
                EXPECT_EQ(list->itemData(i).toInt(), table[i].code);
            }
            const QPalette palette = list->palette();
            EXPECT_EQ(palette.color(QPalette::Button), QColor(0, 0, 255));
            EXPECT_EQ(palette.color(QPalette::ButtonText), QColor(Qt::white));
        }
        for (int bank = 0; bank < dialog.BankCount(); ++bank) {
            for (int label = 1; label <= 8; ++label) {
                QSlider* slider = dialog.SwitchSlider(bank, label);
                EXPECT_EQ(slider->orientation(), Qt::Vertical);
                EXPECT_EQ(slider->minimum(), 0);
                EXPECT_EQ(slider->maximum(), 1);
            }
        }
    }
}

TEST_F(MachineSettingsDialogTest, ControlsStartFromTheMachinesFields) {
    CMachine& machine = Make(kAsteroids);
    // This and the next two assignments come before the dialog is built, because the controls take
    // their start values then.
    machine.SetSwitchBank(0, 0x84);
    machine.m_backdropEnabled = 0;
    machine.m_selfTest = 1;
    CMachineSettingsDlg dialog(machine);
    EXPECT_EQ(OffLabels(dialog, 0), (std::set<int>{8, 3}));
    EXPECT_EQ(dialog.KeyListLabelled("Fire")->currentText(), "B");
    EXPECT_EQ(dialog.KeyListLabelled("Coin")->currentText(), "3");
    EXPECT_TRUE(dialog.OffButton()->isChecked());
    EXPECT_FALSE(dialog.OnButton()->isChecked());
    // Off grays the edit but leaves the stored path in it, so that switching On again shows the
    // path to use.
    EXPECT_FALSE(dialog.PathEdit()->isEnabled());
    EXPECT_EQ(dialog.PathEdit()->text(), "Backdrops/Old.bmp");
    // With the cursor at the end, a path longer than the edit shows its file name rather than its
    // first folders.
    EXPECT_EQ(dialog.PathEdit()->cursorPosition(), dialog.PathEdit()->text().size());
    EXPECT_TRUE(dialog.SelfTestBox()->isChecked());
    EXPECT_FALSE(dialog.BrowseButton()->icon().isNull()) << "bitmap 241 on the browse button";
    // Crisp at a device pixel ratio of 2: the folder is drawn at both sizes.
    EXPECT_EQ(dialog.BrowseButton()->icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));

    // The first dialog still exists but is never accepted, so it writes nothing over these values;
    // the second one has to pick them up afresh.
    machine.m_backdropEnabled = 1;
    machine.m_selfTest = 0;
    CMachineSettingsDlg second(machine);
    EXPECT_TRUE(second.OnButton()->isChecked());
    EXPECT_TRUE(second.PathEdit()->isEnabled());
    EXPECT_FALSE(second.SelfTestBox()->isChecked());
    // On and Off switch the edit.
    second.OffButton()->click();
    EXPECT_FALSE(second.PathEdit()->isEnabled());
    EXPECT_FALSE(second.OnButton()->isChecked());
    second.OnButton()->click();
    EXPECT_TRUE(second.PathEdit()->isEnabled());
}

// One switch byte and the labels that have to stand at Off for it, used in both directions by the
// test below.
struct SwitchCase {
    int machine;
    int bankIndex;  // as the dialog shows the banks
    uint8_t value;
    std::set<int> offLabels;
};

// Normally bit n belongs to label n + 1, so 0x80 is label 8. Tempest's first bank runs the other
// way, label 8 - n: 0x30 has bits 4 and 5 set, which gives labels 4 and 3. Its second bank is in
// the normal order again. The 0xFF and 0x00 rows cover all sliders at Off and none.
const SwitchCase kSwitchCases[] = {
    {kAsteroids, 0, 0x84, {8, 3}},
    {kLunarLander, 0, 0x01, {1}},
    {kTempest, 0, 0x01, {8}},  // the reversed bank
    {kTempest, 0, 0x80, {1}},
    {kTempest, 0, 0x30, {4, 3}},
    {kTempest, 1, 0x01, {1}},
    {kAsteroidsDeluxe, 1, 0x80, {8}},
    {kRedBaron, 0, 0xFF, {1, 2, 3, 4, 5, 6, 7, 8}},
    {kBattlezone, 1, 0x00, {}},
};

TEST_F(MachineSettingsDialogTest, SlidersShowAndStoreTheirSwitchBits) {
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(testing::Message() << GetMachineName(c.machine) << " bank " << c.bankIndex << " 0x"
                                        << std::hex << int(c.value));
        CMachine& machine = Make(c.machine);
        machine.SetSwitchBank(c.bankIndex, c.value);
        {
            // The inner scope ends this dialog before the byte is changed, so only the second
            // dialog can write to the machine.
            CMachineSettingsDlg dialog(machine);
            EXPECT_EQ(OffLabels(dialog, c.bankIndex), c.offLabels);
        }
        // The other way round: the byte is rebuilt from the sliders alone.
        machine.SetSwitchBank(c.bankIndex, static_cast<uint8_t>(~c.value));
        CMachineSettingsDlg dialog(machine);
        for (int label = 1; label <= 8; ++label) {
            // Each of the eight sliders is set, On as well as Off, because the complement has put
            // them all in the opposite position.
            dialog.SwitchSlider(c.bankIndex, label)->setValue(c.offLabels.count(label) ? kSliderOff : kSliderOn);
        }
        dialog.accept();
        EXPECT_EQ(machine.SwitchBank(c.bankIndex), c.value);
    }
}

TEST_F(MachineSettingsDialogTest, OkStoresTheKeysSwitchesBackdropAndSelfTest) {
    CMachine& machine = Make(kAsteroids);
    machine.SetKeyCode(7, 0x07);  // a code the table does not name
    CMachineSettingsDlg dialog(machine);
    // No item matches code 0x07, so the list shows no selection at all. The check after accept()
    // relies on this: -1 must not be stored as a key.
    EXPECT_EQ(dialog.KeyListLabelled("Hyperspace")->currentIndex(), -1);
    SelectKey(dialog.KeyListLabelled("Fire"), "SPACEBAR");
    SelectKey(dialog.KeyListLabelled("Coin"), "NUMPAD 5");
    // Label 8 is bit 7, so moving it to On clears 0x80 and turns the default 0x84 into 0x04.
    dialog.SwitchSlider(0, 8)->setValue(kSliderOn);
    // Longer than a machine keeps: of the 300 characters, 259 come back after OK.
    dialog.PathEdit()->setText(QString(300, 'p'));
    dialog.SelfTestBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(machine.KeyCode(kFireSlot), 0x20);
    EXPECT_EQ(machine.KeyCode(0), 0x65);
    EXPECT_EQ(machine.KeyCode(7), 0x07) << "a list without a selection leaves its key";
    // Rotate Left was not touched, so its list stores back the default key it was showing.
    EXPECT_EQ(machine.KeyCode(3), 'Z');
    EXPECT_EQ(machine.SwitchBank(0), 0x04);
    EXPECT_EQ(machine.m_backdropEnabled, 1);
    EXPECT_EQ(machine.BackdropPath(), std::string(259, 'p'));
    EXPECT_EQ(machine.m_selfTest, 1);
}

// The analog settings: the dead zone on every machine, the mouse
// sensitivity where the mouse turns a spinner; OK stores, Cancel does not,
// Defaults brings the defaults back.
TEST_F(MachineSettingsDialogTest, AnalogControlsShowAndStoreTheInputSettings) {
    for (int index = 0; index < kMachineCount; ++index) {
        SCOPED_TRACE(GetMachineName(index));
        CMachine& machine = Make(index);
        machine.SetInputSettings(machine::InputSettings{150, 35});
        // Only Tempest gets the mouse sensitivity box; on the other machines the accessor gives a
        // null pointer.
        const bool spinner = index == kTempest;
        {
            CMachineSettingsDlg dialog(machine);
            ASSERT_NE(dialog.DeadZoneBox(), nullptr);
            EXPECT_EQ(dialog.DeadZoneBox()->value(), 35);
            EXPECT_EQ(dialog.DeadZoneBox()->minimum(), 0);
            EXPECT_EQ(dialog.DeadZoneBox()->maximum(), 90);
            // An ASSERT, because the lines below call through the pointer wherever a spinner is
            // expected.
            ASSERT_EQ(dialog.MouseSensitivityBox() != nullptr, spinner);
            if (spinner) {
                EXPECT_EQ(dialog.MouseSensitivityBox()->value(), 150);
                EXPECT_EQ(dialog.MouseSensitivityBox()->minimum(), 10);
                EXPECT_EQ(dialog.MouseSensitivityBox()->maximum(), 400);
                dialog.MouseSensitivityBox()->setValue(300);
            }
            dialog.DeadZoneBox()->setValue(5);
            dialog.reject();
            EXPECT_EQ(machine.GetInputSettings().deadZone, 35) << "Cancel stores nothing";
        }
        {
            CMachineSettingsDlg dialog(machine);
            if (spinner) dialog.MouseSensitivityBox()->setValue(300);
            dialog.DeadZoneBox()->setValue(5);
            dialog.accept();
            EXPECT_EQ(machine.GetInputSettings().deadZone, 5);
            // Without a box for it, OK has to carry the sensitivity over unchanged, so the other
            // machines still hold 150 although their dead zone went from 35 to 5.
            EXPECT_EQ(machine.GetInputSettings().mouseSensitivity, spinner ? 300 : 150);
        }
        CMachineSettingsDlg dialog(machine);
        // Defaults acts while the dialog stays open, so the boxes themselves have to follow, with
        // no accept() in between.
        dialog.DefaultsButton()->click();
        EXPECT_EQ(dialog.DeadZoneBox()->value(), platform::kDefaultGamepadDeadZone);
        if (spinner) EXPECT_EQ(dialog.MouseSensitivityBox()->value(), machine::kDefaultMouseSensitivity);
    }
}

TEST_F(MachineSettingsDialogTest, OffWithATypedPathKeepsTheOldPathAndCancelStoresNothing) {
    CMachine& machine = Make(kAsteroids);
    {
        CMachineSettingsDlg dialog(machine);
        dialog.OffButton()->click();
        // A program can still set the text of a disabled edit; only the user is kept out. That
        // gives the state this test is after: a new path together with Off.
        dialog.PathEdit()->setText("Backdrops/New.bmp");
        dialog.accept();
        EXPECT_EQ(machine.m_backdropEnabled, 0);
        // The path is stored only with On, so switching the backdrop off cannot lose the path that
        // was in use.
        EXPECT_EQ(machine.BackdropPath(), "Backdrops/Old.bmp");
    }
    machine.m_backdropEnabled = 1;
    CMachineSettingsDlg dialog(machine);
    // Before reject(), one control of each kind is changed: a key list, a slider, the path, the
    // backdrop buttons and the self-test box. The checks below then go through the matching fields
    // one by one.
    SelectKey(dialog.KeyListLabelled("Fire"), "SPACEBAR");
    dialog.SwitchSlider(0, 1)->setValue(kSliderOff);
    dialog.PathEdit()->setText("Backdrops/New.bmp");
    dialog.OffButton()->click();
    dialog.SelfTestBox()->setChecked(true);
    dialog.reject();
    EXPECT_EQ(machine.KeyCode(kFireSlot), 'B');
    EXPECT_EQ(machine.SwitchBank(0), 0x84);
    EXPECT_EQ(machine.m_backdropEnabled, 1);
    EXPECT_EQ(machine.BackdropPath(), "Backdrops/Old.bmp");
    EXPECT_EQ(machine.m_selfTest, 0);
}

TEST_F(MachineSettingsDialogTest, BrowseOffersBitmapsAndPutsTheChosenFullPathInTheEdit) {
    // The probe is never shown; it only lets the filters and the file mode be read without a
    // running dialog.
    const auto probe = CMachineSettingsDlg::MakeBackdropFileDialog(nullptr);
    EXPECT_EQ(probe->nameFilters(), (QStringList{"Bitmap Files (*.bmp)", "All Files (*)"}));
    EXPECT_EQ(probe->fileMode(), QFileDialog::ExistingFile);

    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path folder = fs::temp_directory_path() / ("lumenfold-browse-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path chosen = folder / "Mine.bmp";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // dialog opens, and the ExistingFile mode accepts only a file that exists.
    std::ofstream(chosen) << "BM";
    CMachine& machine = Make(kAsteroids);
    CMachineSettingsDlg dialog(machine);
    dialog.show();
    // Has to be in place before the click below, which returns only when the file dialog has
    // ended.
    DialogAnswerer<QFileDialog> chooseMine([&](QFileDialog& files) {
        // The file's full name typed and Enter pressed, as a user does.
        auto* name = files.findChild<QLineEdit*>("fileNameEdit");
        // The failure path rejects the dialog too, or the click that opened it would never return.
        if (!name) {
            ADD_FAILURE() << "the file dialog has no file name field";
            files.reject();
            return;
        }
        name->setText(QString::fromStdString(chosen.string()));
        QTest::keyClick(name, Qt::Key_Return);
        if (files.isVisible()) files.reject();  // not taken: the checks below say so
    });
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.PathEdit()->text().toStdString(), chosen.string());
    EXPECT_EQ(dialog.PathEdit()->cursorPosition(), dialog.PathEdit()->text().size());
    dialog.accept();
    // OK keeps the new path because Make() left the backdrop enabled.
    EXPECT_EQ(machine.BackdropPath(), chosen.string());
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::error_code error;
    fs::remove_all(folder, error);
}

// ---- through the frame -----------------------------------------------------------

class MachineSettingsFrameTest : public FrameTest {
protected:
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value.
    CTestFrame& FrameWith(int machine) {
        CTestFrame& frame = MakeFrame();
        ShowAndSettle();
        EXPECT_TRUE(frame.LoadMachine(machine));
        return frame;
    }
};

TEST_F(MachineSettingsFrameTest, TheCommandNeedsAMachine) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    EXPECT_FALSE(Enabled(cmd::kSettingsMachine));
    EXPECT_FALSE(Enabled(cmd::kSettingsMachine, Which::Context));
    // One answerer spans both commands and counts the dialogs: still 0 after the command without a
    // machine, 1 after the one with Asteroids.
    DialogAnswerer<CMachineSettingsDlg> answer([](CMachineSettingsDlg& dialog) { dialog.reject(); });
    frame.OnCommand(cmd::kSettingsMachine);  // the menu letter posts it even grayed
    Pump();
    EXPECT_EQ(answer.Seen(), 0);
    ASSERT_TRUE(frame.LoadMachine(kAsteroids));
    EXPECT_TRUE(Enabled(cmd::kSettingsMachine));
    EXPECT_TRUE(Enabled(cmd::kSettingsMachine, Which::Context));
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_EQ(answer.Seen(), 1);
}

TEST_F(MachineSettingsFrameTest, DefaultsThenCancelKeepsTheDefaultsAndWritesThem) {
    CTestFrame& frame = FrameWith(kAsteroids);
    CMachine& machine = *frame.Machine();
    // These values are far from the defaults, so the dialog must first show them (all eight
    // sliders at Off, Fire on Q) before Defaults can visibly replace them.
    machine.SetSwitchBank(0, 0xFF);
    machine.SetKeyCode(kFireSlot, 'Q');
    machine.m_sizeX = 0.5f;
    bool reloaded = false;
    DialogAnswerer<CMachineSettingsDlg> answer([&](CMachineSettingsDlg& dialog) {
        EXPECT_EQ(OffLabels(dialog, 0).size(), 8u);
        EXPECT_EQ(dialog.KeyListLabelled("Fire")->currentText(), "Q");
        dialog.DefaultsButton()->click();
        // Read between the click and reject(), while the controls still exist and before Cancel
        // could have any part in the result.
        reloaded = OffLabels(dialog, 0) == std::set<int>{8, 3} &&
                   dialog.KeyListLabelled("Fire")->currentText() == "B";
        // Cancel does not undo Defaults: the button has already changed the machine itself, as the
        // checks after the command show.
        dialog.reject();
    });
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_TRUE(reloaded) << "Defaults reloads the sliders and the key lists";
    EXPECT_EQ(machine.SwitchBank(0), 0x84);
    EXPECT_EQ(machine.KeyCode(kFireSlot), 'B');
    EXPECT_FLOAT_EQ(machine.m_sizeX, 0.95f) << "the display defaults come with them";
    const std::vector<uint8_t> record = FileBytes(m_dir / "Configuration" / "Asteroids.cfg");
    // An ASSERT, as the lines below index into the record.
    ASSERT_EQ(record.size(), 304u);
    EXPECT_EQ(record[0], 0x84);
    // Asteroids has one switch bank, so its keys start at byte 1 and Fire lies at byte 1 + 6 = 7.
    // On Tempest byte 1 is the second bank instead.
    EXPECT_EQ(record[1 + kFireSlot], 'B');
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(MachineSettingsFrameTest, AnalogSettingsAreWrittenBesideTheRecordAndTheDeadZoneTakesEffect) {
    CTestFrame& frame = FrameWith(kTempest);
    // The dead zone is a single value for the whole process, so the test checks its starting point
    // here and puts the default back at its end.
    EXPECT_EQ(platform::GamepadDeadZone(), platform::kDefaultGamepadDeadZone);
    DialogAnswerer<CMachineSettingsDlg> answer([&](CMachineSettingsDlg& dialog) {
        dialog.MouseSensitivityBox()->setValue(250);
        dialog.DeadZoneBox()->setValue(40);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_EQ(platform::GamepadDeadZone(), 40) << "the gamepads lose the new dead zone at once";
    const std::vector<uint8_t> text = FileBytes(m_dir / "Configuration" / "Tempest.input");
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "# Lumenfold analog controls\nmouse-sensitivity=250\ndead-zone=40\n");
    // The analog values go into the text file alone; the binary record keeps its 304 bytes.
    EXPECT_EQ(FileBytes(m_dir / "Configuration" / "Tempest.cfg").size(), 304u);
    platform::SetGamepadDeadZone(platform::kDefaultGamepadDeadZone);
}

TEST_F(MachineSettingsFrameTest, OnlyAChangedSelfTestRestartsTheMachine) {
    CTestFrame& frame = FrameWith(kTempest);
    CMachine& machine = *frame.Machine();
    ASSERT_EQ(machine.m_resetRequest, 0);
    DialogAnswerer<CMachineSettingsDlg> keepSwitches([](CMachineSettingsDlg& dialog) {
        // Label 2 of the second bank, which is not reversed, is bit 1, hence the 0x02 in the
        // machine and at byte 1 of the record.
        dialog.SwitchSlider(1, 2)->setValue(kSliderOff);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_EQ(machine.m_resetRequest, 0);
    EXPECT_EQ(machine.SwitchBank(1), 0x02);
    EXPECT_EQ(FileBytes(m_dir / "Configuration" / "Tempest.cfg").at(1), 0x02) << "OK saves too";

    DialogAnswerer<CMachineSettingsDlg> turnSelfTestOn([](CMachineSettingsDlg& dialog) {
        dialog.SelfTestBox()->setChecked(true);
        dialog.accept();
    });
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_EQ(machine.m_selfTest, 1);
    // Nothing is running that could serve the request, so the flag is still up when it is read.
    EXPECT_EQ(machine.m_resetRequest, 1);
}

TEST_F(MachineSettingsFrameTest, TheRunningGameAnswersToANewlyAssignedKey) {
    // The dialog takes the focus from the frame; whether the offscreen
    // platform gives it back is its own affair, so no focus pause here.
    core::g_appSettings.pauseOnFocusLoss = 0;
    CTestFrame& frame = FrameWith(kAsteroids);
    CMachine& machine = *frame.Machine();
    // If Fire were already on the space bar, the shot at the end would prove nothing about the
    // dialog.
    ASSERT_NE(machine.KeyCode(kFireSlot), 0x20);
    frame.OnCommand(cmd::kRun);
    ASSERT_TRUE(frame.EmulationThreadExists());
    // The run's own cold start (its first reset request) is served before
    // the first slice; only a reset asked for by the dialog may remain.
    ASSERT_TRUE(WaitUntil([&] { return machine.m_totals.slices > 0; }));
    DialogAnswerer<CMachineSettingsDlg> assignSpace([](CMachineSettingsDlg& dialog) {
        SelectKey(dialog.KeyListLabelled("Fire"), "SPACEBAR");
        dialog.accept();
    });
    machine.m_redrawRequest = 0;
    frame.OnCommand(cmd::kSettingsMachine);
    EXPECT_EQ(machine.KeyCode(kFireSlot), 0x20);
    // A new key alone must not restart the game; the start-up reset was served before the wait
    // above ended, so a 1 here could only come from the dialog.
    EXPECT_EQ(machine.m_resetRequest, 0);
    EXPECT_TRUE(frame.EmulationThreadExists());

    // The space bar through the frame's key translation: the game fires.
    SendKey(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65);
    EXPECT_TRUE(platform::g_inputState.KeyDown(0x20));
    // The emulation thread reads the key and starts the sound in its own time, so the test polls
    // while the key stays down.
    EXPECT_TRUE(WaitUntil([] { return sound::g_samplePlayer.IsPlaying(kAsteroidsFireSound); }))
        << "no fire sound while the space bar is held";
    // The input state is global, so the key is let go before the test ends.
    SendKey(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65);
    frame.OnCommand(cmd::kStop);
}

}  // namespace
}  // namespace frame_testing
