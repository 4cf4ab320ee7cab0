/*
 * Fixed tables describe the program's menus: the items with their texts, the popups with the order
 * of their entries, the items that start grayed, and the keys and letters that pick a command.
 * Everything is tied together by command id, so a lookup by key or letter yields an id that
 * FindMenuItem can turn into the item's row. The tables are constant and no state is kept; the
 * only memory written is the buffer a caller hands to TextWithoutKeyName.
 */
#include "app/menu_tables.h"

#include <cctype>
#include <cstring>

namespace app {
namespace {

using namespace cmd;

// The first tab ends the caption and the key name follows it, so a new text with a key name needs
// that tab or TextWithoutKeyName will keep the key. The key names are only text: changing a key
// means editing both the row here and kAccelerators. The second text is null where an item has no
// other wording; Pause and Record Demo use it for Resume and Stop Recording.
constexpr MenuItemInfo kItems[] = {
    {kMachines, "&Machines...\t\t\t  F1", "&Machines...\t\t\t  F1", 193, 194, 193, 10},
    {kRestoreGame, "&Restore Saved Game\t", nullptr, 302, 302, 302, 10},
    {kSaveGame, "&Save Game In Progress\t\t  F7", nullptr, 302, 302, 302, 10},
    {kRecordDemo, "Record &Demo\t", "Stop Recording &Demo\t", 302, 302, 302, 10},
    {kPlayDemo, "Play D&emo...\t", nullptr, 302, 302, 302, 10},
    {kScreenCapture, "Screen &Capture...\t\t  F8", nullptr, 302, 302, 302, 10},
    {kExit, "E&xit Lumenfold\t\t  [ESC]", nullptr, 302, 302, 302, 10},
    {kRun, "R&un\t\t  F2", nullptr, 184, 188, 184, 6},
    {kStop, "St&op\t\t  F3", nullptr, 185, 189, 185, 6},
    {kPause, "&Pause\t\t  F4", "R&esume\t\t  F4", 186, 190, 186, 6},
    {kReset, "&Reset\t\t  F5", nullptr, 187, 191, 187, 6},
    {kSound, "&Sound\t\t  F6", "&Sound\t\t  F6", 302, 302, 303, 6},
    {kFastForward, "&Fast Forward\t\t  TAB", "&Fast Forward\t\t  TAB", 302, 302, 303, 6},
    {kRewind, "Re&wind\t\t  BACKSPACE", "Re&wind\t\t  BACKSPACE", 302, 302, 303, 6},
    {kStats, "S&tats...\t\t  F9", nullptr, 302, 302, 302, 6},
    {kSettingsMachine, "&Machine...\t", nullptr, 295, 297, 295, 5},
    {kSettingsEmulator, "&Emulator...\t", nullptr, 292, 296, 292, 5},
    {kSettingsSound, "&Sound...\t", nullptr, 293, 299, 293, 5},
    {kSettingsDisplay, "&Display...\t", nullptr, 291, 298, 291, 5},
    {kColorPalette, "&Color Palette...\t", nullptr, 322, 323, 322, 5},
    {kVadodaSettings, "&Vadoda! Mode...\t", nullptr, 294, 300, 294, 5},
    {kVadodaMode, "&Vadoda! Mode\t  F10", "&Vadoda! Mode\t  F10", 302, 302, 303, 6},
    {kControlPanel, "Control &Panel\t  F11", "Control &Panel\t  F11", 302, 302, 303, 6},
    {kFullScreen, "&Full Screen\t  F12", "&Full Screen\t  F12", 302, 302, 303, 6},
    {kMenuBar, "&Menu Bar\t", "&Menu Bar\t", 302, 302, 303, 6},
    {kCredits, "&Credits...\t", nullptr, 302, 302, 302, 5},
    {kAbout, "&About...\t", nullptr, 302, 302, 302, 5},
};

// A 0 is no command but parts groups of entries. The first id of each list also identifies its
// popup in kMenuLetters, so putting another entry first means changing firstItem in that popup's
// rows there.
constexpr int kFileEntries[] = {kMachines, 0, kRestoreGame, kSaveGame, 0, kRecordDemo, kPlayDemo, 0,
                                kScreenCapture, 0, kExit};
constexpr int kEmulatorEntries[] = {kRun, kStop, kPause, 0, kReset, 0, kFastForward, kRewind, 0, kSound, 0, kStats};
constexpr int kSettingsEntries[] = {kSettingsMachine, kSettingsEmulator, kSettingsSound,
                                    kSettingsDisplay, kColorPalette, kVadodaSettings};
constexpr int kViewEntries[] = {kVadodaMode, 0, kControlPanel, 0, kFullScreen, kMenuBar};
constexpr int kHelpEntries[] = {kCredits, kAbout};

constexpr PopupInfo kPopups[] = {
    {"&File", kFileEntries},         {"&Emulator", kEmulatorEntries},
    {"&Settings", kSettingsEntries}, {"&View", kViewEntries},
    {"&Help", kHelpEntries},
};

constexpr int kInitiallyGrayed[] = {kRestoreGame, kSaveGame, kRecordDemo, kPlayDemo, kFastForward, kRewind};

// Virtual-key codes 0x70 to 0x7B are F1 to F12, so 0x75 is F6 and gives kSound. Tab and Backspace
// are absent because Fast Forward and Rewind last while their key is held, which a single command
// cannot express.
constexpr Accelerator kAccelerators[] = {
    {0x70, kMachines}, {0x71, kRun},   {0x72, kStop},        {0x73, kPause},
    {0x74, kReset},    {0x75, kSound}, {0x76, kSaveGame},    {0x77, kScreenCapture},
    {0x78, kStats},    {0x79, kVadodaMode}, {0x7A, kControlPanel}, {0x7B, kFullScreen},
};

struct MenuLetter {
    int firstItem;
    char letter;
    int command;
};

// A letter has meaning only within its popup: S is kSaveGame under kMachines, kSound under kRun
// and kSettingsSound under kSettingsMachine. Letters must be upper case here, since the lookup
// folds only its input.
constexpr MenuLetter kMenuLetters[] = {
    {kMachines, 'C', kScreenCapture}, {kMachines, 'D', kRecordDemo}, {kMachines, 'E', kPlayDemo},
    {kMachines, 'M', kMachines},
    {kMachines, 'R', kRestoreGame},   {kMachines, 'S', kSaveGame},   {kMachines, 'X', kExit},
    {kRun, 'F', kFastForward}, {kRun, 'O', kStop},  {kRun, 'P', kPause}, {kRun, 'R', kReset}, {kRun, 'S', kSound},
    {kRun, 'T', kStats}, {kRun, 'U', kRun}, {kRun, 'W', kRewind},
    {kSettingsMachine, 'C', kColorPalette},   {kSettingsMachine, 'D', kSettingsDisplay},
    {kSettingsMachine, 'E', kSettingsEmulator}, {kSettingsMachine, 'M', kSettingsMachine},
    {kSettingsMachine, 'S', kSettingsSound},  {kSettingsMachine, 'T', kVadodaSettings},
    {kVadodaMode, 'F', kFullScreen}, {kVadodaMode, 'P', kControlPanel},
    {kVadodaMode, 'T', kVadodaMode},
    {kCredits, 'A', kAbout}, {kCredits, 'C', kCredits},
};

}  // namespace

// The span views static storage, so it and pointers into it stay valid for the whole run.
std::span<const MenuItemInfo> MenuItems() { return kItems; }

// Returns null for an id without a row, which callers walking a popup's entries must expect at the
// 0 separators.
const MenuItemInfo* FindMenuItem(int id) {
    for (const MenuItemInfo& item : kItems) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

std::span<const PopupInfo> MenuBarPopups() { return kPopups; }

std::span<const int> InitiallyGrayedItems() { return kInitiallyGrayed; }

std::span<const Accelerator> Accelerators() { return kAccelerators; }

// 0 means the key has no command, so no real command may use that id.
int AcceleratorCommand(int virtualKey) {
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.virtualKey == virtualKey) return accelerator.command;
    }
    return 0;
}

int MenuLetterCommand(int firstItem, char letter) {
    // The cast keeps a negative char out of toupper, whose behaviour is undefined for such values.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const MenuLetter& entry : kMenuLetters) {
        if (entry.firstItem == firstItem && entry.letter == upper) return entry.command;
    }
    return 0;
}

// Copies up to the first tab, keeping the ampersand: "&Pause\t\t  F4" becomes "&Pause". The text
// must not be null, so check an item's second text first. The result is the caller's buffer and
// lives only as long as it does.
const char* TextWithoutKeyName(const char* text, char* buffer, int size) {
    int i = 0;
    // One byte is held back for the terminator, so a size of 4 cuts "&Pause" to "&Pa". The size
    // must be at least 1, because the terminator is written even when nothing is copied.
    for (; text[i] && text[i] != '\t' && i + 1 < size; ++i) buffer[i] = text[i];
    buffer[i] = 0;
    return buffer;
}

}  // namespace app
