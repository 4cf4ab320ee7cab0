// The main frame's geometry rules, as plain arithmetic so they can be checked
// without a window:
//
// - LayoutView: where the view goes inside the client area (beside the
//   40-pixel control panel strip; in full screen fitted to the machine's
//   picture and centred).
// - FitClientToAspect: the window size that gives the view the machine's
//   width-to-height ratio, keeping the shorter side.
// - CorrectSizingRect: the rectangle a border drag is corrected to so the
//   view keeps its ratio; which side follows depends on the edge dragged.
#pragma once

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

enum class SizingEdge { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The dragged window rectangle corrected for the aspect; borderW x borderH
// is the border allowance.
IntRect CorrectSizingRect(SizingEdge edge, IntRect rect, float aspect, bool showPanel,
                          int borderWidth, int borderHeight);

}  // namespace app
