/*
 * Connects the 6502's bus accesses to the board's ports, sounds and lamps. An access that matches
 * a table row reaches a small handler, which casts the row's machine back to the driver, keeps the
 * memory image up to date and passes the value to an On... method. Audio register writes are
 * collected in m_pokey, and each write compares the eight copies with fixed patterns: some play a
 * sample once, others start or stop a loop. The loop flags remember what was started, so they have
 * to change together with the player calls.
 */
#include "drivers/asteroids_deluxe.h"

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "drivers/machine_texts.h"
#include "sound/sample_player.h"

namespace {

// The cast is unchecked, so these handlers may stand only in the tables of a CAsteroidsDeluxe. The
// overload for write entries follows the same rule.
CAsteroidsDeluxe& Deluxe(const MemoryReadHandler& entry) { return *static_cast<CAsteroidsDeluxe*>(entry.machine); }
CAsteroidsDeluxe& Deluxe(const MemoryWriteHandler& entry) { return *static_cast<CAsteroidsDeluxe*>(entry.machine); }

// The bank goes into the image byte at 0x2C08, which is also the byte OnPokeyRead returns for its
// whole range. A later read of 0x2C05, for example, sees this value until a random byte replaces
// it.
uint32_t ReadSwitchBank2(uint32_t address, const MemoryReadHandler& entry) {
    CAsteroidsDeluxe& machine = Deluxe(entry);
    machine.Memory()[address] = machine.SwitchBank(1);
    return machine.Memory()[address];
}

uint32_t ReadPokey(uint32_t address, const MemoryReadHandler& entry) { return Deluxe(entry).OnPokeyRead(address); }

// Unlike the other write handlers this one does not store the byte itself; OnPokeyWrite does that
// after the sounds are matched.
void WritePokey(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    Deluxe(entry).OnPokeyWrite(address, static_cast<uint8_t>(value));
}

// Serves both 0x3600 and 0x3C03, so the address must be passed on for the method to tell an
// explosion from thrust.
void WriteExplosionOrThrust(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAsteroidsDeluxe& machine = Deluxe(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnExplosionOrThrust(address, static_cast<uint8_t>(value));
}

void WriteLamp(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAsteroidsDeluxe& machine = Deluxe(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnLamp(address, static_cast<uint8_t>(value));
}

void WriteRamPage(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CAsteroidsDeluxe& machine = Deluxe(entry);
    machine.Memory()[address] = static_cast<uint8_t>(value);
    machine.OnRamPage(static_cast<uint8_t>(value));
}

// No earlier value is compared, so two writes of 0x80 in a row ask for two clicks.
void WriteCoinCounter(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    Deluxe(entry).Memory()[address] = static_cast<uint8_t>(value);
    if (value & 0x80) CDvgBoard::ClickCoinCounter();
}

// The last program ROM is loaded twice. The copy at 0xF800 fills the space up to 0xFFFF, where the
// 6502 fetches its NMI, reset and IRQ vectors. The null row ends the list.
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

// Slots 0 to 15 each belong to one rule below: nine to one-shot patterns, three to register loops
// and four to the explosion and thrust latches. Renumbering a slot means changing its rule too.
const SampleSlot kSamples[] = {{0, 174}, {1, 166}, {2, 136}, {3, 137}, {4, 138}, {5, 135}, {6, 164}, {7, 165}, {8, 168}, {9, 169}, {10, 172}, {11, 171}, {12, 173}, {13, 163}, {14, 170}, {15, 175}};

// 0x2C08 stands before the POKEY range so that it reaches switch bank 2.
const MemoryReadHandler kReadTable[] = {
    {0x2000, 0x2000, &CDvgBoard::ReadAsteroidsVectorStatus, nullptr},
    {0x2003, 0x2004, &CDvgBoard::ReadAsteroidsInput, nullptr},
    {0x2400, 0x2407, &CDvgBoard::ReadAsteroidsInput, nullptr},
    {0x2800, 0x2803, &CDvgBoard::ReadSwitchPair, nullptr},
    {0x2C08, 0x2C08, &ReadSwitchBank2, nullptr},
    {0x2C00, 0x2C0F, &ReadPokey, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// The audio row stops at 0x2C07, so OnPokeyWrite gets exactly eight addresses, one for each
// register copy.
const MemoryWriteHandler kWriteTable[] = {
    {0x3000, 0x3000, &CDvgBoard::WriteAsteroidsVectorStart, nullptr},
    {0x3600, 0x3600, &WriteExplosionOrThrust, nullptr},
    {0x3C03, 0x3C03, &WriteExplosionOrThrust, nullptr},
    {0x3C04, 0x3C04, &WriteRamPage, nullptr},
    {0x2C00, 0x2C07, &WritePokey, nullptr},
    {0x3C00, 0x3C01, &WriteLamp, nullptr},
    {0x3C05, 0x3C07, &WriteCoinCounter, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// The sample slots of the sounds.
constexpr int kSlotShields = 0;
constexpr int kSlotFire = 1;
// The suffix is the value at 0x3600 that plays the sample.
constexpr int kSlotExplosionBD = 2;
constexpr int kSlotExplosionFD = 3;
constexpr int kSlotExplosion3D = 4;
constexpr int kSlotThrust = 5;
constexpr int kSlotLoop10 = 10;
constexpr int kSlotLoop11 = 11;

// The POKEY register copies.
enum Register { F1, C1, F2, C2, F3, C3, F4, C4 };

// A pattern that plays a sound once: every listed register holds its value.
struct OneShotPattern {
    // With restart false, a request leaves a sample that is still playing alone; with true it
    // begins again. Only the first `count` conditions are compared, so a count that is too small
    // ignores the rest without warning.
    int slot;
    bool restart;
    int count;
    struct {
        Register reg;
        uint8_t value;
    } conditions[8];
};

// In the order they are tested; the two looping patterns (the shields on
// channel 1 and the two tones of channel 3) have their own rules.
const OneShotPattern kPatternsBeforeShields[] = {
    {13, false, 4, {{F3, 0x0A}, {C3, 0xA0}, {F4, 0x0A}, {C4, 0xA0}}},
    {6, false, 2, {{F4, 0xE0}, {C4, 0xA8}}},
    {7, false, 2, {{F4, 0xD0}, {C4, 0xA8}}},
    {kSlotFire, true, 2, {{F1, 0x04}, {C1, 0xA4}}},
};
// The pattern for slot 15 needs all eight registers, zeros included. If a zero is the last value
// to fall into place, the sound waits for the next nonzero write.
const OneShotPattern kPatternsAfterShields[] = {
    {8, false, 2, {{F4, 0x49}, {C4, 0xA4}}},
    {9, false, 2, {{F2, 0x50}, {C2, 0xA8}}},
    {15, false, 8, {{F1, 0x21}, {C1, 0x21}, {F2, 0}, {C2, 0}, {F3, 0}, {C3, 0}, {F4, 0x21}, {C4, 0xA5}}},
    {12, false, 2, {{F2, 0x0C}, {C2, 0xA4}}},
};
const OneShotPattern kPatternsAfterTones[] = {
    {14, false, 2, {{F4, 0x06}, {C4, 0xA8}}},
};

// Every pattern is tested, with no stop at the first match, so one write can start several sounds.
// A pattern also matches again on later nonzero writes to other registers: while F4 is 0xE0 and C4
// is 0xA8, a write to F1 asks for slot 6 once more.
template <size_t N>
void PlayMatching(const OneShotPattern (&patterns)[N], const std::array<uint8_t, 8>& regs) {
    for (const OneShotPattern& pattern : patterns) {
        bool match = true;
        for (int i = 0; i < pattern.count; ++i) {
            if (regs[pattern.conditions[i].reg] != pattern.conditions[i].value) match = false;
        }
        if (match) sound::g_samplePlayer.Play(pattern.slot, false, pattern.restart);
    }
}

// The number beside each key control is an index into defaultKeys: "Rotate Left" is 3 and so
// starts as 'Z'. Reordering the keys means renumbering the controls and the code that reads the
// key slots.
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

CAsteroidsDeluxe::CAsteroidsDeluxe() : CDvgBoard(kDescription) {}

void CAsteroidsDeluxe::OnResetLatches() {
    uint8_t* memory = Memory();
    ForgetFrameWork();
    memory[0x2001] = 0xFF;
    memory[0x2800] = 0xFF;
    memory[0x2802] = 0xFF;
    memory[0x2007] = 0;
    memory[0x2002] = 0;
    memory[0x2801] = 0;
    memory[0x2803] = 0;
    // This also sets bit 0 of 0x2C0F, which lets OnPokeyRead deliver random bytes from the first
    // read of 0x2C0A.
    for (uint32_t a = 0x2C00; a <= 0x2C0F; ++a) memory[a] = 0xFF;
    // A cold start begins with the pages in place, silent registers and no
    // sound looping.
    m_pokey.fill(0);
    m_ramPage = 0;
    // A flag left at 1 would make the next matching pattern look as if its loop were already
    // running, and it would not be started.
    m_loop0 = 0;
    m_loop10 = 0;
    m_loop11 = 0;
}

void CAsteroidsDeluxe::OnVisitState(machine::CStateArchive& state) {
    CDvgBoard::OnVisitState(state);
    state.Value(m_pokey);
    state.Value(m_ramPage);
    state.Value(m_loop0);
    state.Value(m_loop10);
    state.Value(m_loop11);
}

// Every address in the range returns the byte at offset 8; 0x2C0A only decides whether it is
// renewed first. With bit 0 of 0x2C0F clear, the previous byte is returned again.
uint8_t CAsteroidsDeluxe::OnPokeyRead(uint32_t address) {
    uint8_t* memory = Memory();
    const uint32_t base = address & ~0x0Fu;
    if (address == base + 0x0A && (memory[base + 0x0F] & 1)) memory[base + 8] = core::RandomByte();
    return memory[base + 8];
}

void CAsteroidsDeluxe::OnPokeyWrite(uint32_t address, uint8_t value) {
    // The copy must be updated before matching, because the write that completes a pattern is the
    // one that fires it. Writing 0x04 to 0x2C00 and then 0xA4 to 0x2C01 plays slot 1 on the second
    // write.
    m_pokey[address & 7] = value;
    MatchSoundPatterns(value != 0);
    Memory()[address] = value;
}

// The loops follow the registers on every write, so a write that ends a
// pattern ends its loop; the one-shot sounds fire only on non-zero writes.
void CAsteroidsDeluxe::MatchSoundPatterns(bool fireOneShots) {
    if (fireOneShots) PlayMatching(kPatternsBeforeShields, m_pokey);
    ShieldLoop();
    if (fireOneShots) PlayMatching(kPatternsAfterShields, m_pokey);
    Channel3Loops();
    if (fireOneShots) PlayMatching(kPatternsAfterTones, m_pokey);
}

void CAsteroidsDeluxe::ShieldLoop() {
    // Only the high four bits of F1 count, so moving from 0xF3 to 0xF8 keeps the loop running,
    // while C1 must be exactly 0xA2.
    const bool on = (m_pokey[F1] & 0xF0) == 0xF0 && m_pokey[C1] == 0xA2;
    if (on && !m_loop0) {
        m_loop0 = 1;
        sound::g_samplePlayer.Play(kSlotShields, true, false);
    } else if (!on && m_loop0) {
        m_loop0 = 0;
        sound::g_samplePlayer.Stop(kSlotShields);
    }
}

void CAsteroidsDeluxe::Channel3Loops() {
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    if (m_pokey[C3] == 0xA2) {
        // Once a tone loops, changes of F3 have no effect until C3 leaves 0xA2. This also keeps
        // the two flags from being set together.
        if (m_loop11 || m_loop10) return;
        if (m_pokey[F3] == 0x10) {
            m_loop11 = 1;
            player.Play(kSlotLoop11, true, false);
        } else if (m_pokey[F3] == 0x04) {
            m_loop10 = 1;
            player.Play(kSlotLoop10, true, false);
        }
    } else if (m_loop11) {
        m_loop11 = 0;
        player.Stop(kSlotLoop11);
    } else if (m_loop10) {
        m_loop10 = 0;
        player.Stop(kSlotLoop10);
    }
}

void CAsteroidsDeluxe::OnExplosionOrThrust(uint32_t address, uint8_t value) {
    sound::CSamplePlayer& player = sound::g_samplePlayer;
    if (address == 0x3C03) {
        if (value & 0x80) {
            // Repeated writes with bit 7 set leave the running loop alone, because restart is
            // false.
            player.Play(kSlotThrust, true, false);
        } else {
            player.Stop(kSlotThrust);
        }
        return;
    }
    // The values are compared whole, so anything else written to 0x3600, such as 0, plays nothing
    // and stops nothing.
    if (value == 0x3D) player.Play(kSlotExplosion3D, false, true);
    if (value == 0xBD) player.Play(kSlotExplosionBD, false, true);
    if (value == 0xFD) player.Play(kSlotExplosionFD, false, true);
}

void CAsteroidsDeluxe::OnLamp(uint32_t address, uint8_t value) {
    if (!core::g_appSettings.showPanel) return;
    const int lamp = address == 0x3C00 ? 0 : 1;  // upper (start 1), lower (start 2)
    SetPanelLamp(lamp, (value & 0x80) == 0);
}

void CAsteroidsDeluxe::OnRamPage(uint8_t value) {
    const uint8_t page = value & 0x80;
    // The exchange may run only when bit 7 changes. Writes of 0x80, 0x81 and 0x00 exchange on the
    // first and third; acting on the second would swap the pages back too early.
    if (page == m_ramPage) return;
    m_ramPage = page;
    ExchangePlayerPages();
}
