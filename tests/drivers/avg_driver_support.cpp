/*
 * Lets a test drive a machine with an AvgInterpreter display, either one bus access at a time or
 * through whole frames. SetUp creates and initialises the machine in a temporary program
 * directory. For single accesses, StartProbe must first copy a small 6502 program into its memory;
 * Read, Write and the other commands then pass through Command and a mailbox there. For whole
 * frames, the machine's own Run loop goes on until an observer clears m_running. Display and panel
 * are optional, belong to the fixture and are detached before the machine is destroyed; the sample
 * player is shared by the whole process.
 */
#include "avg_driver_support.h"
#include "probe_mailbox.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "core/app_settings.h"
#include "core/cpu6502.h"
#include "core/program_dir.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "resources/resources.h"

namespace avg_test {

namespace {

// The one sample player of the process plays on a headless device: the
// mixer runs only when a test pulls frames, so a sound stays playing until
// DrainSounds lets it end. Other driver tests in this program may have given
// the player its device already; that one is used then, and the device is
// always looked up afresh, since a later fixture may replace it.
platform::CHeadlessAudioDevice* CurrentDevice() {
    // Null both when the player has no device and when its device is of another kind.
    return dynamic_cast<platform::CHeadlessAudioDevice*>(sound::g_samplePlayer.Device());
}

// Replaces the device only if it is not a headless one, so later fixtures keep using the same one.
// DrainSounds relies on this, as it uses CurrentDevice() without a null check.
void PrepareSamplePlayer() {
    sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
    if (!CurrentDevice()) sound::g_samplePlayer.Create(std::make_unique<platform::CHeadlessAudioDevice>());
    sound::g_samplePlayer.LoadResourceSample(sound::kSlotCoinCounter, sound::kWaveCoinCounter);
}

// A file that cannot be opened yields an empty vector, which StartProbe reports.
std::vector<uint8_t> ReadProbeImage() {
    std::ifstream file(LUMENFOLD_AVG_PROBE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

constexpr int kProbeSliceCycles = 2000;
constexpr int kProbeMaxSlices = 200;
const driver_test::ProbeMailbox kMailbox{kProbeCommand, kProbeSliceCycles, kProbeMaxSlices};

}  // namespace

void AvgDriverTest::SetUp() {
    std::random_device random;
    // The process id and a random number keep test programs that run at the same time out of each
    // other's directories.
    m_home = std::filesystem::temp_directory_path() /
             ("lumenfold-avg-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_home);
    core::SetProgramDirectory(m_home.string());
    core::g_appSettings.SetDefaults();
    const std::string roms = std::string(LUMENFOLD_DEMO_ROMS) + "/";
    core::CopyToField(core::g_appSettings.romPath, roms.c_str());
    core::g_appSettings.speedRegulation = 0;
    platform::g_inputState.Reset();
    platform::ClearLiveKeys();
    // Alerts are collected from here on. This has to come before Init, so that the last check of
    // SetUp sees whatever loading the ROM set reported.
    m_scope = std::make_unique<platform::ScopedAlertSink>(m_alerts);

    PrepareSamplePlayer();
    Player().StopAll();
    m_machine = CreateMachine(m_index);
    ASSERT_NE(m_machine, nullptr);
    ASSERT_EQ(m_machine->Init(), 1) << "the demo ROM set in " << roms;
    ASSERT_TRUE(m_alerts.Texts().empty());
}

void AvgDriverTest::TearDown() {
    Player().StopAll();
    // TearDown also runs after a failed assertion in SetUp, when there may be no machine.
    if (m_machine) {
        // The machine holds plain pointers to objects owned by the fixture. They are cleared
        // before DestroyMachine so that it cannot touch them, but only if they still point to the
        // fixture's own objects.
        if (m_display && m_machine->m_display == m_display.get()) m_machine->m_display = nullptr;
        if (m_panel && m_machine->m_controlPanel == m_panel.get()) {
            m_machine->m_controlPanel = nullptr;
            m_machine->m_panelDC = nullptr;
        }
        DestroyMachine(m_index, m_machine);
    }
    m_display.reset();
    m_panel.reset();
    m_panelSurface.reset();
    platform::g_inputState.Reset();
    platform::ClearLiveKeys();
    m_scope.reset();
    // The error code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_home, ec);
}

std::string AvgDriverTest::DemoRomPath(const char* file) const {
    return std::string(LUMENFOLD_DEMO_ROMS) + "/" + file;
}

void AvgDriverTest::StartProbe() {
    const std::vector<uint8_t> image = ReadProbeImage();
    ASSERT_FALSE(image.empty()) << "the probe image " << LUMENFOLD_AVG_PROBE;
    std::copy(image.begin(), image.end(), Memory() + kProbeStart);
    // Zero means no command is waiting, so the probe idles until Command posts one.
    Memory()[kProbeCommand] = 0;
    Cpu6502Context& cpu = Cpu6502::Context();
    cpu.pc = kProbeStart;
    // Masks IRQs, which would otherwise take the CPU out of the probe's loop.
    cpu.p |= Cpu6502::kFlagI;
}

void AvgDriverTest::Command(uint8_t command, uint16_t address, uint8_t value) {
    driver_test::RunProbeCommand(*m_machine, kMailbox, command, address, value);
}

uint8_t AvgDriverTest::Read(uint16_t address) {
    Command(1, address, 0);
    return Memory()[kMailbox.Result()];
}

void AvgDriverTest::Write(uint16_t address, uint8_t value) { Command(2, address, value); }

// Each byte is a command of its own, so CPU time passes between the writes.
void AvgDriverTest::WriteAll(uint16_t address, const std::vector<uint8_t>& values) {
    for (size_t i = 0; i < values.size(); ++i) Write(static_cast<uint16_t>(address + i), values[i]);
}

// Performs the reads inside one command, without the mailbox traffic that two Read calls would put
// between them. The count travels in the value byte, so it must stay below 256.
std::pair<uint8_t, uint8_t> AvgDriverTest::ReadBackToBack(uint16_t address, int times) {
    Command(3, address, static_cast<uint8_t>(times));
    return {Memory()[kMailbox.Result()], Memory()[kMailbox.Result() + 1]};
}

void AvgDriverTest::Idle(int blocks) { Command(4, 0, static_cast<uint8_t>(blocks)); }

void AvgDriverTest::PressKeySlot(int slot, bool down) { platform::SetKey(m_machine->KeyCode(slot), down); }

void AvgDriverTest::SetJoystick(int index, int x, int y, bool button1, bool button2) {
    platform::JoystickState& joy = platform::g_inputState.joy[index];
    joy.present = 1;
    joy.x = x;
    joy.y = y;
    // The direction flags are derived from the axes so that the two always agree. Both comparisons
    // are strict: an axis exactly on a threshold sets no flag.
    joy.left = x < platform::kJoystickLowThreshold;
    joy.right = x > platform::kJoystickHighThreshold;
    joy.up = y < platform::kJoystickLowThreshold;
    joy.down = y > platform::kJoystickHighThreshold;
    joy.button1 = button1;
    joy.button2 = button2;
}

void AvgDriverTest::DrainSounds() {
    // One block holds kMixBlockFrames frames with a sample for each channel. The device mixes only
    // while it is pulled, so this loop is what makes time pass for the sounds.
    std::vector<int16_t> block(sound::kMixBlockFrames * sound::kMixChannels);
    // Ten seconds of sound is longer than any of the machines' one-shot samples.
    for (int i = 0; i < 10 * sound::kMixRate / sound::kMixBlockFrames; ++i) {
        CurrentDevice()->Pull(block.data(), sound::kMixBlockFrames);
    }
}

std::vector<int> AvgDriverTest::PlayingSlots() {
    std::vector<int> slots;
    for (int slot = 0; slot < 16; ++slot) {
        if (Playing(slot)) slots.push_back(slot);
    }
    return slots;
}

void AvgDriverTest::WriteBusyProgram() {
    std::vector<uint16_t> words = {0x7000};  // SCAL: 255/256
    for (int i = 0; i < 8; ++i) {
        // The field is 13 bits in two's complement: -3000 becomes 8192 - 3000 = 5192, or 0x1448,
        // and with 0xE000 the word is 0xF448. The positive stroke is 0xEBB8. Strokes alternate, so
        // after eight of them the beam is back where it began.
        const uint16_t dx = (i % 2 == 0) ? 3000 : static_cast<uint16_t>(-3000 & 0x1FFF);
        words.push_back(0x0000);              // VCTR dy = 0
        words.push_back(static_cast<uint16_t>(0xE000 | dx));  // intensity field 7
    }
    words.push_back(0x2000);  // HALT
    for (size_t i = 0; i < words.size(); ++i) {
        // Low byte first. The 18 words, one SCAL, eight pairs and the HALT, fill 0x2000 to 0x2023.
        Memory()[0x2000 + 2 * i] = static_cast<uint8_t>(words[i]);
        Memory()[0x2001 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
    }
}

display::AvgInterpreter& AvgDriverTest::AttachDisplay() {
    m_display = std::make_unique<display::AvgInterpreter>();
    // The interpreter works on the machine's own memory, so a list written by the program or by
    // WriteBusyProgram is what it draws.
    m_display->Create(Memory(), nullptr, display::WindowRect{0, 0, 58, 40}, 580, 400);
    m_display->Layout(display::WindowRect{0, 0, 58, 40});
    m_machine->m_display = m_display.get();
    return *m_display;
}

machine::CControlPanel& AvgDriverTest::AttachPanel() {
    // The machine's name selects both the panel picture and the button layout, so the two match.
    const std::string name = GetMachineName(m_index);
    m_panelSurface = std::make_unique<platform::CWindowSurface>(16, machine::kPanelWidth, machine::kPanelPictureHeight);
    m_panel = std::make_unique<machine::CControlPanel>(machine::CControlPanel::PicturePath(name),
                                                       machine::PanelLayoutOf(name));
    m_panel->SetHeight(machine::kPanelPictureHeight);
    m_machine->m_controlPanel = m_panel.get();
    m_machine->m_panelDC = m_panelSurface.get();
    return *m_panel;
}

// The frame count alone ends the loop, so the program must keep drawing; RunFrames has a time
// limit for programs that may not.
void AvgDriverTest::RunFramesWatching(platform::CClock& clock, int frames,
                                      const std::function<void(int64_t)>& eachFrame) {
    CMachine& machine = *m_machine;
    machine.SetClock(&clock);
    machine.SetFrameObserver([&machine, frames, &eachFrame](int64_t drawn) {
        eachFrame(drawn);
        if (drawn >= frames) machine.m_running = 0;
    });
    machine.m_running = 1;
    machine.Run();
    // The observer refers to eachFrame and the clock belongs to the caller, so neither may stay
    // with the machine after the return.
    machine.SetFrameObserver(nullptr);
    machine.SetClock(nullptr);
}

// Steps through a program's sounds with two keys and returns, in ascending order, the slots heard
// at some frame. With 12 frames a sound, play is held in phases 1-3 and next in phases 7-9, so for
// the second sound these are frames 13-15 and 19-21. The gaps let the program see each key
// released before the next press.
std::vector<int> AvgDriverTest::PlayEverySound(int nextKeySlot, int playKeySlot, int sounds) {
    constexpr int kStep = 12;  // frames per sound: play held 3 frames, next held 3 frames
    bool seen[16] = {};
    const auto hold = [this](int slot, bool down) {
        PressKeySlot(slot, down);
        // The key is set in the live state as well as the input state, so both agree while the
        // machine's loop runs.
        platform::SetLiveKey(m_machine->KeyCode(slot), down);
    };
    platform::CFakeClock clock;
    RunFramesWatching(clock, sounds * kStep, [&](int64_t frame) {
        // Slots are collected on every frame because a short sound may be over before the run
        // ends.
        for (int slot : PlayingSlots()) seen[slot] = true;
        const int phase = static_cast<int>(frame % kStep);
        hold(playKeySlot, phase >= 1 && phase < 4);
        hold(nextKeySlot, phase >= 7 && phase < 10);
    });
    std::vector<int> slots;
    for (int slot = 0; slot < 16; ++slot) {
        if (seen[slot]) slots.push_back(slot);
    }
    return slots;
}

void AvgDriverTest::RunFrames(platform::CClock& clock, int frames, int maxSeconds,
                              const std::function<void(const display::CVectorDisplay&)>& lastFrame) {
    CMachine& machine = *m_machine;
    machine.SetClock(&clock);
    // The limit is counted in slices, at 250 to the second: maxSeconds of 4 allows 1000 slices.
    const int64_t maxSlices = static_cast<int64_t>(maxSeconds) * 250;
    machine.SetFrameObserver([&machine, frames, &lastFrame](int64_t drawn) {
        if (drawn < frames) return;
        // The equality makes the callback run once, on the requested frame, even if another frame
        // is drawn before the loop stops.
        if (lastFrame && drawn == frames) lastFrame(*machine.m_display);
        machine.m_running = 0;
    });
    // The loop stops itself on the frame count; a program that stopped
    // drawing ends by the time limit, checked by a periodic timer of the clock.
    const int guard = clock.StartPeriodicTimer(100, [&machine, maxSlices](int) {
        if (machine.m_totals.slices >= maxSlices) machine.m_running = 0;
    });
    machine.m_running = 1;
    machine.Run();
    // The timer belongs to the caller's clock and would go on stopping the machine in later runs
    // if it were left active.
    clock.StopPeriodicTimer(guard);
    machine.SetFrameObserver(nullptr);
    machine.SetClock(nullptr);
}

}  // namespace avg_test
