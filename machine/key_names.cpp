/*
 * Translates between key codes and their display names by searching one constant table from the
 * front. Both lookups and the listing read the same array, so a name taken from the listing
 * converts back to its code. Nothing changes the table at run time, so the lookups need no lock.
 */
#include "machine/key_names.h"

#include <array>

namespace {

// The count must match the rows: a missing row would leave a zeroed entry whose null name
// KeyCodeForName would then compare.
constexpr std::array<KeyName, 82> kKeyNames = {{
    {0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}, {0x45, "E"}, {0x46, "F"}, {0x47, "G"},
    {0x48, "H"}, {0x49, "I"}, {0x4A, "J"}, {0x4B, "K"}, {0x4C, "L"}, {0x4D, "M"}, {0x4E, "N"},
    {0x4F, "O"}, {0x50, "P"}, {0x51, "Q"}, {0x52, "R"}, {0x53, "S"}, {0x54, "T"}, {0x55, "U"},
    {0x56, "V"}, {0x57, "W"}, {0x58, "X"}, {0x59, "Y"}, {0x5A, "Z"},
    {0x30, "0"}, {0x31, "1"}, {0x32, "2"}, {0x33, "3"}, {0x34, "4"}, {0x35, "5"}, {0x36, "6"},
    {0x37, "7"}, {0x38, "8"}, {0x39, "9"},
    {0x20, "SPACEBAR"}, {0x12, "ALT"}, {0x11, "CONTROL"}, {0x10, "SHIFT"},
    {0x25, "LEFT ARROW"}, {0x26, "UP ARROW"}, {0x27, "RIGHT ARROW"}, {0x28, "DOWN ARROW"},
    {0x21, "PAGE UP"}, {0x22, "PAGE DOWN"}, {0x23, "END"}, {0x24, "HOME"},
    {0x2D, "INSERT"}, {0x2E, "DELETE"}, {0x08, "BACKSPACE"}, {0x09, "TAB"}, {0x0D, "ENTER"},
    {0x14, "CAPS LOCK"}, {0x90, "NUM LOCK"}, {0x91, "SCROLL LOCK"},
    {0x60, "NUMPAD 0"}, {0x61, "NUMPAD 1"}, {0x62, "NUMPAD 2"}, {0x63, "NUMPAD 3"},
    {0x64, "NUMPAD 4"}, {0x65, "NUMPAD 5"}, {0x66, "NUMPAD 6"}, {0x67, "NUMPAD 7"},
    {0x68, "NUMPAD 8"}, {0x69, "NUMPAD 9"},
    {0x6A, "NUMPAD *"}, {0x6B, "NUMPAD +"}, {0x6D, "NUMPAD -"}, {0x6E, "NUMPAD ."}, {0x6F, "NUMPAD /"},
    {0xC0, "`"}, {0xBD, "-"}, {0xBB, "="}, {0xDB, "["}, {0xDD, "]"}, {0xBA, ";"}, {0xDE, "'"},
    {0xBC, ","}, {0xBE, "."}, {0xBF, "/"}, {0xDC, "\\"},
}};

}  // namespace

std::span<const KeyName> KeyNameTable() { return kKeyNames; }

// The match is exact and case-sensitive: "A" gives 0x41, "a" gives -1, a value no uint8_t code can
// have.
int KeyCodeForName(const std::string& name) {
    for (const KeyName& k : kKeyNames) {
        if (name == k.name) return k.code;
    }
    return -1;
}

// The result points to a string literal, so the caller never frees it. A code without a row, such
// as 0x6C, gives null.
const char* KeyNameForCode(int code) {
    for (const KeyName& k : kKeyNames) {
        if (k.code == code) return k.name;
    }
    return nullptr;
}
