// The machine's part of its three settings dialogs (run through a host of
// the test's own), the defaults, and the key-name table the dialogs list.
#include <set>

#include "machine/dialog_host.h"
#include "machine/key_names.h"
#include "machine_test_support.h"

namespace machine_test {
namespace {

// A dialog host that edits like a user would and answers OK or Cancel.
class CScriptedHost : public CMachineDialogHost {
public:
    // Edits are made before this answer is returned, so false plays a user who changed things and
    // then cancelled. Whatever undoing a cancel needs is left to the machine.
    bool ok = true;
    // Shared by the three dialogs, so a single zero check shows that none of them was opened.
    int calls = 0;

    bool RunDisplaySettings(CMachine& machine) override {
        ++calls;
        // The block goes straight into the live machine, even when the answer will be Cancel. The
        // tests read 0.5 back as m_sizeX, 0.4 as m_sizeY and the final 0 as m_aspectLock.
        machine.SetDisplayBlock(DisplayBlock{0.5f, 0.4f, 3, 4, 0});
        return ok;
    }
    bool pressDefaults = false;

    bool RunMachineSettings(CMachine& machine) override {
        ++calls;
        // Defaults replaces the hand edits below. With ok false it plays Defaults followed by
        // Cancel.
        if (pressDefaults) {
            machine.SetMachineDefaults();
            return ok;
        }
        // Both values differ from the driver's defaults, 0x84 and 'B', so a later return to the
        // defaults is visible.
        machine.SetSwitchBank(0, 0x11);
        machine.SetKeyCode(6, 0x20);
        // The first run turns self-test on; a second run writes 1 over 1 and so counts as no
        // change.
        machine.m_selfTest = 1;
        return ok;
    }
    bool RunColorPalette(CMachine&, Palette& custom, int& useCustom) override {
        ++calls;
        // Three different bytes let the test see the byte order in the saved file.
        custom[3] = 0x00ABCDEF;
        useCustom = 1;
        return ok;
    }
};

class SettingsOperationsTest : public ProgramDirTest {
protected:
    // The registered host is a member of this fixture, so the global pointer is cleared before the
    // fixture is destroyed. It also leaves the next test without a host.
    void TearDown() override {
        SetMachineDialogHost(nullptr);
        ProgramDirTest::TearDown();
    }
    CScriptedHost m_host;
};

TEST_F(SettingsOperationsTest, DisplaySettingsCancelPutsTheBlockBack) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    SetMachineDialogHost(&m_host);
    m_host.ok = false;
    machine->DisplaySettingsDialog();
    // The host had already written 0.5 and 0, so finding 0.95 and 2 means the block from before
    // the dialog was put back.
    EXPECT_FLOAT_EQ(machine->m_sizeX, 0.95f);
    EXPECT_EQ(machine->m_aspectLock, 2);
    m_host.ok = true;
    machine->DisplaySettingsDialog();
    EXPECT_FLOAT_EQ(machine->m_sizeX, 0.5f);
    EXPECT_EQ(machine->m_aspectLock, 0);
    // Either way the configuration is written.
    CMachine* fresh = CreateMachine(1);
    // A second machine of the same index reads the stored file, so the 0.4 below must have come
    // through the disk and not from memory.
    ASSERT_EQ(fresh->LoadConfig(), 1);
    EXPECT_FLOAT_EQ(fresh->m_sizeY, 0.4f);
    DestroyMachine(1, fresh);
}

TEST_F(SettingsOperationsTest, MachineSettingsRequestAResetOnlyWhenSelfTestChanged) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    SetMachineDialogHost(&m_host);
    // Cleared first so that the 1 expected below can come from nowhere but the dialog.
    machine->m_resetRequest = 0;
    machine->MachineSettingsDialog();
    EXPECT_EQ(machine->m_resetRequest, 1);
    EXPECT_EQ(machine->m_redrawRequest, 1);  // from construction; not running
    // The second run rewrites the same switch, key and self-test values, and no reset may follow.
    machine->m_resetRequest = 0;
    machine->MachineSettingsDialog();  // self-test stays on
    EXPECT_EQ(machine->m_resetRequest, 0);
    EXPECT_EQ(machine->SwitchBank(0), 0x11);
    EXPECT_EQ(machine->KeyCode(6), 0x20);
    // Defaults bring back the driver's switches, keys and display.
    machine->SetDisplayBlock(DisplayBlock{0.1f, 0.1f, 1, 1, 1});
    // The sizes were just moved to 0.1 and the lock to 1, so the checks tell restored fields
    // (0.95) from one left alone (still 1).
    machine->SetMachineDefaults();
    EXPECT_EQ(machine->SwitchBank(0), 0x84);
    EXPECT_EQ(machine->KeyCode(6), 'B');
    EXPECT_FLOAT_EQ(machine->m_sizeX, 0.95f);
    EXPECT_EQ(machine->m_aspectLock, 1);  // not a display default
}

TEST_F(SettingsOperationsTest, DefaultsInTheMachineSettingsResizeARunningPictureEvenAfterCancel) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    SetMachineDialogHost(&m_host);
    m_host.pressDefaults = true;
    m_host.ok = false;
    machine->m_running = 1;  // as the loop sees it; no thread needed for the requests
    struct Case {
        float sizeBefore;
        bool geometry;
    };
    // Defaults set the width to 0.95. From 0.5 that is a change and asks for new geometry; from
    // 0.95 nothing moves and no request is made.
    for (const Case c : {Case{0.5f, true}, Case{0.95f, false}}) {
        machine->m_sizeX = c.sizeBefore;
        machine->m_geometryRequest = 0;
        machine->MachineSettingsDialog();
        // The host answered Cancel, yet the defaults stay: cancelling this dialog does not bring
        // the old size back.
        EXPECT_FLOAT_EQ(machine->m_sizeX, 0.95f);
        EXPECT_EQ(machine->m_geometryRequest, c.geometry ? 1 : 0) << c.sizeBefore;
    }
    // A stopped machine takes its settings at the next start.
    machine->m_running = 0;
    machine->m_sizeX = 0.5f;
    machine->m_geometryRequest = 0;
    // The same change from 0.5 to 0.95 as in the first case, but with m_running at 0 it raises no
    // request.
    machine->MachineSettingsDialog();
    EXPECT_EQ(machine->m_geometryRequest, 0);
}

TEST_F(SettingsOperationsTest, ColorPaletteOkTakesOverThePalette) {
    CMachine* machine = CreateReadyMachine(2);
    ASSERT_NE(machine, nullptr);
    SetMachineDialogHost(&m_host);
    m_host.ok = false;
    // A new machine starts with a redraw already requested, which would hide whether the dialog
    // asked for one.
    machine->m_redrawRequest = 0;
    machine->ColorPaletteDialog();
    // The host wrote colour 3 and the flag before cancelling, so the machine must not let the flag
    // through.
    EXPECT_EQ(machine->m_useCustomPalette, 0);
    EXPECT_EQ(machine->m_redrawRequest, 0);
    m_host.ok = true;
    machine->ColorPaletteDialog();
    EXPECT_EQ(machine->m_useCustomPalette, 1);
    EXPECT_EQ(machine->m_customPalette[3], 0x00ABCDEFu);
    EXPECT_EQ(machine->m_redrawRequest, 1);
    EXPECT_EQ(machine->PaletteInForce()[3], 0x00ABCDEFu);
    // Taking over the custom palette must leave the standard one equal to the machine's
    // description.
    EXPECT_EQ(machine->m_standardPalette[3], GetMachineDescription(2)->standardPalette[3]);
    const std::vector<uint8_t> file = ReadFile("Palettes/Asteroids Deluxe.pal");
    // Sixteen colours of four bytes make 64, so colour 3 starts at byte 12 and 0x00ABCDEF is
    // stored as EF, CD, AB, 00.
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(file[12], 0xEF);  // red first
    EXPECT_EQ(file[14], 0xAB);
    EXPECT_EQ(file[15], 0x00);
}

TEST_F(SettingsOperationsTest, WithoutAHostTheDialogsDoNothing) {
    CMachine* machine = CreateReadyMachine(0);
    ASSERT_NE(machine, nullptr);
    // With the folder gone, a configuration file found at the end could only have been written by
    // one of the dialogs.
    std::filesystem::remove_all(Home() / "Configuration");
    machine->DisplaySettingsDialog();
    machine->MachineSettingsDialog();
    machine->ColorPaletteDialog();
    EXPECT_EQ(m_host.calls, 0);
    EXPECT_FALSE(Exists("Configuration/Lunar Lander.cfg"));
}

TEST(KeyNames, TheDialogTable) {
    const auto table = KeyNameTable();
    // Fatal on a mismatch, because the checks below index up to entry 81.
    ASSERT_EQ(table.size(), 82u);
    EXPECT_STREQ(table[0].name, "A");
    EXPECT_STREQ(table[36].name, "SPACEBAR");
    EXPECT_STREQ(table[81].name, "\\");
    std::set<int> codes;
    for (const KeyName& k : table) codes.insert(k.code);
    // The set drops duplicates, so 82 remaining codes prove that no two names share a code and a
    // lookup by code is unambiguous.
    EXPECT_EQ(codes.size(), 82u);
    EXPECT_EQ(KeyCodeForName("SPACEBAR"), 0x20);
    EXPECT_EQ(KeyCodeForName("NUMPAD /"), 0x6F);
    EXPECT_EQ(KeyCodeForName("5"), 0x35);
    // Names match case-sensitively, and an unknown name gives -1.
    EXPECT_EQ(KeyCodeForName("spacebar"), -1);
    EXPECT_STREQ(KeyNameForCode(0x27), "RIGHT ARROW");
    EXPECT_EQ(KeyNameForCode(0x07), nullptr);
    // Every default key of every machine has a name in the table.
    for (int i = 0; i < kMachineCount; ++i) {
        const MachineDescription* d = GetMachineDescription(i);
        for (int k = 0; k < d->config.keyCount; ++k) EXPECT_NE(KeyNameForCode(d->defaultKeys[k]), nullptr) << i;
    }
}

}  // namespace
}  // namespace machine_test
