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

// ---- fast-forward ------------------------------------------------------------------

void CMainFrame::CmdFastForward() {
    m_fastForwardChosen = !m_fastForwardChosen;
    ApplyFastForward();
}

void CMainFrame::HoldFastForward(bool held) {
    m_fastForwardHeld = held;
    ApplyFastForward();
}

void CMainFrame::ApplyFastForward() {
    const bool on = (m_fastForwardHeld || m_fastForwardChosen) && m_machine && m_thread;
    if (m_machine) m_machine->m_fastForward = on ? 1 : 0;
    sound::g_samplePlayer.SetMuted(on);
    m_menus->Check(cmd::kFastForward, on);
}

// ---- rewind -------------------------------------------------------------------------

void CMainFrame::CmdRewind() {
    m_rewindChosen = !m_rewindChosen;
    ApplyRewind();
}

void CMainFrame::HoldRewind(bool held) {
    m_rewindHeld = held;
    ApplyRewind();
}

void CMainFrame::ApplyRewind() {
    const bool on = (m_rewindHeld || m_rewindChosen) && m_machine && m_thread;
    if (m_machine) m_machine->m_rewind = on ? 1 : 0;
    m_menus->Check(cmd::kRewind, on);
}

}  // namespace app
