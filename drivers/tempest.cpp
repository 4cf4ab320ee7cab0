#include "drivers/tempest.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"136002.113", 0x9000, 2048},
    {"136002.114", 0x9800, 2048},
    {"136002.115", 0xA000, 2048},
    {"136002.116", 0xA800, 2048},
    {"136002.117", 0xB000, 2048},
    {"136002.118", 0xB800, 2048},
    {"136002.119", 0xC000, 2048},
    {"136002.120", 0xC800, 2048},
    {"136002.121", 0xD000, 2048},
    {"136002.122", 0xD800, 2048},
    {"136002.123", 0x3000, 2048},
    {"136002.124", 0x3800, 2048},
    {"136002.122", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {{0, 314}, {1, 309}, {2, 311}, {3, 310}, {4, 315}, {5, 317}, {6, 308}, {7, 313}, {8, 316}};

// Indexed by the colour number that the colour memory gives each vector.
constexpr Palette kTempestPalette = {
    0xFFFFFF, 0xAFAFAF, 0xFFFF00, 0xAFAF00, 0x00FFFF, 0x00AFAF, 0x00FF00, 0x00AF00,
    0xFF00FF, 0xAF00AF, 0xFF0000, 0xAF0000, 0x0000FF, 0x0000AF, 0xFFFFFF, 0xFFFFFF,
};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Tempest",
    .maker = "Atari",
    .year = "1981",
    .gameInfo = kTempestGameInfo,
    .switchInfo = kTempestSwitchInfo,
    .romList = kRomList,
    .machineAspect = 3.0f / 4.0f,
    .displayDefaults = {1.0f, 0.8f, 0, -27, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 2048,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 3, .keyOffset = 3, .keyCount = 7},
    .defaultSwitches = {0x10, 0x00, 0xFF},
    .defaultKeys = {0x33, 0x31, 0x32, 0x25, 0x27, 0x11, 0x12, 0},
    .standardPalette = kTempestPalette,
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 8000,
            .interrupt = InterruptKind::Irq,
            .clockAddress = 0x0C00,
            .clockInvertMask = 0x80,
            .clockSetMask = 0,
            .selfTestOn = {},
            .selfTestOff = {},
            .hasSelfTestInput = false,
            .selfTestAtRunStart = false,
            .frameSkipExtra = 1,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = true,
            .screenWidth = 580,
            .screenHeight = 400},
    .settingsDialog = {.title = "Tempest Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, true}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Fire", 5},
                                        {"Super Zapper", 6},
                                        {"Start 1 Player", 1},
                                        {"Start 2 Player", 2},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CTempest::Describe() { return kDescription; }

CTempest::CTempest() : CMachine(kDescription) {}

void CTempest::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x0C00] = 0xFF;
    memory[0x0D00] = 0x02;
    memory[0x0E00] = 0x10;
}
