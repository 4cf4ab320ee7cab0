// The machines dialog's picture of one machine: an upright arcade cabinet,
// seen from the front, 100 x 120 pixels, whose screen shows a frame the
// machine itself drew. The marquee is lit in the colour of the machine's own
// vectors, so the pictures tell the machines apart at a glance.
//
// Layout of a picture (x, y from its top-left corner):
//   rows   0- 15  marquee, cabinet 4..95 wide, top corners rounded
//   rows  16- 87  the bezel, with the screen centred in the 82 x 66 box at 9, 19
//   rows  88- 99  the control panel, jutting out to 1..98
//   rows 100-119  the lower cabinet with the coin door
// Everything outside the cabinet's outline is transparent in the mask and
// black in the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bmpgen/canvas.h"

namespace machinepics {

constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 120;

// Where the screen lies in a picture.
struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
};

// The largest screen of this aspect (width / height) that fits the bezel's
// screen box, centred in it.
ScreenArea ScreenAreaFor(double aspect);

// True where the cabinet covers the picture (the mask's opaque pixels).
bool CabinetCovers(int x, int y);

// Draws one picture with its left edge at column `left` of `canvas`.
// `screen` holds area.width x area.height pixels (0x00RRGGBB, top row
// first): the machine's frame already scaled to the screen's size.
void DrawCabinet(bmpgen::CCanvas& canvas, int left, const ScreenArea& area,
                 const std::vector<uint32_t>& screen);

}  // namespace machinepics
