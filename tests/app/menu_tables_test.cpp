/*
 * Checks the static menu tables through their lookup functions, with no window or running program.
 * The tests compare command ids, texts, function keys and menu letters with fixed values, so
 * renumbering a command or moving it between pop-ups means changing the expectations here too.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/menu_tables.h"

namespace {

using namespace app;

TEST(MenuTables, EveryCommandItemOnceInTheMenuBar) {
    // A multiset keeps duplicates, so an id listed in two pop-ups counts 2 and fails the check
    // below.
    std::multiset<int> inPopups;
    for (const PopupInfo& popup : MenuBarPopups()) {
        // Zero entries carry no command and are left out of the count.
        for (int id : popup.entries) {
            if (id) inPopups.insert(id);
        }
    }
    EXPECT_EQ(MenuItems().size(), 27u);
    for (const MenuItemInfo& item : MenuItems()) {
        EXPECT_EQ(inPopups.count(item.id), 1u) << item.id;
    }
    // With distinct item ids, this total also rules out a pop-up entry that has no item.
    EXPECT_EQ(inPopups.size(), 27u);
}

TEST(MenuTables, ItemTexts) {
    EXPECT_STREQ(FindMenuItem(32779)->text, "&Pause\t\t  F4");
    EXPECT_STREQ(FindMenuItem(32779)->checkedText, "R&esume\t\t  F4");
    EXPECT_STREQ(FindMenuItem(32771)->text, "E&xit Lumenfold\t\t  [ESC]");
    EXPECT_EQ(FindMenuItem(32788)->checkedImage, 303);
    EXPECT_EQ(FindMenuItem(32812)->grayedImage, 323);
    EXPECT_EQ(FindMenuItem(32777)->widthUnits, 10);
    EXPECT_EQ(FindMenuItem(12345), nullptr);
    char buffer[64];
    // The text is cut before the first tab, while the ampersand stays.
    EXPECT_STREQ(TextWithoutKeyName("&Machines...\t\t\t  F1", buffer, 64), "&Machines...");
}

TEST(MenuTables, Accelerators) {
    const int expected[12] = {32777, 32782, 32781, 32779, 32778, 32788,
                              32800, 32798, 32797, 32807, 32786, 32787};
    // Codes run from F1 at 0x70 to F12 at 0x7B; n = 3 gives 0x73, F4, and command 32779.
    for (int n = 0; n < 12; ++n) EXPECT_EQ(AcceleratorCommand(0x70 + n), expected[n]);
    // Escape has no accelerator entry, although the text of item 32771 shows [ESC].
    EXPECT_EQ(AcceleratorCommand(0x1B), 0);
}

TEST(MenuTables, MenuLetters) {
    struct Row {
        // A pop-up is looked up by the id of its first item.
        int firstItem;
        const char* letters;
        std::vector<int> commands;
    };
    const Row rows[] = {
        {32777, "CDEMRSX", {32798, 32799, 32814, 32777, 32801, 32800, 32771}},
        {32782, "FOPRSTUW", {32815, 32781, 32779, 32778, 32788, 32797, 32782, 32816}},
        {32776, "CDEMST", {32812, 32775, 32774, 32776, 32789, 32809}},
        {32807, "FPT", {32787, 32786, 32807}},
        {32783, "AC", {32780, 32783}},
    };
    for (const Row& row : rows) {
        std::set<char> used;
        // The string's end stops the loop, so commands needs an entry for each letter, in the same
        // order.
        for (size_t i = 0; row.letters[i]; ++i) {
            const char upper = row.letters[i];
            const char lower = static_cast<char>(upper - 'A' + 'a');
            EXPECT_EQ(MenuLetterCommand(row.firstItem, upper), row.commands[i]);
            EXPECT_EQ(MenuLetterCommand(row.firstItem, lower), row.commands[i]);
            used.insert(upper);
        }
        // Every letter the row doesn't list must give 0, so a new menu letter has to be added to
        // its row.
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (!used.count(c)) {
                EXPECT_EQ(MenuLetterCommand(row.firstItem, c), 0) << c;
            }
        }
    }
    EXPECT_EQ(MenuLetterCommand(32801, 'S'), 0);  // not a pop-up's first item
}

}  // namespace
