// MachineDescription: everything about one kind of machine that is constant,
// in one table per driver. The registry answers its queries from these
// tables without constructing a machine, the shared CMachine operations
// (configuration files, saved games, the emulation loop) read their
// per-machine values from it, and the settings dialog builds itself from it.
#pragma once

#include <array>
#include <cstdint>

#include "core/memory_map.h"
#include "machine/rom_image.h"

using Palette = std::array<uint32_t, 16>;  // 0x00BBGGRR colours

// Picture size factors and centring offsets; also the block that the display
// settings dialog saves and restores and the configuration file stores.
struct DisplayBlock {
    float sizeX = 1.0f;
    float sizeY = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t aspectLock = 2;
};

constexpr bool SameDisplayBlock(const DisplayBlock& a, const DisplayBlock& b) {
    return a.sizeX == b.sizeX && a.sizeY == b.sizeY && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           a.aspectLock == b.aspectLock;
}

// Where the driver's own fields sit in the head of its configuration record.
// The common tail (backdrop, palette choice, self-test, display block)
// follows at tailOffset.
struct ConfigLayout {
    int recordSize;     // 300 or 304 bytes
    int tailOffset;     // 8 or 12
    int switchCount;    // switch bytes at offsets 0 .. switchCount-1
    int keyOffset;      // first key code
    int keyCount;       // key codes, one byte each, in key-slot order
};

// One sampled sound of the driver: sample-player slot and WAVE resource id.
struct SampleSlot {
    int slot;
    int resourceId;
};

// The machine's periodic interrupt after each slice.
enum class InterruptKind { Nmi, Irq };

// A byte of the memory image changed by setting and clearing bits.
struct BitChange {
    uint16_t address = 0;
    uint8_t set = 0;
    uint8_t clear = 0;
};

// What the shared emulation loop needs to know about a driver.
struct RunDescription {
    uint32_t sliceCycles;      // CPU cycles executed per slice (one interrupt)
    InterruptKind interrupt;   // raised after each slice unless in self-test
    uint16_t clockAddress;     // byte holding the clock input
    uint8_t clockInvertMask;   // bits inverted after each slice
    uint8_t clockSetMask;      // bits set after the inversion (Red Baron)
    BitChange selfTestOn;      // the self-test input while m_selfTest is set
    BitChange selfTestOff;     // ... and while it is clear
    bool hasSelfTestInput;     // false: the machine has no self-test byte to set
    bool selfTestAtRunStart;   // the input is set once before the loop starts
    int frameSkipExtra;        // added to frameSkip for the skip threshold
    bool redrawOnGeometry;     // the geometry request redraws the backdrop too
    bool restoreHoldsReset;    // a pending restore holds back a reset
    bool analogVectors;        // AVG (true) or DVG (false)
    int screenWidth;           // the vector generator's virtual screen
    int screenHeight;
};

// One switch bank as the settings dialog shows it.
struct SwitchBankInfo {
    const char* title;         // "Dipswitch", "Dipswitch 1", ...
    int bank;                  // index of the switch byte
    bool reversed;             // slider n is bit 8-n instead of bit n-1
};

// One key of the settings dialog: its label and key slot.
struct KeyControlInfo {
    const char* label;
    int slot;
};

struct SettingsDialogInfo {
    const char* title;                    // "Asteroids Settings"
    int bankCount;
    std::array<SwitchBankInfo, 2> banks;
    int keyControlCount;
    std::array<KeyControlInfo, 8> keyControls;
};

struct MachineDescription {
    const char* name;
    const char* maker;
    const char* year;
    const char* gameInfo;
    const char* switchInfo;
    const RomImage* romList;
    float machineAspect;
    DisplayBlock displayDefaults;      // SetDisplayDefaults' values (aspectLock unused)
    int backdropEnabledDefault;        // 1, Red Baron 0
    int ramSize;                       // bytes of a saved game's RAM file
    ConfigLayout config;
    std::array<uint8_t, 3> defaultSwitches;
    std::array<uint8_t, 8> defaultKeys;
    Palette standardPalette;
    const SampleSlot* samples;         // the driver's sample slots
    int sampleCount;
    // The driver's handler tables (Init copies and binds them); each ends
    // with a first address of kMemoryMapEnd.
    const MemoryReadHandler* readTable;
    const MemoryWriteHandler* writeTable;
    RunDescription run;
    SettingsDialogInfo settingsDialog;
    // The machine has a spinner the mouse turns (InputState's mouseTurn):
    // the window then holds the pointer while a game runs.
    bool mouseSpinner = false;
};

// The grey ramp that is every machine's palette unless its driver says
// otherwise: 0, 0x808080, 0x909090 + (i-2) * 0x080808 for 2..14, 0xFFFFFF.
constexpr Palette GreyRampPalette() {
    Palette p{};
    p[0] = 0x000000;
    p[1] = 0x808080;
    for (int i = 2; i <= 14; ++i) p[i] = 0x909090u + static_cast<uint32_t>(i - 2) * 0x080808u;
    p[15] = 0xFFFFFF;
    return p;
}

// The blue-tinted ramp of Asteroids Deluxe and Red Baron: 0, then
// 0x887070 + (i-1) * 0x080808 for 1..14, then 0xFFE0E0.
constexpr Palette BlueRampPalette() {
    Palette p{};
    p[0] = 0x000000;
    for (int i = 1; i <= 14; ++i) p[i] = 0x887070u + static_cast<uint32_t>(i - 1) * 0x080808u;
    p[15] = 0xFFE0E0;
    return p;
}
