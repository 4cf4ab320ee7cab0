// The default controls as the Help text and the README give them: built
// from the drivers' own descriptions, so they name the keys the machines
// really read.
#include "drivers/controls_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "drivers/registry.h"
#include "machine/key_names.h"

namespace {

TEST(ControlsHelp, NamesEveryKeyOfEveryMachine) {
    const std::string text = DefaultControlsText();
    for (int index = 0; index < kMachineCount; ++index) {
        SCOPED_TRACE(GetMachineName(index));
        const std::string keys = DefaultKeys(index);
        EXPECT_NE(keys.find("Coin 3"), std::string::npos) << keys;
        EXPECT_EQ(keys.find('?'), std::string::npos) << "a default key without a name: " << keys;
        EXPECT_NE(text.find(std::string(GetMachineName(index)) + "\r\n  Keys: " + keys + "\r\n"), std::string::npos);
        EXPECT_STRNE(JoystickControls(index), "");
        EXPECT_NE(text.find("\r\n  Gamepad: " + GamepadControls(index) + "\r\n"), std::string::npos);
        EXPECT_NE(GamepadControls(index).find(", Start starts, Back is the coin"), std::string::npos);
    }
    struct Case {
        int index;
        const char* control;
    };
    for (Case c : {Case{1, "Fire B"}, Case{1, "Hyperspace C"}, Case{2, "Shields C"}, Case{3, "Fire SPACEBAR"},
                   Case{4, "Up UP ARROW"}, Case{5, "Super Zapper ALT"}, Case{0, "Abort C"}}) {
        EXPECT_NE(DefaultKeys(c.index).find(c.control), std::string::npos) << c.control;
    }
    EXPECT_NE(text.find("  Mouse: moving it left and right turns the spinner"), std::string::npos) << "Tempest's mouse";
    EXPECT_NE(text.find("left button fires, right button is the Super Zapper\r\n"), std::string::npos)
        << "Tempest's mouse buttons";
    EXPECT_EQ(DefaultKeys(6), "");
}

TEST(ControlsHelp, TheEmulatorsKeysAreNoMachinesDefaultKeys) {
    for (const EmulatorKey& key : kEmulatorKeys) {
        SCOPED_TRACE(key.name);
        for (int index = 0; index < kMachineCount; ++index) {
            for (uint8_t code : GetMachineDescription(index)->defaultKeys) EXPECT_NE(code, key.code) << index;
        }
    }
    EXPECT_NE(EmulatorKeysText().find("  TAB: Fast Forward: while held"), std::string::npos) << EmulatorKeysText();
}

TEST(ControlsHelp, TheReadmeTableIsTheProgramsOwn) {
    std::ifstream file(LUMENFOLD_README);
    ASSERT_TRUE(file) << LUMENFOLD_README;
    std::stringstream readme;
    readme << file.rdbuf();
    for (int index = 0; index < kMachineCount; ++index) {
        std::string row = std::string("| ") + GetMachineName(index) + " | " + DefaultKeys(index) + " | " +
                          JoystickControls(index) + " | " + GamepadControls(index);
        row += std::string(" | ") + MouseControls(index) + (*MouseControls(index) ? " |\n" : "|\n");
        EXPECT_NE(readme.str().find(row), std::string::npos) << "the README's row should read:\n" << row;
    }
    for (const EmulatorKey& key : kEmulatorKeys) {
        const std::string row = std::string("| ") + KeyNameForCode(key.code) + " | " + key.name + " | " + key.what +
                                " |\n";
        EXPECT_NE(readme.str().find(row), std::string::npos) << "the README's row should read:\n" << row;
    }
}

}  // namespace
