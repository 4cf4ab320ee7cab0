/*
 * Runs Qt key events through VirtualKeyFromEvent and checks the virtual-key codes that come back.
 * One table of US-keyboard keys drives the first two tests: the first translates each row with a
 * scan code, without one and as a whole QKeyEvent, and the second compares the rows with
 * KeyNameTable(). The remaining tests use hand-picked events in which the key value and the scan
 * code disagree, or in which the key is not in the table.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "machine/key_names.h"
#include "platform/qt/key_translation.h"

namespace {

using platform::qt::VirtualKeyFromEvent;

// The 82 keys of the key-name table: the virtual-key code and a Qt key event
// a US keyboard produces for it (key, keypad flag, XKB scan code).
struct NamedKey {
    // Compared as text with the name at the same index of KeyNameTable().
    const char* name;
    int code;
    int qtKey;
    // Becomes Qt::KeypadModifier. The digit row and the keypad share Qt key values, so with scan
    // code 0 this flag alone separates "0" (0x30) from "NUMPAD 0" (0x60).
    bool keypad;
    // XKB numbers keys eight above the Linux input codes, so A, which is 30 there, is 38 here.
    unsigned scanCode;
};

// The order of the rows matters: the settings table is compared with this one index by index, so a
// key added or moved there has to be added or moved here at the same place.
constexpr NamedKey kKeys[] = {
    {"A", 0x41, Qt::Key_A, false, 38}, {"B", 0x42, Qt::Key_B, false, 56},
    {"C", 0x43, Qt::Key_C, false, 54}, {"D", 0x44, Qt::Key_D, false, 40},
    {"E", 0x45, Qt::Key_E, false, 26}, {"F", 0x46, Qt::Key_F, false, 41},
    {"G", 0x47, Qt::Key_G, false, 42}, {"H", 0x48, Qt::Key_H, false, 43},
    {"I", 0x49, Qt::Key_I, false, 31}, {"J", 0x4A, Qt::Key_J, false, 44},
    {"K", 0x4B, Qt::Key_K, false, 45}, {"L", 0x4C, Qt::Key_L, false, 46},
    {"M", 0x4D, Qt::Key_M, false, 58}, {"N", 0x4E, Qt::Key_N, false, 57},
    {"O", 0x4F, Qt::Key_O, false, 32}, {"P", 0x50, Qt::Key_P, false, 33},
    {"Q", 0x51, Qt::Key_Q, false, 24}, {"R", 0x52, Qt::Key_R, false, 27},
    {"S", 0x53, Qt::Key_S, false, 39}, {"T", 0x54, Qt::Key_T, false, 28},
    {"U", 0x55, Qt::Key_U, false, 30}, {"V", 0x56, Qt::Key_V, false, 55},
    {"W", 0x57, Qt::Key_W, false, 25}, {"X", 0x58, Qt::Key_X, false, 53},
    {"Y", 0x59, Qt::Key_Y, false, 29}, {"Z", 0x5A, Qt::Key_Z, false, 52},
    {"0", 0x30, Qt::Key_0, false, 19}, {"1", 0x31, Qt::Key_1, false, 10},
    {"2", 0x32, Qt::Key_2, false, 11}, {"3", 0x33, Qt::Key_3, false, 12},
    {"4", 0x34, Qt::Key_4, false, 13}, {"5", 0x35, Qt::Key_5, false, 14},
    {"6", 0x36, Qt::Key_6, false, 15}, {"7", 0x37, Qt::Key_7, false, 16},
    {"8", 0x38, Qt::Key_8, false, 17}, {"9", 0x39, Qt::Key_9, false, 18},
    {"SPACEBAR", 0x20, Qt::Key_Space, false, 65}, {"ALT", 0x12, Qt::Key_Alt, false, 64},
    {"CONTROL", 0x11, Qt::Key_Control, false, 37}, {"SHIFT", 0x10, Qt::Key_Shift, false, 50},
    {"LEFT ARROW", 0x25, Qt::Key_Left, false, 113}, {"UP ARROW", 0x26, Qt::Key_Up, false, 111},
    {"RIGHT ARROW", 0x27, Qt::Key_Right, false, 114},
    {"DOWN ARROW", 0x28, Qt::Key_Down, false, 116},
    {"PAGE UP", 0x21, Qt::Key_PageUp, false, 112}, {"PAGE DOWN", 0x22, Qt::Key_PageDown, false, 117},
    {"END", 0x23, Qt::Key_End, false, 115}, {"HOME", 0x24, Qt::Key_Home, false, 110},
    {"INSERT", 0x2D, Qt::Key_Insert, false, 118}, {"DELETE", 0x2E, Qt::Key_Delete, false, 119},
    {"BACKSPACE", 0x08, Qt::Key_Backspace, false, 22}, {"TAB", 0x09, Qt::Key_Tab, false, 23},
    {"ENTER", 0x0D, Qt::Key_Return, false, 36}, {"CAPS LOCK", 0x14, Qt::Key_CapsLock, false, 66},
    {"NUM LOCK", 0x90, Qt::Key_NumLock, false, 77},
    {"SCROLL LOCK", 0x91, Qt::Key_ScrollLock, false, 78},
    {"NUMPAD 0", 0x60, Qt::Key_0, true, 90}, {"NUMPAD 1", 0x61, Qt::Key_1, true, 87},
    {"NUMPAD 2", 0x62, Qt::Key_2, true, 88}, {"NUMPAD 3", 0x63, Qt::Key_3, true, 89},
    {"NUMPAD 4", 0x64, Qt::Key_4, true, 83}, {"NUMPAD 5", 0x65, Qt::Key_5, true, 84},
    {"NUMPAD 6", 0x66, Qt::Key_6, true, 85}, {"NUMPAD 7", 0x67, Qt::Key_7, true, 79},
    {"NUMPAD 8", 0x68, Qt::Key_8, true, 80}, {"NUMPAD 9", 0x69, Qt::Key_9, true, 81},
    {"NUMPAD *", 0x6A, Qt::Key_Asterisk, true, 63}, {"NUMPAD +", 0x6B, Qt::Key_Plus, true, 86},
    {"NUMPAD -", 0x6D, Qt::Key_Minus, true, 82}, {"NUMPAD .", 0x6E, Qt::Key_Period, true, 91},
    {"NUMPAD /", 0x6F, Qt::Key_Slash, true, 106},
    {"`", 0xC0, Qt::Key_QuoteLeft, false, 49}, {"-", 0xBD, Qt::Key_Minus, false, 20},
    {"=", 0xBB, Qt::Key_Equal, false, 21}, {"[", 0xDB, Qt::Key_BracketLeft, false, 34},
    {"]", 0xDD, Qt::Key_BracketRight, false, 35}, {";", 0xBA, Qt::Key_Semicolon, false, 47},
    {"'", 0xDE, Qt::Key_Apostrophe, false, 48}, {",", 0xBC, Qt::Key_Comma, false, 59},
    {".", 0xBE, Qt::Key_Period, false, 60}, {"/", 0xBF, Qt::Key_Slash, false, 61},
    {"\\", 0xDC, Qt::Key_Backslash, false, 51},
};

TEST(KeyTranslation, EveryNamedKeyGetsItsCode) {
    EXPECT_EQ(std::size(kKeys), 82u);
    for (const NamedKey& key : kKeys) {
        // Adds the key's name to a failure message, since the three expectations below are the
        // same lines for each row.
        SCOPED_TRACE(key.name);
        const Qt::KeyboardModifiers modifiers = key.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        EXPECT_EQ(VirtualKeyFromEvent(key.qtKey, modifiers, key.scanCode), key.code);
        // Without a scan code (a platform that reports none) the key value serves.
        EXPECT_EQ(VirtualKeyFromEvent(key.qtKey, modifiers, 0), key.code);
        // The three numbers after the modifiers are the native scan code, native virtual key and
        // native modifiers. The last two are 0, so the result has to come from the key, the
        // modifiers and the scan code.
        QKeyEvent event(QEvent::KeyPress, key.qtKey, modifiers, key.scanCode, 0, 0);
        EXPECT_EQ(VirtualKeyFromEvent(event), key.code);
    }
}

TEST(KeyTranslation, CoversTheSettingsDialogsKeyTable) {
    // Every key a user can assign in the settings reaches the program with
    // the same code and name as in the table.
    const auto table = KeyNameTable();
    // This stops the test on a mismatch, because the loop uses the same index for both tables and
    // a longer settings table would read past the end of kKeys.
    ASSERT_EQ(table.size(), std::size(kKeys));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, kKeys[i].name);
        EXPECT_EQ(table[i].code, kKeys[i].code) << kKeys[i].name;
    }
}

TEST(KeyTranslation, LettersAndDigitsGoByPosition) {
    // A French keyboard: the key where US has Q prints A, the top-left digit
    // key prints '&', the key right of L prints M.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_A, Qt::NoModifier, 24), 'Q');
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Ampersand, Qt::NoModifier, 10), '1');
    // Scan code 47 is the semicolon row of kKeys, so the position gives 0xBA although the event
    // says M.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_M, Qt::NoModifier, 47), 0xBA);
    // A German keyboard: Z and Y swapped.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Z, Qt::NoModifier, 29), 'Y');
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Y, Qt::NoModifier, 52), 'Z');
    // Shifted digits keep their digit code.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Exclam, Qt::ShiftModifier, 10), '1');
}

TEST(KeyTranslation, FunctionKeysAndOthers) {
    // F1 to F12 are consecutive in Qt and in the virtual-key codes, so n = 11 pairs F12 with 0x7B.
    // With scan code 0 the key value alone decides.
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_F1 + n, Qt::NoModifier, 0), 0x70 + n);
    }
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Escape, Qt::NoModifier, 9), 0x1B);
    // Keypad Enter shares 0x0D with the main Enter key, and AltGr below shares 0x12 with Alt, so
    // the program cannot tell either pair apart by code.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_Enter, Qt::KeypadModifier, 104), 0x0D);
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_AltGr, Qt::NoModifier, 108), 0x12);
    // With neither a known key nor a scan code the result is 0, which none of the rows in kKeys
    // uses as a code.
    EXPECT_EQ(VirtualKeyFromEvent(Qt::Key_unknown, Qt::NoModifier, 0), 0);
}

}  // namespace
