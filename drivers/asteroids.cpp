#include "drivers/asteroids.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"035127.02", 0x5000, 2048},
    {"035145.02", 0x6800, 2048},
    {"035144.02", 0x7000, 2048},
    {"035143.02", 0x7800, 2048},
    {"035143.02", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {
    {0, 134}, {1, 136}, {2, 137}, {3, 138}, {4, 135}, {5, 139},
    {6, 140}, {7, 141}, {8, 143}, {9, 142}, {10, 144},
};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Asteroids",
    .maker = "Atari",
    .year = "1979",
    .gameInfo = kAsteroidsGameInfo,
    .switchInfo = kAsteroidsSwitchInfo,
    .romList = kRomList,
    .machineAspect = 4.0f / 3.0f,
    .displayDefaults = {0.95f, 0.95f, 0, 0, 2},
    .backdropEnabledDefault = 1,
    .ramSize = 1024,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 1, .keyOffset = 1, .keyCount = 8},
    .defaultSwitches = {0x84, 0, 0},
    .defaultKeys = {'3', '1', '2', 'Z', 'X', 'V', 'B', 'C'},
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
            .selfTestOn = {0x2007, 0xFF, 0x00},
            .selfTestOff = {0x2007, 0x00, 0xFF},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = true,
            .frameSkipExtra = 0,
            .redrawOnGeometry = false,
            .restoreHoldsReset = true,
            .analogVectors = false,
            .screenWidth = 1024,
            .screenHeight = 768},
    .settingsDialog = {.title = "Asteroids Settings",
                       .bankCount = 1,
                       .banks = {{{"Dipswitch", 0, false}}},
                       .keyControlCount = 8,
                       .keyControls = {{{"Rotate Left", 3},
                                        {"Rotate Right", 4},
                                        {"Thrust", 5},
                                        {"Fire", 6},
                                        {"Hyperspace", 7},
                                        {"Start 1 Player", 1},
                                        {"Start 2 Player", 2},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CAsteroids::Describe() { return kDescription; }

CAsteroids::CAsteroids() : CMachine(kDescription) {}

void CAsteroids::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x2007] = 0;
    memory[0x3000] = 0;
    memory[0x3200] = 0;
    memory[0x2002] = 0;
    m_ramPage = 0;
}
