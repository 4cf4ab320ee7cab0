#include "drivers/asteroids_deluxe.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"036800.02", 0x4800, 2048},
    {"036799.01", 0x5000, 2048},
    {"036430.02", 0x6000, 2048},
    {"036431.02", 0x6800, 2048},
    {"036432.02", 0x7000, 2048},
    {"036433.03", 0x7800, 2048},
    {"036433.03", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {{0, 174}, {1, 166}, {2, 136}, {3, 137}, {4, 138}, {5, 135}, {6, 164}, {7, 165}, {8, 168}, {9, 169}, {10, 172}, {11, 171}, {12, 173}, {13, 163}, {14, 170}, {15, 175}};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Asteroids Deluxe",
    .maker = "Atari",
    .year = "1980",
    .gameInfo = kAsteroidsDeluxeGameInfo,
    .switchInfo = kAsteroidsDeluxeSwitchInfo,
    .romList = kRomList,
    .machineAspect = 4.0f / 3.0f,
    .displayDefaults = {0.95f, 0.95f, 0, 0, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 1024,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 2, .keyOffset = 2, .keyCount = 8},
    .defaultSwitches = {0x24, 0x01, 0},
    .defaultKeys = {'3', '1', '2', 'Z', 'X', 'V', 'B', 'C'},
    .standardPalette = BlueRampPalette(),
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 6048,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x2001,
            .clockInvertMask = 0xFF,
            .clockSetMask = 0,
            .selfTestOn = {0x2007, 0xFF, 0x00},
            .selfTestOff = {0x2007, 0x00, 0xFF},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = true,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = false,
            .screenWidth = 1024,
            .screenHeight = 768},
    .settingsDialog = {.title = "Asteroids Deluxe Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, false}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 8,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Thrust", 5},
                                        {"Fire", 6},
                                        {"Shields", 7},
                                        {"Start 1 Player", 1},
                                        {"Start 2 Player", 2},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CAsteroidsDeluxe::Describe() { return kDescription; }

CAsteroidsDeluxe::CAsteroidsDeluxe() : CMachine(kDescription) {}

void CAsteroidsDeluxe::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x2001] = 0xFF;
    memory[0x2800] = 0xFF;
    memory[0x2802] = 0xFF;
    memory[0x2007] = 0;
    memory[0x2002] = 0;
    memory[0x2801] = 0;
    memory[0x2803] = 0;
    for (uint32_t a = 0x2C00; a <= 0x2C0F; ++a) memory[a] = 0xFF;
}
