// Fixture of the tests of the three digital vector generator drivers: a
// fresh program directory per test, the machine made ready on the port
// probe's ROM set (probe/probe.s), the real sample player on a headless
// device with the program's own sounds, and helpers that let the probe's
// 6502 code perform port accesses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "display/dvg_interpreter.h"
#include "drivers/registry.h"
#include "machine/control_panel.h"
#include "platform/alert.h"
#include "sound/sample_player.h"

namespace dvg_test {

constexpr int kLunarLander = 0;
constexpr int kAsteroids = 1;
constexpr int kAsteroidsDeluxe = 2;

class DvgDriverTest : public ::testing::Test {
protected:
    // `index` is the registry index of the machine under test.
    explicit DvgDriverTest(int index) : m_index(index) {}

    void SetUp() override;
    void TearDown() override;

    CMachine& Machine() { return *m_machine; }
    uint8_t* Memory() { return m_machine->Memory(); }

    // The probe performs one access with the processor and reports back.
    uint8_t Read(uint16_t address);
    uint8_t ReadTimes(uint16_t address, int times);  // the last value read
    void Write(uint16_t address, uint8_t value);
    void Fill(uint16_t address, uint8_t value);       // 16 bytes from address
    void Increment(uint16_t address);                 // INC abs

    // Keys by key slot of the machine.
    void PressKeySlot(int slot, bool down = true);

    static sound::CSamplePlayer& Player() { return sound::g_samplePlayer; }
    static bool Playing(int slot) { return Player().IsPlaying(slot); }
    // Lets the mixer run until every sound that plays once has ended.
    static void DrainSounds();

    // A display object for the start handler (as Run would own it).
    display::DvgInterpreter& AttachDisplay();

    // A control panel with a surface to draw into (as Run would make them).
    machine::CControlPanel& AttachPanel(machine::PanelLayout layout);

    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }

private:
    void Command(uint8_t command, uint16_t address, uint8_t value);

    int m_index;
    CMachine* m_machine = nullptr;
    std::unique_ptr<display::DvgInterpreter> m_display;
    std::unique_ptr<machine::CControlPanel> m_panel;
    std::unique_ptr<platform::CWindowSurface> m_panelSurface;
    std::filesystem::path m_home;
    platform::RecordingAlertSink m_alerts;
    std::unique_ptr<platform::ScopedAlertSink> m_scope;
};

// Joystick 1 at a position (0..255), with its digital directions as the
// joystick source derives them, and its buttons.
void SetJoystick1(int x, int y, bool button1 = false, bool button2 = false);

// Where the probe's mailbox starts in page zero (see probe_mailbox.h).
constexpr uint16_t kProbeCommand = 0x00;

}  // namespace dvg_test
