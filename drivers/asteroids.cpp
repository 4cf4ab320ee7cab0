/*
 * Describes one game to the shared DVG board code and turns the game's latch writes into lamps,
 * RAM page exchanges, coin counter clicks and samples. The constructor hands the board a constant
 * description holding the ROM list, key defaults, run settings and address tables. A latch write
 * reaches a free function from the write table, which stores the byte in the memory image and then
 * calls the machine's method for that latch. The page and fire latches remember earlier writes so
 * that a repeated value has no second effect; they are cleared on reset and travel with the saved
 * state.
 */
#include "drivers/asteroids.h"

#include "core/app_settings.h"
#include "drivers/machine_texts.h"
#include "sound/sample_player.h"

namespace {

// The cast is unchecked, so handlers using it belong only in tables whose entries carry a
// CAsteroids in machine.
CAsteroids& Asteroids(const MemoryWriteHandler& entry) { return *static_cast<CAsteroids*>(entry.machine); }

void WriteOutputLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAsteroids& machine = Asteroids(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnOutputLatch(static_cast<uint8_t>(value));
}

// The byte is stored even while game sounds are off. Saucer depends on this: it reads the select
// byte back from memory, and OnSoundLatch does nothing with it.
void WriteSoundLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAsteroids& machine = Asteroids(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnSoundLatch(address, static_cast<uint8_t>(value));
}

// The last image is loaded twice. The copy at 0xF800 runs to 0xFFFF, where the 6502 fetches its
// NMI, reset and IRQ vectors. The entry with the null name ends the list.
const RomImage kRomList[] = {
    {"035127.02", 0x5000, 2048},
    {"035145.02", 0x6800, 2048},
    {"035144.02", 0x7000, 2048},
    {"035143.02", 0x7800, 2048},
    {"035143.02", 0xF800, 2048},
    {nullptr, 0, 0},
};

// The first number of each pair must agree with the kSlot constants below. The second numbers do
// not run in step: slot 8 has 143 and slot 9 has 142.
const SampleSlot kSamples[] = {
    {0, 134}, {1, 136}, {2, 137}, {3, 138}, {4, 135}, {5, 139},
    {6, 140}, {7, 141}, {8, 143}, {9, 142}, {10, 144},
};

// The sample slots of the sounds.
constexpr int kSlotFire = 0;
constexpr int kSlotExplosionBD = 1;
constexpr int kSlotExplosionFD = 2;
constexpr int kSlotExplosion3D = 3;
constexpr int kSlotThrust = 4;
constexpr int kSlotSaucerFire = 5;
constexpr int kSlotThumpTone4 = 6;
constexpr int kSlotThumpTone0 = 7;
constexpr int kSlotSaucer60 = 8;
constexpr int kSlotSaucer80A0 = 9;
constexpr int kSlotExtraLife = 10;

constexpr uint32_t kSaucerSelect = 0x3C02;

const MemoryReadHandler kReadTable[] = {
    {0x2000, 0x2000, &CDvgBoard::ReadAsteroidsVectorStatus, nullptr},
    {0x2003, 0x2004, &CDvgBoard::ReadAsteroidsInput, nullptr},
    {0x2400, 0x2407, &CDvgBoard::ReadAsteroidsInput, nullptr},
    {0x2800, 0x2803, &CDvgBoard::ReadSwitchPair, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// Both ends of a range are inclusive, so the 0x3C00 entry also covers the saucer select at 0x3C02.
// The kMemoryMapEnd entry must stay last.
const MemoryWriteHandler kWriteTable[] = {
    {0x3000, 0x3000, &CDvgBoard::WriteAsteroidsVectorStart, nullptr},
    {0x3200, 0x3200, &WriteOutputLatch, nullptr},
    {0x3600, 0x3600, &WriteSoundLatch, nullptr},
    {0x3A00, 0x3A00, &WriteSoundLatch, nullptr},
    {0x3C00, 0x3C05, &WriteSoundLatch, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// The number beside each key control is an index into defaultKeys: Rotate Left has 3, which is
// 'Z', and Coin has 0, which is '3'. Reordering the keys means renumbering the controls.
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

CAsteroids::CAsteroids() : CDvgBoard(kDescription) {}

void CAsteroids::OnResetLatches() {
    uint8_t* memory = Memory();
    ForgetFrameWork();
    memory[0x2007] = 0;
    memory[0x3000] = 0;
    memory[0x3200] = 0;
    memory[0x2002] = 0;
    // A cold start begins with the pages in place and every sound stopped.
    m_ramPage = 0;
    // A fire latch left at 1 would keep the first shot after a reset silent.
    m_fireLatch = 0;
    m_saucerFireLatch = 0;
}

// m_ramPage records which way round the player pages lie in memory. If it disagreed with them
// after a restore, the next output latch write would exchange them wrongly or not at all.
void CAsteroids::OnVisitState(machine::CStateArchive& state) {
    CDvgBoard::OnVisitState(state);
    state.Value(m_ramPage);
    state.Value(m_fireLatch);
    state.Value(m_saucerFireLatch);
}

// The lamp bits are active low, the others active high: 0x04 passes true for both lamps and
// selects page 1.
void CAsteroids::OnOutputLatch(uint8_t value) {
    if (core::g_appSettings.showPanel) {
        SetPanelLamp(1, (value & 0x01) == 0);  // start 2, the lower lamp
        SetPanelLamp(0, (value & 0x02) == 0);  // start 1, the upper lamp
    }
    // Exchanging is a toggle, so it may happen only when the bit changes; a second write of the
    // same page would otherwise swap the pages back.
    const uint8_t page = (value >> 2) & 1;
    if (page != m_ramPage) {
        m_ramPage = page;
        ExchangePlayerPages();
    }
    // Each set bit clicks once per write, so 0x18 clicks twice.
    for (uint8_t counterBit : {0x08, 0x10, 0x20}) {
        if (value & counterBit) ClickCoinCounter();
    }
}

void CAsteroids::OnSoundLatch(uint32_t address, uint8_t value) {
    if (!core::g_appSettings.gameSounds) return;
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    switch (address) {
        case 0x3600: Explosion(value); break;
        case 0x3A00: Thump(value); break;
        case 0x3C00: Saucer(value); break;
        case 0x3C01: SaucerFire(value); break;
        case 0x3C03:
            if (value) {
                player.Play(kSlotThrust, true, false);
            } else {
                player.Stop(kSlotThrust);
            }
            break;
        case 0x3C04: PlayerFire(value); break;
        case 0x3C05:
            if (value) player.Play(kSlotExtraLife, false, false);
            break;
        default: break;  // 0x3C02, the saucer select, is only stored
    }
}

// Only three exact bytes start a sample; they share the low six bits and differ in the top two.
// Any other value, zero included, leaves a playing explosion alone.
void CAsteroids::Explosion(uint8_t value) {
    int slot = -1;
    if (value == 0x3D) slot = kSlotExplosion3D;
    if (value == 0xBD) slot = kSlotExplosionBD;
    if (value == 0xFD) slot = kSlotExplosionFD;
    if (slot >= 0) sound::g_samplePlayer.Play(slot, false, true);
}

// Bit 4 gates the sound and the low four bits pick the tone: 0x14 plays tone 4, 0x10 plays tone 0,
// and 0x04 plays nothing.
void CAsteroids::Thump(uint8_t value) {
    if ((value & 0x10) == 0) return;
    const int tone = value & 0x0F;
    if (tone == 0) sound::g_samplePlayer.Play(kSlotThumpTone0, false, false);
    if (tone == 4) sound::g_samplePlayer.Play(kSlotThumpTone4, false, false);
}

// The select byte must be written before this latch, since it picks the slot for starting and
// stopping alike. With an unlisted select the write does nothing.
void CAsteroids::Saucer(uint8_t value) {
    const uint8_t select = Memory()[kSaucerSelect];
    int slot = -1;
    if (select == 0x60) slot = kSlotSaucer60;
    if (select == 0x80 || select == 0xA0) slot = kSlotSaucer80A0;
    if (slot < 0) return;
    if (value) {
        sound::g_samplePlayer.Play(slot, true, false);
    } else {
        sound::g_samplePlayer.Stop(slot);
    }
}

// Sounds on the change from zero to nonzero: the writes 1, 1, 0, 1 play the sample twice.
void CAsteroids::SaucerFire(uint8_t value) {
    if (!value) {
        m_saucerFireLatch = 0;
    } else if (!m_saucerFireLatch) {
        m_saucerFireLatch = 1;
        sound::g_samplePlayer.Play(kSlotSaucerFire, false, false);
    }
}

// Only bit 7 counts here, unlike SaucerFire: 0x7F is a release and rearms the latch.
void CAsteroids::PlayerFire(uint8_t value) {
    if ((value & 0x80) == 0) {
        m_fireLatch = 0;
    } else if (!m_fireLatch) {
        m_fireLatch = 1;
        sound::g_samplePlayer.Play(kSlotFire, false, true);
    }
}
