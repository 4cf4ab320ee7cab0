// CEmulatorApp: starts the windowed program.
//
// Start-up order: the program directory, the global settings, the splash
// picture (when `showSplash` is set), then the main frame, shown normally.
// Alerts become message boxes, the backdrop message is drawn with Qt's fonts.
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

namespace app {

class CEmulatorApp {
public:
    int Run(int argc, char** argv);
};

}  // namespace app
