#include "drivers/red_baron.h"

#include "drivers/machine_texts.h"

namespace {

const RomImage kRomList[] = {
    {"037587.01", 0x5000, 4096},
    {"037587.01", 0x4800, 4096},
    {"037000.01E", 0x5000, 2048},
    {"036998.01E", 0x6000, 2048},
    {"036997.01E", 0x6800, 2048},
    {"036996.01E", 0x7000, 2048},
    {"036995.01E", 0x7800, 2048},
    {"037006.01E", 0x3000, 2048},
    {"037007.01E", 0x3800, 2048},
    {"036995.01E", 0xF800, 2048},
    {nullptr, 0, 0},
};

const SampleSlot kSamples[] = {{0, 340}, {1, 341}, {2, 339}, {3, 338}, {4, 347}, {5, 279}};

// Memory map: the read and write handlers are added here, in table order.
const MemoryReadHandler kReadTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MachineDescription kDescription = {
    .name = "Red Baron",
    .maker = "Atari",
    .year = "1981",
    .gameInfo = kRedBaronGameInfo,
    .switchInfo = kRedBaronSwitchInfo,
    .romList = kRomList,
    .machineAspect = 4.0f / 3.0f,
    .displayDefaults = {0.95f, 0.95f, 0, 0, 2},
    .backdropEnabledDefault = 0,
    .ramSize = 1024,
    .config = {.recordSize = 304, .tailOffset = 12, .switchCount = 2, .keyOffset = 2, .keyCount = 7},
    .defaultSwitches = {0xFD, 0xEF, 0},
    .defaultKeys = {0x33, 0x31, 0x26, 0x28, 0x25, 0x27, 0x11, 0},
    .standardPalette = BlueRampPalette(),
    .samples = kSamples,
    .sampleCount = static_cast<int>(std::size(kSamples)),
    .readTable = kReadTable,
    .writeTable = kWriteTable,
    .run = {.sliceCycles = 8000,
            .interrupt = InterruptKind::Nmi,
            .clockAddress = 0x0800,
            .clockInvertMask = 0x80,
            .clockSetMask = 0x6C,
            .selfTestOn = {0x0800, 0x20, 0x10},
            .selfTestOff = {0x0800, 0x10, 0x20},
            .hasSelfTestInput = true,
            .selfTestAtRunStart = false,
            .frameSkipExtra = 0,
            .redrawOnGeometry = true,
            .restoreHoldsReset = false,
            .analogVectors = true,
            .screenWidth = 580,
            .screenHeight = 400},
    .settingsDialog = {.title = "Red Baron Settings",
                       .bankCount = 2,
                       .banks = {{{"Dipswitch 1", 0, false}, {"Dipswitch 2", 1, false}}},
                       .keyControlCount = 7,
                       .keyControls = {{{"Up", 2},
                                        {"Down", 3},
                                        {"Left", 4},
                                        {"Right", 5},
                                        {"Fire", 6},
                                        {"Start", 1},
                                        {"Coin", 0}}}},
};

}  // namespace

const MachineDescription& CRedBaron::Describe() { return kDescription; }

CRedBaron::CRedBaron() : CMachine(kDescription) {}

void CRedBaron::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[0x0800] = 0;
}

void CRedBaron::OnInit() {
    m_stickX = 127;
    m_stickY = 127;
    m_stickSelect = 0;
}
