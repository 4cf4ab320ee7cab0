// Key translation: turns a Qt key event into the Windows virtual-key code the
// program keeps everywhere (key assignments in configuration files, the
// InputState key table, the key-name table of the settings dialogs).
//
// Letters, digits and the punctuation keys are taken by their physical
// position on the keyboard, from the event's native scan code (an XKB key
// code, as X11 and Wayland report it): the key where a US keyboard has "A"
// is always 0x41, whatever the user's layout prints on it. Keys without a
// known position (and events with no scan code) are translated from Qt's
// key value; keypad keys use the keypad modifier to tell them apart.
//
// The result is 0 for a key that has no virtual-key code.
#pragma once

#include <Qt>

class QKeyEvent;

namespace platform::qt {

// Virtual-key codes of the keys the program names.
namespace vk {
constexpr int kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D, kShift = 0x10, kControl = 0x11,
              kAlt = 0x12, kPause = 0x13, kCapsLock = 0x14, kEscape = 0x1B, kSpace = 0x20,
              kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
              kUp = 0x26, kRight = 0x27, kDown = 0x28, kPrintScreen = 0x2C, kInsert = 0x2D,
              kDelete = 0x2E, kLeftWindows = 0x5B, kApps = 0x5D, kNumpad0 = 0x60,
              kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F,
              kF1 = 0x70, kF10 = 0x79, kF12 = 0x7B, kNumLock = 0x90, kScrollLock = 0x91,
              kSemicolon = 0xBA, kEquals = 0xBB, kComma = 0xBC, kMinus = 0xBD, kPeriod = 0xBE,
              kSlash = 0xBF, kBackquote = 0xC0, kLeftBracket = 0xDB, kBackslash = 0xDC,
              kRightBracket = 0xDD, kQuote = 0xDE;
}

// The virtual-key code of the key at XKB key code `scanCode` on a US
// keyboard, for the keys that are taken by position; 0 otherwise.
int VirtualKeyFromScanCode(unsigned scanCode);

// The virtual-key code for a Qt key value (keypad keys when `keypad`).
int VirtualKeyFromQtKey(int qtKey, bool keypad);

// Position first, then the key value.
int VirtualKeyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers, unsigned scanCode);
int VirtualKeyFromEvent(const QKeyEvent& event);

}  // namespace platform::qt
