// The pictures the program ships or carries as resources, each drawn by one
// function. All of them are deterministic.
#pragma once

#include <string>
#include <vector>

#include "machine/control_panel_layout.h"
#include "tools/bmpgen/canvas.h"

namespace bmpgen {

struct MachinePictureInfo {
    const char* name;  // the machine's display name: the file name stem
    int backdropWidth, backdropHeight;  // (w - 1) / (h - 1) is the monitor's aspect
};

const std::vector<MachinePictureInfo>& Machines();

// Panels/<name>.bmp: 120 x 512, background, lamps dark, lamps lit, laid out
// as machine::PanelLayoutOf(name) says.
CCanvas PanelPicture(const MachinePictureInfo& machine);
// Bitmap resource 301: the panel used when a machine's picture is missing.
CCanvas PlaceholderPanel();
// Backdrops/<name>.bmp: dark, quiet artwork behind the vectors.
CCanvas Backdrop(const MachinePictureInfo& machine);

// Bitmap resource 200 (620 x 321) and the text dialog's banner 285 (424 x 20).
CCanvas SplashPicture();
CCanvas Banner();

struct ResourcePicture {
    int id;
    CCanvas picture;
};
// The small pictures: menu state images, the machines dialog's information
// buttons and icons.
std::vector<ResourcePicture> SmallPictures();
// The other dialogs' pictures (browse, screw heads, arrows, palette actions),
// drawn at `scale` times their size: 1, and 2 for a device pixel ratio of 2.
std::vector<ResourcePicture> DialogPictures(int scale);

}  // namespace bmpgen
