// lumenfold-shots: renders the main window and every dialog of the shell
// into PNG files, for looking at them without a screen:
//
//   lumenfold-shots OUTDIR [MACHINE-INDEX]
//
// Run in the program directory (or with LUMENFOLD_HOME) whose DemoRoms/
// holds the demo ROM set; best on Qt's offscreen platform. The frame runs in
// a scratch copy of that directory, so nothing there changes.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/about_texts.h"
#include "app/frame_menus.h"
#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "core/app_settings.h"
#include "core/program_dir.h"
#include "dialogs/color_palette_dlg.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/emulator_settings_dlg.h"
#include "dialogs/machine_settings_dlg.h"
#include "dialogs/machines_dlg.h"
#include "dialogs/splash_dlg.h"
#include "dialogs/sound_settings_dlg.h"
#include "dialogs/stats_dlg.h"
#include "dialogs/text_dlg.h"
#include "dialogs/trippy_settings_dlg.h"
#include "drivers/registry.h"
#include "machine/machine.h"
#include "platform/audio_device.h"

namespace {

// Set from the first argument before the first Save. A slash is added where it is used, so the
// argument needs none at its end.
QString g_out;

void Save(QWidget& widget, const char* name) {
    const QString path = g_out + "/" + name + ".png";
    widget.grab().save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
}

// Keeps the event loop turning for at least `ms` milliseconds, so that shown windows get their
// layout, paint and timer events although main never calls exec(). The short sleep keeps the wait
// from taking a whole processor core.
void Run(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The frame with a popup drawn where it would open.
void SaveWithMenu(app::CMainFrame& frame, QMenu* menu, QPoint at, const char* name) {
    // popup() returns at once, where exec() would block until the menu closed and the picture
    // could never be taken.
    menu->popup(frame.mapToGlobal(at));
    Run(100);
    QImage image = frame.grab().toImage();
    QPainter painter(&image);
    // The open menu is a window of its own and so is missing from the frame's picture. It is
    // painted in at `at`, which is in frame coordinates, while popup() needed global ones.
    painter.drawPixmap(at, menu->grab());
    // The painter must let go of the image before the image is saved.
    painter.end();
    const QString path = g_out + "/" + name + ".png";
    image.save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
    menu->close();
}

}  // namespace

// Returns 2 without an output directory and 1 when a machine does not load. The pictures depend on
// each other's state: the menus and most dialogs are taken while the machine started here is
// loaded, and the last loop replaces it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumenfold-shots OUTDIR [MACHINE-INDEX]\n");
        return 2;
    }
    QApplication application(argc, argv);
    g_out = QString::fromLocal8Bit(argv[1]);
    // An argument that is not a number gives 0, the first machine, while leaving the argument out
    // gives machine 1.
    const int machine = argc > 2 ? std::atoi(argv[2]) : 1;
    // A scratch program directory with the shipped pictures, so the
    // settings the frame writes at exit leave the real one alone.
    core::InitProgramDirectory();
    // Taken before SetProgramDirectory below replaces it, as the pictures and the ROMs are still
    // found through the old place.
    const std::filesystem::path shipped = core::ProgramDirectory();
    // Declared before the frame and therefore destroyed after it: the directory still exists when
    // the frame writes its settings on the way out.
    QTemporaryDir scratch;
    for (const char* folder : {"Panels", "Backdrops"}) {
        std::error_code error;
        // With the error_code form a missing folder does not throw, and the run goes on without
        // those pictures.
        std::filesystem::copy(shipped / folder, std::filesystem::path(scratch.path().toStdString()) / folder,
                              std::filesystem::copy_options::recursive, error);
    }
    core::SetProgramDirectory(scratch.path().toStdString());
    core::g_appSettings.SetDefaults();
    // The ROMs are not copied but read from the real directory. The path has to be set after
    // SetDefaults, which would otherwise overwrite it.
    core::CopyToField(core::g_appSettings.romPath, ((shipped / "DemoRoms").string() + "/").c_str());

    {
        dialogs::CSplashDlg splash;
        splash.show();
        Run(50);
        Save(splash, "splash");
    }

    app::FrameServices services;
    // A silent device lets the machine run on a computer without sound hardware.
    services.makeAudioDevice = [] { return std::make_unique<platform::CSilentAudioDevice>(); };
    app::CMainFrame frame(std::move(services));
    frame.resize(760, 600);
    frame.show();
    Run(200);
    Save(frame, "window-empty");
    if (!frame.LoadMachine(machine)) return 1;
    frame.StartEmulation();
    Run(3000);
    Save(frame, "window-running");
    frame.OnCommand(app::cmd::kPause);
    Run(1100);
    Save(frame, "window-paused");
    frame.OnCommand(app::cmd::kPause);

    auto& menus = frame.Menus();
    const auto popups = app::MenuBarPopups();
    // Runs parallel to MenuBarPopups(): a pop-up added or moved there needs the same change here,
    // as the loop indexes this array by the pop-up's position.
    const char* names[] = {"menu-file", "menu-emulator", "menu-settings", "menu-view", "menu-help"};
    for (size_t i = 0; i < popups.size(); ++i) {
        // A pop-up is looked up by the command of its first entry, so that entry must exist and
        // must not be a separator (0).
        QMenu* popup = menus.Popup(popups[i].entries.front());
        const QRect title = menus.MainMenu()->actionGeometry(menus.MainMenu()->actions()[int(i)]);
        // The title's rectangle is relative to the menu bar. Its lower left corner, mapped to the
        // frame, is where the pop-up would open.
        const QPoint at = menus.MainMenu()->mapTo(&frame, title.bottomLeft());
        SaveWithMenu(frame, popup, at, names[i]);
    }

    {
        dialogs::CStatsDlg stats(frame.Machine(), &frame);
        stats.show();
        // Gives the running machine more than a second in which its figures can change. The dialog
        // without a machine below needs only time to be drawn.
        Run(1300);
        Save(stats, "dialog-stats");
    }
    {
        dialogs::CStatsDlg stats(nullptr, &frame);
        stats.show();
        Run(50);
        Save(stats, "dialog-stats-none");
    }
    {
        dialogs::CMachinesDlg machines(&frame);
        machines.show();
        Run(50);
        Save(machines, "dialog-machines");
        // Rows count from 0, so this is the fourth row. The list must have been shown first, or
        // the rectangle would not come from its final layout.
        const QRect first = machines.List()->visualItemRect(machines.List()->item(3));
        machines.ClickAt(first.center());
        Run(50);
        Save(machines, "dialog-machines-selected");
        // Asked for after the click, so that the text belongs to the selected row.
        const auto info = machines.Information(2);
        dialogs::CTextDlg text(info.title, info.text, 8, &frame);
        text.show();
        Run(50);
        Save(text, "dialog-text-switches");
        const auto game = machines.Information(1);
        dialogs::CTextDlg gameText(game.title, game.text, 8, &frame);
        gameText.show();
        Run(50);
        Save(gameText, "dialog-text-game");
    }

    {
        dialogs::CEmulatorSettingsDlg emulator(&frame);
        emulator.show();
        Run(50);
        Save(emulator, "dialog-emulator");
    }
    {
        dialogs::CSoundSettingsDlg sound(&frame);
        sound.show();
        Run(50);
        Save(sound, "dialog-sound");
    }
    {
        dialogs::CTrippySettingsDlg vadoda(&frame);
        vadoda.show();
        Run(50);
        Save(vadoda, "dialog-vadoda");
    }
    {
        dialogs::CDisplaySettingsDlg display(*frame.Machine(), &frame);
        display.show();
        Run(50);
        Save(display, "dialog-display");
    }
    {
        CMachine& shown = *frame.Machine();
        dialogs::CColorPaletteDlg palette(shown.m_name, shown.m_standardPalette.Load(),
                                          shown.m_customPalette.Load(), shown.m_useCustomPalette, &frame);
        palette.show();
        // A standard entry and a custom range selected, as for a sweep.
        palette.OnStandardClicked(3);
        // The plain click sets one end of the range at entry 2, and the call with true carries it
        // on to entry 6.
        palette.OnCustomClicked(2, false);
        palette.OnCustomClicked(6, true);
        Run(50);
        Save(palette, "dialog-palette");
    }

    {
        const auto about = app::DecodeStoredText(app::StoredText::About);
        // fromLatin1 makes its own copy, so the dialog does not depend on the decoded buffer that
        // `about` owns.
        dialogs::CTextDlg text("About Lumenfold", QString::fromLatin1(about.get()), 8, &frame);
        text.show();
        Run(50);
        Save(text, "dialog-about");
    }

    frame.OnCommand(app::cmd::kFullScreen);
    Run(1500);
    Save(frame, "window-fullscreen");
    // The same command leaves full screen again, so the stopped window is pictured at its normal
    // size.
    frame.OnCommand(app::cmd::kFullScreen);
    Run(300);
    frame.StopEmulation();
    Run(600);
    Save(frame, "window-stopped");

    // Each machine's settings dialog, as a loaded machine opens it.
    const char* settingsNames[] = {"dialog-machine-lunar-lander", "dialog-machine-asteroids",
                                   "dialog-machine-asteroids-deluxe", "dialog-machine-battlezone",
                                   "dialog-machine-red-baron", "dialog-machine-tempest"};
    for (int i = 0; i < kMachineCount; ++i) {
        if (!frame.LoadMachine(i)) return 1;
        // The dialog is given a reference to the loaded machine. It is destroyed at the end of
        // each pass, before the next LoadMachine can replace that machine.
        dialogs::CMachineSettingsDlg settings(*frame.Machine(), &frame);
        settings.show();
        Run(50);
        Save(settings, settingsNames[i]);
    }
    return 0;
}
