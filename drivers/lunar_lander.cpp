#include "drivers/lunar_lander.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"034599.01", 0x4800, 2048},
    {"034598.01", 0x5000, 2048},
    {"034597.01", 0x5800, 2048},
    {"034572.02", 0x6000, 2048},
    {"034571.02", 0x6800, 2048},
    {"034570.02", 0x7000, 2048},
    {"034569.02", 0x7800, 2048},
    {"034569.02", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {{0, 146}, {1, 162}, {2, 161}};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Lunar Lander",
    .maker = "Atari",
    .year = "1979",
    .gameInfo = kLunarLanderGameInfo,
    .switchInfo = kLunarLanderSwitchInfo,
    .romList = kRomList,
    .machineAspect = 1024.0f / 850.0f,
    .displayDefaults = {0.8f, 0.8f, 0, -50, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 512,
    .config = {.recordSize = 300, .tailOffset = 8, .switchCount = 1, .keyOffset = 1, .keyCount = 7},
    .defaultSwitches = {0xF0, 0, 0},
    .defaultKeys = {'3', '1', '2', 'Z', 'X', 'V', 'C', 0},
    .standardPalette = GreyRampPalette(),
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 6048,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x2001,
            .clockInvertMask = 0xFF,
            .clockSetMask = 0,
            .selfTestOn = {0x2000, 0x00, 0x02},
            .selfTestOff = {0x2000, 0x02, 0x00},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = true,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = false,
            .screenWidth = 1024,
            .screenHeight = 768},
    .settingsDialog = {.title = "Lunar Lander Settings",
                       .bankCount = 1,
                       .banks = {{{"Dipswitch", 0, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Thrust", 5},
                                        {"Abort", 6},
                                        {"Start", 1},
                                        {"Select", 2},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CLunarLander::Describe() { return kDescription; }

CLunarLander::CLunarLander() : CMachine(kDescription) {}

void CLunarLander::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x2000] = 0x87;
    memory[0x2800] = 0;
    memory[0x2C00] = 0;
}
