// The key-name table of the machine settings dialogs: 82 Windows virtual-key
// codes with their names, in the order the dialogs list them. The headless
// runner accepts the same names for its --press option.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct KeyName {
    uint8_t code;
    const char* name;
};

// The 82 entries, in dialog order (the end entry is not included).
std::span<const KeyName> KeyNameTable();
// The code of a name ("SPACEBAR", "A", "LEFT ARROW"), or -1.
int KeyCodeForName(const std::string& name);
// The name of a code, or null.
const char* KeyNameForCode(int code);
