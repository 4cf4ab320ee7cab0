// CEmulatorApp: starts the windowed program.
//
// Start-up order: the program directory, the message boxes for alerts, the
// global settings (a short or unwritable settings file is thus reported in a
// message box), the splash picture (when `showSplash` is set), then the main
// frame, shown normally. The backdrop message is drawn with Qt's fonts.
//
// Besides the options of the frame's command line, the program takes
// "--rom-path DIR" (made absolute against the current directory and stored
// as the `romPath` setting, as the emulation settings would) so that a start
// script can point it at a ROM set. An argument starting with '-' that is no
// option, or a LUMENFOLD_HOME that names no folder, ends the program with a
// message and exit code 2 before any window opens.
//
// The program directory and the ROM directory are chosen as the headless
// runner chooses them (core/program_dir.h): LUMENFOLD_HOME, the user's data
// folder of an installed program, or the current directory; an empty ROM
// directory setting means the bundled demo ROM set.
#pragma once

#include <string>
#include <vector>

namespace platform {
class AlertSink;
}

namespace app {

class CEmulatorApp {
public:
    int Run(int argc, char** argv);

    // The start-up steps before the splash: takes "--rom-path" out of the
    // arguments, chooses the program directory, installs `alerts` as the
    // alert sink (it stays installed), reads the settings and stores the ROM
    // directory. Empty, or the message why the program cannot start.
    static std::string PrepareSettings(std::vector<const char*>& arguments, platform::AlertSink& alerts);
};

}  // namespace app
