/*
 * Gives a test one machine of the registry and lets 6502 code on the probe ROM perform its port
 * accesses. SetUp puts settings, input, alerts and the sample player in place first, then creates
 * the machine and runs it until the probe waits for commands; from there each access goes through
 * Command, and reads fetch the answer from the emulated memory. Display, panel and surface belong
 * to the fixture and are only lent to the machine as raw pointers, so TearDown detaches them
 * before it destroys the machine.
 */
#include "dvg_driver_support.h"
#include "probe_mailbox.h"

#include <unistd.h>

#include <random>

#include "core/app_settings.h"
#include "core/cpu6502.h"
#include "core/program_dir.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "resources/resources.h"

namespace dvg_test {

namespace {

// The one sample player of the process gets a headless device once: the
// mixer runs only when a test pulls frames, so a sound stays playing until
// DrainSounds lets it end.
platform::CHeadlessAudioDevice* g_device = nullptr;

// The raw pointer is taken before the device moves into the player, because DrainSounds later
// pulls frames through it. It also serves as the "already done" mark for the following tests in
// the process.
void PrepareSamplePlayer() {
    if (g_device) return;
    auto device = std::make_unique<platform::CHeadlessAudioDevice>();
    g_device = device.get();
    sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
    sound::g_samplePlayer.Create(std::move(device));
    sound::g_samplePlayer.LoadResourceSample(sound::kSlotCoinCounter, sound::kWaveCoinCounter);
}

// A command gets at most 2000 slices of 50 cycles, about 100,000 cycles, before it counts as
// failed.
constexpr int kProbeSliceCycles = 50;
constexpr int kProbeStartCycles = 5000;
constexpr int kProbeMaxSlices = 2000;
const driver_test::ProbeMailbox kMailbox{kProbeCommand, kProbeSliceCycles, kProbeMaxSlices};

}  // namespace

void DvgDriverTest::SetUp() {
    std::random_device random;
    // Process id plus a random number keeps test processes that run side by side out of each
    // other's directories.
    m_home = std::filesystem::temp_directory_path() /
             ("lumenfold-dvg-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_home);
    core::SetProgramDirectory(m_home.string());
    core::g_appSettings.SetDefaults();
    const std::string roms = std::string(LUMENFOLD_DRIVER_TEST_ROMS) + "/" + GetMachineName(m_index) + "/";
    core::CopyToField(core::g_appSettings.romPath, roms.c_str());
    core::g_appSettings.speedRegulation = 0;
    platform::g_inputState.Reset();
    // Installed before the machine exists, so alerts raised by Init are recorded and the emptiness
    // check below can see them.
    m_scope = std::make_unique<platform::ScopedAlertSink>(m_alerts);

    PrepareSamplePlayer();
    Player().StopAll();
    m_machine = CreateMachine(m_index);
    // A fatal failure here ends SetUp and gtest skips the test body but still calls TearDown,
    // hence the null check there.
    ASSERT_NE(m_machine, nullptr);
    ASSERT_EQ(m_machine->Init(), 1) << "the probe ROM set in " << roms;
    ASSERT_TRUE(m_alerts.Texts().empty());
    // The probe clears page zero first, then waits for commands.
    ASSERT_EQ(Cpu6502::Execute(kProbeStartCycles), Cpu6502::kBudgetExhausted);
}

void DvgDriverTest::TearDown() {
    Player().StopAll();
    if (m_machine) {
        m_machine->m_display = nullptr;
        m_machine->m_controlPanel = nullptr;
        m_machine->m_panelDC = nullptr;
        DestroyMachine(m_index, m_machine);
    }
    m_display.reset();
    m_panel.reset();
    m_panelSurface.reset();
    platform::g_inputState.Reset();
    m_scope.reset();
    // With an error code the removal does not throw; a directory that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(m_home, ec);
}

void DvgDriverTest::Command(uint8_t command, uint16_t address, uint8_t value) {
    driver_test::RunProbeCommand(*m_machine, kMailbox, command, address, value);
}

uint8_t DvgDriverTest::Read(uint16_t address) {
    Command(1, address, 0);
    return Memory()[kMailbox.Result()];
}

// The count travels in the mailbox's single value byte, so it has to lie within 0 to 255.
uint8_t DvgDriverTest::ReadTimes(uint16_t address, int times) {
    Command(3, address, static_cast<uint8_t>(times));
    return Memory()[kMailbox.Result()];
}

void DvgDriverTest::Write(uint16_t address, uint8_t value) { Command(2, address, value); }

void DvgDriverTest::Fill(uint16_t address, uint8_t value) { Command(4, address, value); }

void DvgDriverTest::Increment(uint16_t address) { Command(5, address, 0); }

void DvgDriverTest::PressKeySlot(int slot, bool down) { platform::SetKey(m_machine->KeyCode(slot), down); }

// Overwrites the whole state of the first joystick, so a button left out of a call is released.
// The comparisons are strict: a position exactly on a threshold sets no direction.
void SetJoystick1(int x, int y, bool button1, bool button2) {
    platform::JoystickState& joy = platform::g_inputState.joy[0];
    joy.present = 1;
    joy.x = x;
    joy.y = y;
    joy.left = x < platform::kJoystickLowThreshold;
    joy.right = x > platform::kJoystickHighThreshold;
    joy.up = y < platform::kJoystickLowThreshold;
    joy.down = y > platform::kJoystickHighThreshold;
    joy.button1 = button1;
    joy.button2 = button2;
}

// Pulling is what advances the mixer; the samples themselves are discarded. Looping sounds are
// still playing afterwards.
void DvgDriverTest::DrainSounds() {
    std::vector<int16_t> block(sound::kMixBlockFrames * sound::kMixChannels);
    // Ten seconds of sound is longer than any of the machines' one-shot samples.
    for (int i = 0; i < 10 * sound::kMixRate / sound::kMixBlockFrames; ++i) {
        g_device->Pull(block.data(), sound::kMixBlockFrames);
    }
}

display::DvgInterpreter& DvgDriverTest::AttachDisplay() {
    m_display = std::make_unique<display::DvgInterpreter>();
    m_display->Create(Memory(), nullptr, display::WindowRect{0, 0, 64, 48}, 1024, 768);
    m_display->Layout(display::WindowRect{0, 0, 64, 48});
    m_machine->m_display = m_display.get();
    return *m_display;
}

// The panel and its surface stay owned by the fixture, so the returned reference is valid until
// TearDown or another call.
machine::CControlPanel& DvgDriverTest::AttachPanel(machine::PanelLayout layout) {
    m_panelSurface = std::make_unique<platform::CWindowSurface>(16, machine::kPanelWidth, machine::kPanelPictureHeight);
    m_panel = std::make_unique<machine::CControlPanel>(
        machine::CControlPanel::PicturePath(GetMachineName(m_index)), layout);
    m_panel->SetHeight(machine::kPanelPictureHeight);
    m_machine->m_controlPanel = m_panel.get();
    m_machine->m_panelDC = m_panelSurface.get();
    return *m_panel;
}

}  // namespace dvg_test
