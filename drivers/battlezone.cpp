#include "drivers/battlezone.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"036414.01", 0x5000, 2048},
    {"036413.01", 0x5800, 2048},
    {"036412.01", 0x6000, 2048},
    {"036411.01", 0x6800, 2048},
    {"036410.01", 0x7000, 2048},
    {"036409.01", 0x7800, 2048},
    {"036422.01", 0x3000, 2048},
    {"036421.01", 0x3800, 2048},
    {"036409.01", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {{0, 270}, {1, 271}, {2, 273}, {3, 274}, {4, 279}, {5, 272}, {6, 276}, {7, 268}, {8, 281}, {9, 278}, {10, 269}, {11, 280}, {12, 267}, {13, 277}, {14, 275}};

// Black, seven greens for the lower screen, eight reds for the upper screen.
constexpr Palette kBattlezonePalette = {
    0x000000, 0x009800, 0x00A800, 0x00B800, 0x00C800, 0x00D800, 0x00E800, 0x00FF00,
    0x000080, 0x000098, 0x0000A8, 0x0000B8, 0x0000C8, 0x0000D8, 0x0000E8, 0x0000FF,
};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Battlezone",
    .maker = "Atari",
    .year = "1980",
    .gameInfo = kBattlezoneGameInfo,
    .switchInfo = kBattlezoneSwitchInfo,
    .romList = kRomList,
    .machineAspect = 4.0f / 3.0f,
    .displayDefaults = {0.95f, 0.95f, 0, 0, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 1024,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 2, .keyOffset = 2, .keyCount = 7},
    .defaultSwitches = {0x01, 0x02, 0},
    .defaultKeys = {0x33, 0x31, 0x41, 0x5A, 0x53, 0x58, 0x20, 0},
    .standardPalette = kBattlezonePalette,
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 8000,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x0800,
            .clockInvertMask = 0x80,
            .clockSetMask = 0,
            .selfTestOn = {0x0800, 0x20, 0x10},
            .selfTestOff = {0x0800, 0x10, 0x20},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = true,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = true,
            .screenWidth = 580,
            .screenHeight = 400},
    .settingsDialog = {.title = "Battlezone Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, false}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Left Stick Forward", 2},
                                        {"Left Stick Back", 3},
                                        {"Right Stick Forward", 4},
                                        {"Right Stick Back", 5},
                                        {"Fire", 6},
                                        {"Start Game", 1},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CBattlezone::Describe() { return kDescription; }

CBattlezone::CBattlezone() : CMachine(kDescription) {}

void CBattlezone::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x0800] = 0;
}
