// CEmulatorApp: starts the windowed program.
//
// Start-up order: the program directory, the message boxes for alerts, the
// global settings (a short or unwritable settings file is thus reported in a
// message box), the splash picture (when `showSplash` is set), then the main
// frame, shown normally. The backdrop message is drawn with Qt's fonts.
//
// Besides the options of the frame's command line, the program takes
// "--rom-path DIR" (stored as the `romPath` setting, as the emulation
// settings would) so that a start script can point it at a ROM set.
//
// An installed program (one with share/lumenfold beside its bin directory)
// started without LUMENFOLD_HOME keeps its data in the user's
// ~/.local/share/Lumenfold, which it fills on first start with the shipped
// panels, backdrops and demo ROM set; its ROM directory is then the demo set
// until the user names another.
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
    // alert sink (it stays installed) and then reads the settings.
    static void PrepareSettings(std::vector<const char*>& arguments, const char* argv0,
                                platform::AlertSink& alerts);
};

}  // namespace app
