// The main frame's geometry rules, as plain arithmetic so they can be checked
// without a window:
//
// - LayoutView: where the view goes inside the client area (beside the
//   40-pixel control panel strip; in full screen fitted to the machine's
//   picture and centred).
// - FitClientToAspect: the window size that gives the view the machine's
//   width-to-height ratio, keeping the shorter side (after the window
//   system's own border drag).
// - FitHeightToAspect: the same, keeping the view's height, unless the
//   window would not fit the screen: then as large as fits. Switching to
//   another machine and back gives back the first size.
// - CorrectSizingRect: the rectangle a border drag is corrected to so the
//   view keeps its ratio; which side follows depends on the edge dragged.
#pragma once

#include <vector>

namespace app {

constexpr int kPanelWidth = 40;
constexpr int kMinimumTrackSize = 200;

struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
};

struct ViewLayout {
    IntRect view;        // view window in client coordinates
    IntRect panel;       // panel window (0 x 0 when hidden)
    int offsetX = 0;     // horizontal centring offset (added to the machine's view rectangle)
    int offsetY = 0;
};

// fitToPicture: full screen with a machine loaded; aspect = width / height.
ViewLayout LayoutView(int clientWidth, int clientHeight, bool showPanel, bool fitToPicture,
                      float aspect);

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The new window size for client size cw x ch and border allowance
// borderW x borderH; aspect 0 counts as 4/3.
Size FitClientToAspect(int clientWidth, int clientHeight, float aspect, bool showPanel,
                       int borderWidth, int borderHeight);

// The new window size that gives the view the aspect at the client height
// ch, at most maxClient (the client area that fits the screen, panel
// included) in each direction; aspect 0 counts as 4/3.
Size FitHeightToAspect(int clientHeight, float aspect, bool showPanel, int borderWidth,
                       int borderHeight, Size maxClient);

enum class SizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The dragged window rectangle corrected for the aspect; borderW x borderH
// is the border allowance.
IntRect CorrectSizingRect(SizingEdge edge, IntRect rect, float aspect, bool showPanel,
                          int borderWidth, int borderHeight);

// The least of a saved window that must lie on a screen for the user to
// reach it: an icon's square.
constexpr int kMinimumVisible = 32;

// True when at least kMinimumVisible x kMinimumVisible pixels of the window
// rectangle lie on one of the screens (their geometry in desktop
// coordinates). The rectangle may hold any values; nothing overflows.
bool WindowIsOnAScreen(const IntRect& window, const std::vector<IntRect>& screens);

}  // namespace app
