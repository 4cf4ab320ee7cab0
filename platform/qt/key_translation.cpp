/*
 * Maps a Qt key event to a virtual-key code in two stages. Unless the keypad modifier is set, the
 * native scan code is looked up in a table of physical positions. If that yields nothing, the Qt
 * key value is translated through contiguous ranges and then small tables. Zero means "no match"
 * at each stage, so it both triggers the fallback and serves as the final answer for an unknown
 * key.
 */
#include "platform/qt/key_translation.h"

#include <QKeyEvent>

namespace platform::qt {
namespace {

// XKB key codes (Linux input codes + 8) of the keys taken by position, with
// the virtual-key code of the key a US keyboard has there.
struct PositionKey {
    unsigned scanCode;
    int virtualKey;
};

// Each scan code occurs once, so the order of rows does not matter. Codes in the gaps, such as 22,
// 23, 36 and 37 (Backspace, Tab, Enter, left Control), are left to the Qt key value.
constexpr PositionKey kPositionKeys[] = {
    // Digit row.
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'}, {19, '0'}, {20, vk::kMinus}, {21, vk::kEquals}, {49, vk::kBackquote},
    // Top letter row.
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
    {32, 'O'}, {33, 'P'}, {34, vk::kLeftBracket}, {35, vk::kRightBracket}, {51, vk::kBackslash},
    // Home row.
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {47, vk::kSemicolon}, {48, vk::kQuote},
    // Bottom row.
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
    {59, vk::kComma}, {60, vk::kPeriod}, {61, vk::kSlash},
};

// A row of the two tables below. Plus, Minus, Comma, Period and Slash stand in both with different
// virtual-key codes, so the keypad table has to be searched first for a keypad key.
struct QtKeyCode {
    int qtKey;
    int virtualKey;
};

// Keys whose code does not depend on the keypad modifier.
constexpr QtKeyCode kQtKeys[] = {
    {Qt::Key_Space, vk::kSpace},       {Qt::Key_Alt, vk::kAlt},
    {Qt::Key_AltGr, vk::kAlt},         {Qt::Key_Control, vk::kControl},
    {Qt::Key_Shift, vk::kShift},       {Qt::Key_Left, vk::kLeft},
    {Qt::Key_Up, vk::kUp},             {Qt::Key_Right, vk::kRight},
    {Qt::Key_Down, vk::kDown},         {Qt::Key_PageUp, vk::kPageUp},
    {Qt::Key_PageDown, vk::kPageDown}, {Qt::Key_End, vk::kEnd},
    {Qt::Key_Home, vk::kHome},         {Qt::Key_Insert, vk::kInsert},
    {Qt::Key_Delete, vk::kDelete},     {Qt::Key_Backspace, vk::kBackspace},
    {Qt::Key_Tab, vk::kTab},           {Qt::Key_Backtab, vk::kTab},
    {Qt::Key_Return, vk::kEnter},      {Qt::Key_Enter, vk::kEnter},
    {Qt::Key_CapsLock, vk::kCapsLock}, {Qt::Key_NumLock, vk::kNumLock},
    {Qt::Key_ScrollLock, vk::kScrollLock}, {Qt::Key_Escape, vk::kEscape},
    {Qt::Key_Pause, vk::kPause},       {Qt::Key_Print, vk::kPrintScreen},
    {Qt::Key_Meta, vk::kLeftWindows},  {Qt::Key_Super_L, vk::kLeftWindows},
    {Qt::Key_Menu, vk::kApps},
    {Qt::Key_QuoteLeft, vk::kBackquote}, {Qt::Key_AsciiTilde, vk::kBackquote},
    {Qt::Key_Minus, vk::kMinus},       {Qt::Key_Underscore, vk::kMinus},
    {Qt::Key_Equal, vk::kEquals},      {Qt::Key_Plus, vk::kEquals},
    {Qt::Key_BracketLeft, vk::kLeftBracket}, {Qt::Key_BraceLeft, vk::kLeftBracket},
    {Qt::Key_BracketRight, vk::kRightBracket}, {Qt::Key_BraceRight, vk::kRightBracket},
    {Qt::Key_Semicolon, vk::kSemicolon}, {Qt::Key_Colon, vk::kSemicolon},
    {Qt::Key_Apostrophe, vk::kQuote},  {Qt::Key_QuoteDbl, vk::kQuote},
    {Qt::Key_Comma, vk::kComma},       {Qt::Key_Less, vk::kComma},
    {Qt::Key_Period, vk::kPeriod},     {Qt::Key_Greater, vk::kPeriod},
    {Qt::Key_Slash, vk::kSlash},       {Qt::Key_Question, vk::kSlash},
    {Qt::Key_Backslash, vk::kBackslash}, {Qt::Key_Bar, vk::kBackslash},
};

// Keys of the numeric keypad, told apart by the keypad modifier.
constexpr QtKeyCode kKeypadKeys[] = {
    {Qt::Key_Asterisk, vk::kMultiply}, {Qt::Key_Plus, vk::kAdd},
    {Qt::Key_Minus, vk::kSubtract},    {Qt::Key_Period, vk::kDecimal},
    {Qt::Key_Comma, vk::kDecimal},     {Qt::Key_Slash, vk::kDivide},
    {Qt::Key_Enter, vk::kEnter},
};

}  // namespace

// Scan code 38 gives 'A' even on a layout that prints Q there. Code 0 is not in the table, so an
// event without a scan code falls through to its key value.
int VirtualKeyFromScanCode(unsigned scanCode) {
    for (const PositionKey& key : kPositionKeys) {
        if (key.scanCode == scanCode) return key.virtualKey;
    }
    return 0;
}

int VirtualKeyFromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        // Keypad 5 becomes 0x60 + 5 = 0x65, while the digit row's 5 becomes 0x35 further down.
        // This test must therefore precede the plain digit range.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::kNumpad0 + (qtKey - Qt::Key_0);
        for (const QtKeyCode& key : kKeypadKeys) {
            if (key.qtKey == qtKey) return key.virtualKey;
        }
    }
    // A keypad key not matched above also arrives here: an arrow with the keypad modifier still
    // finds its ordinary code in kQtKeys.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    // Relies on both numberings being contiguous: F10 gives 0x70 + 9 = 0x79, which is kF10.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::kF1 + (qtKey - Qt::Key_F1);
    for (const QtKeyCode& key : kQtKeys) {
        if (key.qtKey == qtKey) return key.virtualKey;
    }
    return 0;
}

int VirtualKeyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers, unsigned scanCode) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Position wins over the key value: scan code 24 with Qt::Key_A returns 'Q'.
    if (!keypad) {
        if (int byPosition = VirtualKeyFromScanCode(scanCode)) return byPosition;
    }
    return VirtualKeyFromQtKey(qtKey, keypad);
}

int VirtualKeyFromEvent(const QKeyEvent& event) {
    return VirtualKeyFromEvent(event.key(), event.modifiers(), event.nativeScanCode());
}

}  // namespace platform::qt
