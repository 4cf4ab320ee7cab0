#include "app/frame_geometry.h"

#include <algorithm>
#include <cstdint>

namespace app {

ViewLayout LayoutView(int clientWidth, int clientHeight, bool showPanel, bool fitToPicture,
                      float aspect) {
    const double availableW = showPanel ? clientWidth - kPanelWidth : clientWidth;
    const double availableH = clientHeight;
    double width = availableW, height = availableH, x = 0, y = 0;
    if (fitToPicture) {
        const double r = aspect;
        if (r > 1) {
            height = availableW / r;
            if (height <= availableH) {
                width = availableW;
                y = (availableH - height) / 2;
            } else {
                width = r * availableH;
                height = availableH;
                x = (availableW - width) / 2;
            }
        } else {
            width = r * availableH;
            if (width <= availableW) {
                height = availableH;
                x = (availableW - width) / 2;
            } else {
                width = availableW;
                height = availableW / r;
            }
        }
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        // Less than a pixel short (a window fitted to the picture, with its
        // sizes truncated) fills the space.
        if (availableW - width < 1) width = availableW;
        if (availableH - height < 1) height = availableH;
    }
    ViewLayout layout;
    layout.offsetX = static_cast<int>(x);
    layout.offsetY = static_cast<int>(y);
    const int left = layout.offsetX + (showPanel ? kPanelWidth : 0);
    layout.view = {left, layout.offsetY, left + static_cast<int>(width),
                   layout.offsetY + static_cast<int>(height)};
    layout.panel = showPanel ? IntRect{0, 0, kPanelWidth, clientHeight} : IntRect{};
    return layout;
}

namespace {

float AspectOrDefault(float aspect) { return aspect == 0.0f ? 4.0f / 3.0f : aspect; }

}  // namespace

Size FitClientToAspect(int clientWidth, int clientHeight, float aspect, bool showPanel,
                       int borderWidth, int borderHeight) {
    const float r = AspectOrDefault(aspect);
    int cw = clientWidth, ch = clientHeight;
    if (cw > ch) {
        cw = static_cast<int>(ch * r);
    } else {
        ch = static_cast<int>(cw / r);
    }
    if (showPanel) cw += kPanelWidth;
    return {cw + borderWidth, ch + borderHeight};
}

Size FitHeightToAspect(int clientHeight, float aspect, bool showPanel, int borderWidth,
                       int borderHeight, Size maxClient) {
    const float r = AspectOrDefault(aspect);
    const int panel = showPanel ? kPanelWidth : 0;
    const int maxViewWidth = std::max(maxClient.width - panel, 1);
    const int maxViewHeight = std::max(maxClient.height, 1);
    int height = std::min(clientHeight, maxViewHeight);
    int width = static_cast<int>(height * r);
    if (width > maxViewWidth) {
        width = maxViewWidth;
        height = static_cast<int>(width / r);
    }
    return {width + panel + borderWidth, height + borderHeight};
}

// The dragged edge decides which side is kept: top and bottom derive the width from the height,
// the side edges and corners derive the height from the width. The aspect must not be 0, as there
// is no fallback here.
IntRect CorrectSizingRect(SizingEdge edge, IntRect rect, float aspect, bool showPanel,
                          int borderWidth, int borderHeight) {
    const float r = aspect;
    const int w = rect.Width() - borderWidth;
    const int h = rect.Height() - borderHeight;
    switch (edge) {
    case SizingEdge::Bottom:
        // With an aspect of 1.25 and borders of 10 and 40, a rectangle 640 high has h = 600 and
        // becomes 750 + 10 = 760 wide, before the panel is added.
        rect.right = rect.left + static_cast<int>(h * r) + borderWidth;
        rect.bottom = rect.top + h + borderHeight;
        if (showPanel) rect.right += kPanelWidth;
        break;
    case SizingEdge::Top:
        rect.left = rect.right - static_cast<int>(h * r) - borderWidth;
        rect.bottom = rect.top + h + borderHeight;
        if (showPanel) rect.left -= kPanelWidth;
        break;
    case SizingEdge::Right:
    case SizingEdge::TopRight:
    case SizingEdge::BottomRight:
        rect.right = rect.left + w + borderWidth;
        rect.bottom = rect.top + static_cast<int>(w / r) + borderHeight;
        if (showPanel) rect.bottom -= 30;
        break;
    case SizingEdge::Left:
    case SizingEdge::TopLeft:
    case SizingEdge::BottomLeft:
        // The top moves and the bottom stays, so at the top-left corner the opposite corner keeps
        // its place.
        rect.top = rect.bottom - static_cast<int>(w / r) - borderHeight;
        if (showPanel) rect.top += 30;
        break;
    }
    return rect;
}

bool WindowIsOnAScreen(const IntRect& window, const std::vector<IntRect>& screens) {
    for (const IntRect& screen : screens) {
        const int64_t left = std::max<int64_t>(window.left, screen.left);
        const int64_t right = std::min<int64_t>(window.right, screen.right);
        const int64_t top = std::max<int64_t>(window.top, screen.top);
        const int64_t bottom = std::min<int64_t>(window.bottom, screen.bottom);
        if (right - left >= kMinimumVisible && bottom - top >= kMinimumVisible) return true;
    }
    return false;
}

}  // namespace app
