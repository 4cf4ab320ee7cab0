// The main frame's demo, fast-forward and rewind commands: File > Record
// Demo, File > Play Demo..., and Emulator > Fast Forward and Emulator >
// Rewind with their held keys.
//
// Record Demo starts recording the running machine from a cold start into
// the next free "Demos/" + machine name + "%04d.lfd" of the program
// directory; choosing it again (its checked text, "Stop Recording Demo")
// stops. Play Demo... plays a chosen demo from a cold start of the loaded
// machine, starting it when it is not running; a demo of another machine or
// ROM set is refused with its message. Fast-forward runs the machine as fast
// as the host allows, without sound, while its key is held or while the
// menu item is checked. Rewind runs the game backwards (machine/rewind.cpp)
// the same way: while its key is held or its item checked.
#include <QFileDialog>

#include <cstdio>
#include <memory>
#include <string>

#include "app/frame_menus.h"
#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "core/program_dir.h"
#include "machine/demo_file.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "sound/sample_player.h"

namespace app {
namespace {

constexpr const char* kDemoDirectory = "Demos";

// The first free demo file name of the machine, or "" when all are taken.
std::string NextDemoPath(const std::string& machineName) {
    const std::string directory = core::ResolvePath(kDemoDirectory);
    core::MakeDirectories(directory);
    for (int i = 0; i <= 9999; ++i) {
        char name[300];
        std::snprintf(name, sizeof name, "%s%04d.lfd", machineName.c_str(), i);
        const std::string candidate = core::JoinPath(directory, name);
        if (std::FILE* f = std::fopen(candidate.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        return candidate;
    }
    return {};
}

}  // namespace

void CMainFrame::CmdRecordDemo() {
    if (!m_machine || !m_thread) return;
    if (m_machine->Demo() == DemoActivity::Recording) {
        m_machine->RequestDemoStop();
        m_menus->Check(cmd::kRecordDemo, false);
        return;
    }
    const std::string path = NextDemoPath(m_machine->m_name);
    auto writer = std::make_unique<machine::CDemoWriter>();
    if (path.empty() || !writer->Create(path)) {
        platform::ShowWarning("Can't create demo file " + (path.empty() ? std::string(kDemoDirectory) : path));
        return;
    }
    m_machine->RequestDemoRecording(std::move(writer));
    m_menus->Check(cmd::kRecordDemo, true);
}

QString CMainFrame::ChooseDemoFile() {
    const std::string directory = core::ResolvePath(kDemoDirectory);
    core::MakeDirectories(directory);
    return QFileDialog::getOpenFileName(this, QStringLiteral("Play Demo"), QString::fromStdString(directory),
                                        QStringLiteral("Lumenfold demos (*.lfd);;All files (*)"));
}

void CMainFrame::CmdPlayDemo() {
    if (!m_machine) return;
    m_holdFocusPause = true;
    const QString chosen = ChooseDemoFile();
    m_holdFocusPause = false;
    if (chosen.isEmpty()) return;
    auto reader = std::make_unique<machine::CDemoReader>();
    std::string error;
    if (!reader->Load(chosen.toStdString(), error) || !m_machine->DemoFits(reader->Header(), error)) {
        platform::ShowWarning(error);
        return;
    }
    m_machine->RequestDemoPlayback(std::move(reader));
    m_menus->Check(cmd::kRecordDemo, false);
    if (!m_thread) StartEmulation();
}

// A recording also ends by itself (a reset, a restored game, a stop).
void CMainFrame::UpdateDemoMenu() {
    if (m_machine && m_machine->DemoRequestPending()) return;
    m_menus->Check(cmd::kRecordDemo, m_machine && m_machine->Demo() == DemoActivity::Recording);
}

// ---- fast-forward and rewind ---------------------------------------------------------

CMainFrame::HeldCommand* CMainFrame::HeldCommandOfKey(int key) {
    for (HeldCommand* held : {&m_fastForward, &m_rewind}) {
        if (held->key == key) return held;
    }
    return nullptr;
}

void CMainFrame::ChooseHeldCommand(int command) {
    for (HeldCommand* held : {&m_fastForward, &m_rewind}) {
        if (held->command == command) held->chosen = !held->chosen;
    }
    ApplyHeldCommands();
}

void CMainFrame::HoldCommandKey(HeldCommand& held, bool down) {
    held.held = down;
    ApplyHeldCommands();
}

void CMainFrame::ReleaseHeldKeys() {
    m_fastForward.held = false;
    m_rewind.held = false;
    ApplyHeldCommands();
}

void CMainFrame::EndHeldCommands() {
    m_fastForward = HeldCommand{cmd::kFastForward, kFastForwardKey};
    m_rewind = HeldCommand{cmd::kRewind, kRewindKey};
    ApplyHeldCommands();
}

void CMainFrame::ApplyHeldCommands() {
    const bool running = m_machine && m_thread;
    const bool fastForward = running && (m_fastForward.held || m_fastForward.chosen);
    const bool rewind = running && (m_rewind.held || m_rewind.chosen);
    if (m_machine) {
        m_machine->m_fastForward = fastForward ? 1 : 0;
        m_machine->m_rewind = rewind ? 1 : 0;
    }
    sound::g_samplePlayer.SetMuted(fastForward);
    m_menus->Check(cmd::kFastForward, fastForward);
    m_menus->Check(cmd::kRewind, rewind);
}

}  // namespace app
