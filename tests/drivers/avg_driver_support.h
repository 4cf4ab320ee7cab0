// Fixture of the tests of the three analog vector generator drivers
// (Battlezone, Red Baron, Tempest): a fresh program directory per test, the
// machine made ready on the demo ROM set, the real sample player on a
// headless device with the program's own sounds, and the port probe
// (avg_probe/probe.s) loaded into RAM so that the tests' port accesses are
// made by the 6502 through the machine's handler tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/avg_interpreter.h"
#include "machine/control_panel.h"
#include "drivers/registry.h"
#include "platform/alert.h"
#include "platform/clock.h"
#include "sound/sample_player.h"

namespace avg_test {

constexpr int kBattlezone = 3;
constexpr int kRedBaron = 4;
constexpr int kTempest = 5;

class AvgDriverTest : public ::testing::Test {
protected:
    explicit AvgDriverTest(int index) : m_index(index) {}

    void SetUp() override;
    void TearDown() override;

    CMachine& Machine() { return *m_machine; }
    uint8_t* Memory() { return m_machine->Memory(); }

    // Hands the processor to the probe (after Init, or after a Reset).
    void StartProbe();
    // One access each, made by the probe.
    uint8_t Read(uint16_t address);
    void Write(uint16_t address, uint8_t value);
    void WriteAll(uint16_t address, const std::vector<uint8_t>& values);
    // `times` reads back to back; the first and the last value read.
    std::pair<uint8_t, uint8_t> ReadBackToBack(uint16_t address, int times);
    // Lets about 256 x `blocks` cycles pass.
    void Idle(int blocks);

    // Keys by key slot of the machine; the joysticks.
    void PressKeySlot(int slot, bool down = true);
    static void SetJoystick(int index, int x, int y, bool button1 = false, bool button2 = false);

    static sound::CSamplePlayer& Player() { return sound::g_samplePlayer; }
    static bool Playing(int slot) { return Player().IsPlaying(slot); }
    // Lets the mixer run until every sound that plays once has ended.
    static void DrainSounds();
    // Slots 0..15 that are playing.
    static std::vector<int> PlayingSlots();

    // A generator program at 0x2000 that keeps it busy for some 24,000
    // cycles: eight long vectors at full scale.
    void WriteBusyProgram();

    // A display object for the start handler, as Run would own it.
    display::AvgInterpreter& AttachDisplay();

    // The machine's control panel with its own layout, drawing into a panel
    // window of its own, as Run would make it.
    machine::CControlPanel& AttachPanel();

    // Runs the machine's own loop on this thread until `frames` frames have
    // been drawn (or the emulated time passes `maxSeconds`), on `clock`.
    // `lastFrame` sees the display right after the last frame was drawn.
    void RunFrames(platform::CClock& clock, int frames, int maxSeconds = 60,
                   const std::function<void(const display::CVectorDisplay&)>& lastFrame = nullptr);
    // The same, calling `eachFrame` with the number of every drawn frame.
    void RunFramesWatching(platform::CClock& clock, int frames,
                           const std::function<void(int64_t)>& eachFrame);

    // Plays the demo program's sound chooser through the machine's controls:
    // `next` steps to the next sound, `play` plays it, `sounds` times, and
    // gives back every driver slot seen playing meanwhile. The keys are held
    // in the key table and in the live keyboard alike.
    std::vector<int> PlayEverySound(int nextKeySlot, int playKeySlot, int sounds);

    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }
    std::string DemoRomPath(const char* file) const;

private:
    void Command(uint8_t command, uint16_t address, uint8_t value);

    int m_index;
    CMachine* m_machine = nullptr;
    std::unique_ptr<display::AvgInterpreter> m_display;
    std::unique_ptr<platform::CWindowSurface> m_panelSurface;
    std::unique_ptr<machine::CControlPanel> m_panel;
    std::filesystem::path m_home;
    platform::RecordingAlertSink m_alerts;
    std::unique_ptr<platform::ScopedAlertSink> m_scope;
};

// Where the probe's mailbox starts in page zero (see probe_mailbox.h).
constexpr uint16_t kProbeCommand = 0xF0;
// Where the probe program starts.
constexpr uint16_t kProbeStart = 0x0500;

}  // namespace avg_test
