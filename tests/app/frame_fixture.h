// A main frame on the offscreen platform, in a temporary program directory,
// with the bundled demo ROM set as its ROM directory, a headless audio
// device and a recording alert sink. The dialogs are replaced by scripted
// answers so that no modal loop waits for a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/frame_menus.h"
#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "qt_app.h"
#include "sound/sample_player.h"

namespace frame_testing {

namespace fs = std::filesystem;
using app::CFrameMenus;
using Which = CFrameMenus::Which;
namespace cmd = app::cmd;

// The closing slash is part of the value, since it is copied into the ROM path setting as it
// stands.
inline std::string DemoRomDirectory() { return std::string(LUMENFOLD_BINARY_DIR) + "/home/DemoRoms/"; }

// Replaces the frame's dialog hooks. A test sets the answers before it triggers a command, then
// reads the counters and recorded texts; each hook returns at once, so no nested event loop
// starts.
class CTestFrame : public app::CMainFrame {
public:
    using CMainFrame::CMainFrame;

    int machinesAnswer = -2;  // what the machines dialog returns
    int machinesDialogs = 0;
    int statsDialogs = 0;
    bool holdSeenInStats = false;
    QString textTitle, textShown;
    int textPointSize = 0;
    // Runs inside RunStatsDialog, while the frame still takes the dialog to be open, so a test can
    // probe the frame's state at that moment.
    std::function<void()> duringStats;
    QString demoAnswer;  // what the Play Demo file dialog returns (empty: Cancel)
    int demoChoices = 0;

protected:
    int RunMachinesDialog() override {
        ++machinesDialogs;
        return machinesAnswer;
    }
    void RunStatsDialog() override {
        ++statsDialogs;
        // The hold is visible as: a focus loss now does not pause.
        if (duringStats) duringStats();
    }
    QString ChooseDemoFile() override {
        ++demoChoices;
        return demoAnswer;
    }
    void RunTextDialog(const QString& title, const QString& text, int pointSize) override {
        textTitle = title;
        textShown = text;
        textPointSize = pointSize;
    }
};

class FrameTest : public ::testing::Test {
protected:
    // The settings and the input state are globals that outlive a test, so they are reset here. No
    // frame is made yet: a test can still change settings before it calls MakeFrame.
    void SetUp() override {
        testing_qt::App();
        m_dir = fs::temp_directory_path() /
                ("lumenfold-frame-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        fs::create_directories(m_dir);
        core::SetProgramDirectory(m_dir.string());
        core::g_appSettings.SetDefaults();
        // This and the lines below follow SetDefaults, which could otherwise overwrite them.
        core::CopyToField(core::g_appSettings.romPath, DemoRomDirectory().c_str());
        core::g_appSettings.showSplash = 0;
        core::g_appSettings.placement = core::WindowPlacement{};
        platform::g_inputState.Reset();
        m_alerts.SetAnswer(true);
    }
    void TearDown() override {
        // The frame goes first, while the sample player, the alert sink and its directory are
        // still there for its shutdown.
        m_frame.reset();
        sound::g_samplePlayer.ReleaseAll();
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // Without sound the device factory stays empty. The reference returned is valid until TearDown
    // or the next MakeFrame, which builds the new frame before destroying the old one.
    CTestFrame& MakeFrame(const std::string& commandLine = "", bool withSound = true) {
        app::FrameServices services;
        if (withSound) {
            services.makeAudioDevice = [] { return std::make_unique<platform::CHeadlessAudioDevice>(); };
        }
        services.commandLine = commandLine;
        m_frame = std::make_unique<CTestFrame>(std::move(services));
        m_frame->resize(640, 520);
        return *m_frame;
    }

    void ShowAndSettle() {
        m_frame->show();
        Pump();
    }

    // Several rounds, because handling one event can post others, such as a layout or paint after
    // a show.
    static void Pump(int rounds = 3) {
        for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
    }

    // Waits (pumping events) until `done` holds, at most `ms` milliseconds.
    static bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // limit of 0. The limit is checked between rounds and can be overrun by a few
        // milliseconds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool Enabled(int id, Which which = Which::Main) const { return m_frame->Menus().IsEnabled(which, id); }
    bool Checked(int id, Which which = Which::Main) const { return m_frame->Menus().IsChecked(which, id); }

    void SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 unsigned scanCode = 0, QWidget* target = nullptr) {
        QKeyEvent event(type, qtKey, modifiers, scanCode, 0, 0);
        // Delivered synchronously and straight to the target, whatever has the focus, so the
        // effects can be checked on return.
        QApplication::sendEvent(target ? target : m_frame.get(), &event);
    }

    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }

    fs::path m_dir;
    platform::RecordingAlertSink m_alerts;
    // Declared after m_alerts, which it refers to, and before m_frame: members are destroyed in
    // reverse, so the sink outlasts both.
    platform::ScopedAlertSink m_scopedAlerts{m_alerts};
    std::unique_ptr<CTestFrame> m_frame;
    // Static because GoogleTest builds a new fixture object for each test; a plain member would
    // restart at 0 and repeat the directory name.
    static inline int s_counter = 0;
};

}  // namespace frame_testing
