// The menus of the main frame as tables: the 27 command items with their
// texts, state images and widths; the layout of the menu bar (177), the
// context menu (237) and the blank full-screen menu (335); the accelerator
// keys (197); and the menu-letter table the frame uses to turn a letter typed
// in an open pop-up into a command.
#pragma once

#include <span>

namespace app {

// Command ids.
namespace cmd {
constexpr int kMachines = 32777, kRestoreGame = 32801, kSaveGame = 32800, kRecordDemo = 32799,
              kScreenCapture = 32798, kExit = 32771, kRun = 32782, kStop = 32781,
              kPause = 32779, kReset = 32778, kSound = 32788, kStats = 32797,
              kSettingsMachine = 32776, kSettingsEmulator = 32774, kSettingsSound = 32789,
              kSettingsDisplay = 32775, kColorPalette = 32812, kVadodaSettings = 32809,
              kVadodaMode = 32807, kControlPanel = 32786, kFullScreen = 32787,
              kMenuBar = 32813, kCredits = 32783, kAbout = 32780, kPlayDemo = 32814,
              kFastForward = 32815, kRewind = 32816;
constexpr int kContextSpacer = 32806;
constexpr int kBlankItem = 65535;
}  // namespace cmd

struct MenuItemInfo {
    int id;
    const char* text;
    const char* checkedText;  // null: the item has no checked text of its own
    int normalImage, grayedImage, checkedImage;
    int widthUnits;           // item width in menu-bar heights
};

// The 27 owner-drawn items, in the order of the table they come from.
std::span<const MenuItemInfo> MenuItems();
const MenuItemInfo* FindMenuItem(int id);

// One pop-up of the menu bar: its title and its entries (0 = separator).
struct PopupInfo {
    const char* title;
    std::span<const int> entries;
};
std::span<const PopupInfo> MenuBarPopups();

// Items the resource of the menu bar marks grayed.
std::span<const int> InitiallyGrayedItems();

// The text of the blank menu's one grayed item, and the context menu's
// spacer text.
constexpr const char* kBlankMenuText = " ";
constexpr const char* kContextSpacerText = "  ";

struct Accelerator {
    int virtualKey;
    int command;
};
std::span<const Accelerator> Accelerators();
// The command of an accelerator key, or 0.
int AcceleratorCommand(int virtualKey);

// The command for letter `letter` (either case) typed while the pop-up whose
// first item is `firstItem` is open, or 0.
int MenuLetterCommand(int firstItem, char letter);

// The text of an item without its key name: everything before the first tab.
const char* TextWithoutKeyName(const char* text, char* buffer, int size);

}  // namespace app
