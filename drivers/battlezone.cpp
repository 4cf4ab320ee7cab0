/*
 * Implements the Battlezone ports, sound rules and screen treatment on top of the shared analog
 * vector board. The input port is rebuilt from its latch on every read, and the control switches
 * are packed from keys, joysticks, gamepad and panel. Sounds arrive by two routes, the latch at
 * 0x1840 and the chip registers from 0x1820, which share the m_soundLatch array and the sound-on
 * bit in the latch's image byte. Before the common rotation, each frame's vector list is cut to
 * the monitor's width and recoloured by height.
 */
#include "drivers/battlezone.h"

#include <algorithm>

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "display/vector_display.h"
#include "drivers/machine_texts.h"
#include "platform/input_state.h"
#include "sound/sample_player.h"

namespace {

// 036409.01 appears a second time at 0xF800, so that the 6502 finds its interrupt and reset
// vectors at the top of the address space.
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

constexpr uint32_t kInputPort = 0x0800;
// Input-port bits.
constexpr uint8_t kInputCoin = 0x01;        // 0 while a coin goes in
// 0x02 + 0x04 + 0x08 + 0x20 = 0x2E.
constexpr uint8_t kInputAlwaysSet = 0x2E;   // bits 1, 2, 3 and 5
constexpr uint8_t kInputSelfTest = 0x10;    // 0 while the self-test switch is on
constexpr uint8_t kInputHalted = 0x40;
constexpr uint32_t kSoundChip = 0x1820;
constexpr uint32_t kControlSwitches = 0x1828;
constexpr uint32_t kRandomNumber = 0x182A;
constexpr uint32_t kSoundLatch = 0x1840;

const MemoryReadHandler kReadTable[] = {
    {0x0800, 0x0800, CBattlezone::ReadInputPort, nullptr},
    {0x0A00, 0x0A00, CAvgBoard::ReadSwitchBank1, nullptr},
    {0x0C00, 0x0C00, CAvgBoard::ReadSwitchBank2, nullptr},
    {0x1818, 0x1818, CAvgBoard::ReadMathboxHigh, nullptr},
    {0x1810, 0x1810, CAvgBoard::ReadMathboxLow, nullptr},
    {0x1800, 0x1800, CAvgBoard::ReadMathboxStatus, nullptr},
    {0x1820, 0x182F, CBattlezone::ReadSoundChip, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

const MemoryWriteHandler kWriteTable[] = {
    {0x1000, 0x1000, CAvgBoard::WriteCoinCounter, nullptr},
    {0x1200, 0x1200, CAvgBoard::WriteVectorStart, nullptr},
    {0x1600, 0x1600, CAvgBoard::WriteStore, nullptr},
    {0x1820, 0x182F, CBattlezone::WriteSoundChip, nullptr},
    {0x1860, 0x187F, CAvgBoard::WriteMathboxCommand, nullptr},
    {0x1840, 0x1840, CBattlezone::WriteSoundLatch, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

// Key slots.
constexpr int kKeyCoin = 0;
// These numbers index the key codes, so they must agree with the order of defaultKeys and with the
// numbers beside the key controls in kDescription.
constexpr int kKeyStart = 1;
constexpr int kKeyLeftForward = 2;
constexpr int kKeyLeftBack = 3;
constexpr int kKeyRightForward = 4;
constexpr int kKeyRightBack = 5;
constexpr int kKeyFire = 6;

// Sound-latch bits.
constexpr uint8_t kLatchExplosion = 0x01;
// This bit only chooses the sample; without kLatchExplosion it does nothing. kLatchShellLoud
// depends on kLatchShell in the same way.
constexpr uint8_t kLatchExplosionLoud = 0x02;
constexpr uint8_t kLatchShell = 0x04;
constexpr uint8_t kLatchShellLoud = 0x08;
constexpr uint8_t kLatchEngineRev = 0x10;
constexpr uint8_t kLatchSoundOn = 0x20;
constexpr uint8_t kLatchLampDark = 0x40;
constexpr uint8_t kLatchEngine = 0x80;

// Sample slots.
constexpr int kSlotEngineFast = 0;
constexpr int kSlotEngineSlow = 1;
constexpr int kSlotShellLoud = 2;
constexpr int kSlotShellSoft = 3;
constexpr int kSlotExplosionLoud = 4;
constexpr int kSlotExplosionSoft = 5;
constexpr int kSlotLastDriver = 14;

// The edges of the Battlezone monitor's picture and the line above which
// the picture is red.
constexpr int kRightEdge = 235;
constexpr int kLeftEdge = -235;
constexpr int kRedAbove = -100;
// Added to a halved colour index, this moves it from the green half of the palette, 0 to 7, to the
// red half, 8 to 15.
constexpr uint8_t kRedHalf = 8;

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
    .run = {.sliceCycles = 6048,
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

CBattlezone::CBattlezone() : CAvgBoard(kDescription) {}

void CBattlezone::OnResetLatches() {
    uint8_t* memory = Memory();
    memory[kInputPort] = 0;
    ResetMathbox();
}

void CBattlezone::OnVisitState(machine::CStateArchive& state) {
    CAvgBoard::OnVisitState(state);
    state.Value(m_soundRegs);
    state.Value(m_soundLatch);
    state.Value(m_chipSoundsActive);
    state.Value(m_latchSoundsActive);
    state.Value(m_engineOn);
    state.Value(m_slowLoopRunning);
}

// ---- inputs ----------------------------------------------------------------------

uint32_t CBattlezone::ReadInputPort(uint32_t address, const MemoryReadHandler& entry) {
    // The downcast holds only while this handler stands in a CBattlezone's table.
    CBattlezone& board = static_cast<CBattlezone&>(Board(entry));
    // Starting from the image byte keeps bit 7, which the run settings name as the clock bit, and
    // a halt bit already set. With a latch of 0x80, no coin, self-test off and the generator
    // halted, the value grows from 0xAE to 0xBE, 0xBF and finally 0xFF.
    uint8_t value = static_cast<uint8_t>(board.Byte(address) | kInputAlwaysSet);
    value = WithBits(value, kInputSelfTest, !board.m_selfTest);
    // Coin and self-test are active low, so any one of the three coin sources clears the bit.
    value = WithBits(value, kInputCoin, !(board.KeyDown(kKeyCoin) || board.PanelCoinHeld() || platform::GamepadBackHeld()));
    // The bit is only ever set here. Once stored it stays until the next generator start clears
    // it.
    if (board.VectorGeneratorHalted()) value |= kInputHalted;
    return board.Byte(address) = value;
}

uint8_t CBattlezone::ControlSwitches() const {
    const platform::InputState& input = platform::MachineInput();
    const platform::JoystickState& joy1 = input.joy[0];
    const platform::JoystickState& joy2 = input.joy[1];
    const bool fireButton = joy1.button1 || joy1.button2 || joy2.button1 || joy2.button2;
    // A gamepad in the first place drives both treads, each with its own
    // stick: the left stick the left tread, the right stick the right one.
    const bool pad = joy1.gamepad != 0;
    // Without a gamepad the first joystick drives the right tread and the second the left. With
    // one, the first joystick's up and down move to the left tread, and the right stick takes over
    // the right tread through the two thresholds, low values meaning forward.
    const bool rightBack = pad ? joy1.rightY > platform::kJoystickHighThreshold : joy1.down != 0;
    const bool rightForward = pad ? joy1.rightY < platform::kJoystickLowThreshold : joy1.up != 0;
    const bool leftBack = joy2.down != 0 || (pad && joy1.down != 0);
    const bool leftForward = joy2.up != 0 || (pad && joy1.up != 0);
    // The order of this array is the bit order the program reads, from right back in bit 0 to
    // start in bit 5. Left forward together with fire gives 0x08 + 0x10 = 0x18.
    const bool controls[6] = {
        KeyDown(kKeyRightBack) || rightBack,
        KeyDown(kKeyRightForward) || rightForward,
        KeyDown(kKeyLeftBack) || leftBack,
        KeyDown(kKeyLeftForward) || leftForward,
        KeyDown(kKeyFire) || fireButton,
        KeyDown(kKeyStart) || PanelButtonHeld(0) || platform::GamepadStartHeld(),
    };
    uint8_t value = 0;
    for (int bit = 0; bit < 6; ++bit) {
        if (controls[bit]) value |= static_cast<uint8_t>(1 << bit);
    }
    return value;
}

uint32_t CBattlezone::ReadSoundChip(uint32_t address, const MemoryReadHandler& entry) {
    CBattlezone& board = static_cast<CBattlezone&>(Board(entry));
    switch (address) {
        case kControlSwitches: return board.Byte(address) = board.ControlSwitches();
        case kRandomNumber: return board.Byte(address) = core::RandomByte();
        default: return 0;  // the image byte stays as it was
    }
}

// ---- sounds ------------------------------------------------------------------------

void CBattlezone::WriteSoundLatch(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CBattlezone& board = static_cast<CBattlezone&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.SoundLatch(static_cast<uint8_t>(value));
}

void CBattlezone::SoundLatch(uint8_t v) {
    // The lamp is handled before the sound-on test, so it follows the latch even while sound is
    // off.
    SetPanelLamp(0, (v & kLatchLampDark) == 0);
    if ((v & kLatchSoundOn) == 0) {
        // The flag limits the stop to the first write with the sound-on bit clear; later ones
        // would only repeat it.
        if (m_latchSoundsActive) {
            m_latchSoundsActive = 0;
            StopSlots(0, kSlotLastDriver);
        }
        return;
    }
    // Set before the settings check, so that loops already running are still stopped later if game
    // sounds are switched off in between.
    m_latchSoundsActive = 1;
    if (!core::g_appSettings.gameSounds) return;

    if (v & kLatchExplosion) {
        if (v & kLatchExplosionLoud) {
            // The latch makes the explosion sound once for as long as the bit is held. Loud and
            // soft have separate latches, so 0x23 followed by 0x21 requests both.
            if (!m_soundLatch[kSlotExplosionLoud]) {
                m_soundLatch[kSlotExplosionLoud] = 1;
                // Slot 14, the sound of pattern h, takes precedence: while it plays, the loud
                // explosion is skipped, though its latch is set all the same.
                if (!sound::g_samplePlayer.IsPlaying(14)) PlayRestarting(kSlotExplosionLoud);
                // latch[9] is not cleared here, so pattern g does not start the sample again until
                // register 7 has left its range.
                sound::g_samplePlayer.Stop(9);
            }
        } else if (!m_soundLatch[kSlotExplosionSoft]) {
            m_soundLatch[kSlotExplosionSoft] = 1;
            PlayRestarting(kSlotExplosionSoft);
            sound::g_samplePlayer.Stop(9);
        }
    } else {
        // Dropping the explosion bit arms both explosions again.
        m_soundLatch[kSlotExplosionLoud] = 0;
        m_soundLatch[kSlotExplosionSoft] = 0;
    }

    // There is no latch here, so every write with the shell bit set restarts the sample: 0x24
    // plays the soft one, 0x2C the loud one.
    if (v & kLatchShell) PlayRestarting((v & kLatchShellLoud) ? kSlotShellLoud : kSlotShellSoft);

    if (v & kLatchEngine) {
        m_engineOn = 1;
        // The loops change over only when the rev bit disagrees with m_slowLoopRunning. After
        // 0xA0, a write of 0xB0 starts slot 0 and stops slot 1; a second 0xB0 changes nothing.
        if ((v & kLatchEngineRev) && m_slowLoopRunning) {
            PlayLooping(kSlotEngineFast);
            sound::g_samplePlayer.Stop(kSlotEngineSlow);
            m_slowLoopRunning = 0;
        } else if (!(v & kLatchEngineRev) && !m_slowLoopRunning) {
            PlayLooping(kSlotEngineSlow);
            sound::g_samplePlayer.Stop(kSlotEngineFast);
            m_slowLoopRunning = 1;
        }
    } else if (m_engineOn) {
        sound::g_samplePlayer.Stop(kSlotEngineSlow);
        sound::g_samplePlayer.Stop(kSlotEngineFast);
        m_engineOn = 0;
    }
}

void CBattlezone::WriteSoundChip(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    CBattlezone& board = static_cast<CBattlezone&>(Board(entry));
    board.Byte(address) = static_cast<uint8_t>(value);
    board.SoundChip(address, static_cast<uint8_t>(value));
}

void CBattlezone::SoundChip(uint32_t address, uint8_t v) {
    // The sound-on bit comes from the image byte that WriteSoundLatch stored, so that store must
    // not be dropped. While the bit is clear, register writes are not recorded either.
    if ((Byte(kSoundLatch) & kLatchSoundOn) == 0) {
        if (m_chipSoundsActive) {
            m_chipSoundsActive = 0;
            StopSlots(0, kSlotLastDriver);
        }
        return;
    }
    m_chipSoundsActive = 1;
    if (!core::g_appSettings.gameSounds) return;
    // The unsigned difference admits 0x1820 to 0x1827 only. Higher addresses leave the copies
    // alone, but a nonzero value there still runs the pattern test below.
    if (address - kSoundChip < 8) m_soundRegs[address - kSoundChip] = v;
    // A zero is recorded but tests nothing, so a loop whose pattern it breaks runs on until the
    // next nonzero write.
    if (v == 0) return;
    PlayChipPatterns();
}

// The register patterns a to h of the game's sound routines.
void CBattlezone::PlayChipPatterns() {
    // The array m_soundLatch is indexed by sample slot and shared with SoundLatch, which uses
    // entries 4 and 5. A new pattern needs an entry that no other rule uses.
    const uint8_t* p = m_soundRegs;
    int* latch = m_soundLatch;
    // Pattern a sounds once and stays blocked until pattern b arms it again: 0x40 in register 2
    // plays slot 10, and only after 0x23 has been seen can it play another time.
    if (p[2] == 0x40 && p[3] == 0xA3 && !latch[10]) {  // a
        PlayOnce(10);
        latch[10] = 1;
    }
    if (p[2] == 0x23 && p[3] == 0xA3) {  // b
        PlayOnce(8);
        latch[10] = 0;
    }
    // Armed again by pattern f, which clears latch[12] when its loop starts.
    if (p[0] == 0x2C && p[1] == 0xA3 && !latch[12]) {  // c
        PlayOnce(12);
        latch[12] = 1;
    }
    // Moving between 0xC0 and 0xC1 does not interrupt the loop; any other value in either register
    // ends it at the next test.
    if (p[0] == 0x10 && (p[1] == 0xC0 || p[1] == 0xC1)) {  // d
        if (!latch[7]) {
            PlayLooping(7);
            latch[7] = 1;
        }
    } else if (latch[7]) {
        sound::g_samplePlayer.Stop(7);
        latch[7] = 0;
    }
    // Without a latch, every nonzero write to any chip address restarts slot 6 while these two
    // registers hold their values.
    if (p[0] == 0xC0 && p[1] == 0xAB) PlayRestarting(6);  // e
    if (p[1] == 0xA1) {  // f
        if (!latch[11]) {
            PlayLooping(11);
            latch[11] = 1;
            latch[12] = 0;
        }
    } else if (latch[11]) {
        sound::g_samplePlayer.Stop(11);
        latch[11] = 0;
    }
    // Only the high four bits count, so 0xA1 and 0xAF both keep the pattern active. The sample is
    // not looped, but it is cut off when the register leaves the range.
    if ((p[7] & 0xF0) == 0xA0) {  // g
        if (!latch[9]) {
            PlayOnce(9);
            latch[9] = 1;
        }
    } else if (latch[9]) {
        sound::g_samplePlayer.Stop(9);
        latch[9] = 0;
    }
    // All eight registers must match. The two zeros have to be in place already when a nonzero
    // write runs the test, because a zero write never gets here.
    static constexpr uint8_t kPatternH[8] = {0xA2, 0xA7, 0x51, 0xA7, 0xFF, 0x00, 0xFE, 0x00};
    if (std::equal(p, p + 8, kPatternH)) PlayOnce(14);  // h
}

// ---- the picture -----------------------------------------------------------------------

namespace {

// The y of the line (x0, y0)-(x1, y1) where it crosses the right edge, and
// where it crosses the left edge: single precision, truncated toward zero.
int32_t CrossingRight(const display::DisplayVector& v) {
    // Needs x0 and x1 to differ. The caller ensures it by asking only when exactly one end lies
    // beyond the edge. For (200, 0)-(270, 70) the slope is 1 and the crossing is 1 * (235 - 200) +
    // 0 = 35.
    const float slope = static_cast<float>(v.y1 - v.y0) / static_cast<float>(v.x1 - v.x0);
    return static_cast<int32_t>(slope * static_cast<float>(kRightEdge - v.x0) + static_cast<float>(v.y0));
}

int32_t CrossingLeft(const display::DisplayVector& v) {
    const float slope = static_cast<float>(v.y1 - v.y0) / static_cast<float>(v.x1 - v.x0);
    // Measured back from the first point: for (-270, 0)-(-200, 70) this is 0 - 1 * (-270 + 235) =
    // 35.
    return static_cast<int32_t>(static_cast<float>(v.y0) - slope * static_cast<float>(v.x0 - kLeftEdge));
}

}  // namespace

// Changes the list in place and may run only once per list, since a second pass would halve the
// colours again, for example 14 to 7 to 3. A null list is accepted; otherwise the walk needs an
// entry with isEnd set.
void CBattlezone::NarrowAndColour(display::DisplayVector* list) {
    for (display::DisplayVector* v = list; v && !v->isEnd; ++v) {
        bool hidden = false;
        if (v->x0 > kRightEdge && v->x1 > kRightEdge) {
            hidden = true;
        } else if (v->x0 > kRightEdge) {
            // The crossing has to be computed before x0 is overwritten, because it uses the old x0
            // for the slope. The other three cuts depend on the same order.
            v->y0 = CrossingRight(*v);
            v->x0 = kRightEdge;
        } else if (v->x1 > kRightEdge) {
            v->y1 = CrossingRight(*v);
            v->x1 = kRightEdge;
        }
        // The left edge sees what the right edge left.
        if (!hidden) {
            // A line that spans the whole picture is cut at both ends; this second cut uses the
            // already shortened line.
            if (v->x0 < kLeftEdge && v->x1 < kLeftEdge) {
                hidden = true;
            } else if (v->x0 < kLeftEdge) {
                v->y0 = CrossingLeft(*v);
                v->x0 = kLeftEdge;
            } else if (v->x1 < kLeftEdge) {
                v->y1 = CrossingLeft(*v);
                v->x1 = kLeftEdge;
            }
        }
        if (hidden) {
            // The vector stays in the list, so its length is unchanged, and is drawn with colour
            // 0, which is black.
            v->value = 0;
        } else {
            // Both ends must be above the line, so a vector that crosses it stays green
            // throughout.
            const bool upper = v->y0 < kRedAbove && v->y1 < kRedAbove;
            // Fifteen levels share seven shades: 15 becomes 7 below the line and 7 + 8 = 15 above
            // it.
            v->value = static_cast<uint8_t>(v->value / 2 + (upper ? kRedHalf : 0));
        }
    }
}

void CBattlezone::TrippyRotate() {
    // This must come before the rotation, because the edges and the red line are fixed in
    // unrotated picture coordinates.
    if (m_display) NarrowAndColour(m_display->CurrentList());
    CAvgBoard::TrippyRotate();
}
