#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/frame_geometry.h"

namespace {

using namespace app;

TEST(FrameGeometry, WindowedLayoutFillsBesideThePanel) {
    ViewLayout layout = LayoutView(640, 480, true, false, 4.0f / 3.0f);
    EXPECT_EQ(layout.view, (IntRect{40, 0, 640, 480}));
    EXPECT_EQ(layout.panel, (IntRect{0, 0, 40, 480}));
    layout = LayoutView(640, 480, false, false, 4.0f / 3.0f);
    EXPECT_EQ(layout.view, (IntRect{0, 0, 640, 480}));
    EXPECT_EQ(layout.panel.Width(), 0);
    EXPECT_EQ(layout.panel.Height(), 0);
}

TEST(FrameGeometry, FullScreenFitsThePicture) {
    struct Case {
        int cx, cy;
        bool panel;
        float aspect;
        IntRect view;
        int offsetX, offsetY;
    };
    const Case cases[] = {
        // Wide screen, 5:4 picture: pillar-boxed.
        {1920, 1080, false, 1.25f, {285, 0, 1635, 1080}, 285, 0},
        // With the panel: width 1880 available.
        {1920, 1080, true, 1.25f, {305, 0, 1655, 1080}, 265, 0},
        // Tall picture (Tempest 3:4) on a 4:3 screen.
        {1024, 768, false, 0.75f, {224, 0, 800, 768}, 224, 0},
        // Square screen: letter-boxed.
        {800, 800, false, 1.25f, {0, 80, 800, 720}, 0, 80},
        // 4:3 in float arithmetic: 1080 * 1.3333334f is a hair above 1440,
        // so the offset truncates to 239.
        {1920, 1080, false, 4.0f / 3.0f, {239, 0, 1679, 1080}, 239, 0},
        // Tall picture too wide for a narrow screen.
        {300, 800, false, 0.75f, {0, 0, 300, 400}, 0, 0},
        // A window fitted to 4:3 at its height (613 = trunc(460 * 4 / 3)):
        // less than a pixel short of the height fills it.
        {653, 460, true, 4.0f / 3.0f, {40, 0, 653, 460}, 0, 0},
    };
    for (const Case& c : cases) {
        const ViewLayout layout = LayoutView(c.cx, c.cy, c.panel, true, c.aspect);
        EXPECT_EQ(layout.view, c.view) << c.cx << "x" << c.cy;
        EXPECT_EQ(layout.offsetX, c.offsetX);
        EXPECT_EQ(layout.offsetY, c.offsetY);
    }
}

TEST(FrameGeometry, FitClientToAspect) {
    // Wider than tall: the width follows the height.
    EXPECT_EQ(FitClientToAspect(800, 480, 4.0f / 3.0f, false, 8, 50), (Size{648, 530}));
    EXPECT_EQ(FitClientToAspect(800, 480, 4.0f / 3.0f, true, 8, 50), (Size{688, 530}));
    // Taller: the height follows the width.
    EXPECT_EQ(FitClientToAspect(300, 600, 0.75f, false, 0, 0), (Size{300, 400}));
    // Aspect 0 counts as 4/3.
    EXPECT_EQ(FitClientToAspect(400, 300, 0.0f, false, 0, 0), (Size{400, 300}));
}

TEST(FrameGeometry, FitHeightToAspect) {
    struct Case {
        int clientHeight;
        float aspect;
        bool panel;
        Size maxClient;
        Size window;
    };
    const Case cases[] = {
        // The height stays, wide or tall, with or without the panel.
        {480, 4.0f / 3.0f, false, {1280, 1000}, {640 + 8, 480 + 50}},
        {480, 4.0f / 3.0f, true, {1280, 1000}, {640 + 40 + 8, 480 + 50}},
        {480, 0.75f, true, {1280, 1000}, {360 + 40 + 8, 480 + 50}},
        // Aspect 0 counts as 4/3.
        {300, 0.0f, false, {1280, 1000}, {400 + 8, 300 + 50}},
        // Too wide for the screen: the width that fits, the height follows.
        {900, 4.0f / 3.0f, true, {1000, 950}, {960 + 40 + 8, 720 + 50}},
        // Taller than the screen: the height that fits.
        {1200, 0.75f, false, {1280, 1000}, {750 + 8, 1000 + 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitHeightToAspect(c.clientHeight, c.aspect, c.panel, 8, 50, c.maxClient), c.window)
            << c.clientHeight << " " << c.aspect;
    }
    // Back and forth between a wide and a tall picture: the same two sizes.
    const Size maxClient{1280, 1000};
    Size window{0, 480 + 50};
    for (int i = 0; i < 6; ++i) {
        window = FitHeightToAspect(window.height - 50, i % 2 ? 0.75f : 4.0f / 3.0f, true, 8, 50, maxClient);
        EXPECT_EQ(window, i % 2 ? (Size{408, 530}) : (Size{688, 530})) << i;
    }
}

TEST(FrameGeometry, SizingCorrection) {
    const float r = 1.25f;
    const IntRect dragged{100, 100, 708, 580};  // 608 x 480 with border 8 x 60: client 600 x 420
    // Bottom edge: the width follows the height.
    EXPECT_EQ(CorrectSizingRect(SizingEdge::Bottom, dragged, r, false, 8, 60),
              (IntRect{100, 100, 100 + 525 + 8, 580}));
    EXPECT_EQ(CorrectSizingRect(SizingEdge::Bottom, dragged, r, true, 8, 60),
              (IntRect{100, 100, 100 + 525 + 8 + 40, 580}));
    // Top edge: the left edge moves.
    EXPECT_EQ(CorrectSizingRect(SizingEdge::Top, dragged, r, true, 8, 60),
              (IntRect{708 - 525 - 8 - 40, 100, 708, 580}));
    // Right edge: the height follows; with the panel 30 pixels shorter.
    EXPECT_EQ(CorrectSizingRect(SizingEdge::Right, dragged, r, false, 8, 60),
              (IntRect{100, 100, 708, 100 + 480 + 60}));
    EXPECT_EQ(CorrectSizingRect(SizingEdge::BottomRight, dragged, r, true, 8, 60),
              (IntRect{100, 100, 708, 100 + 480 + 60 - 30}));
    // Left edge: the top moves.
    EXPECT_EQ(CorrectSizingRect(SizingEdge::TopLeft, dragged, r, true, 8, 60),
              (IntRect{100, 580 - 480 - 60 + 30, 708, 580}));
}

TEST(FrameGeometry, AWindowIsOnAScreenWhenAnIconsSquareOfItIs) {
    const std::vector<IntRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    struct Case {
        IntRect window;
        bool onScreen;
    };
    const Case cases[] = {
        {{100, 100, 900, 700}, true},
        {{2000, 100, 2800, 700}, true},                       // on the second screen
        {{1900, 100, 1940, 200}, false},                      // 20 + 20 pixels on two screens: neither is enough
        {{1888, 1048, 2700, 1800}, true},                     // just 32 x 32 in the corner
        {{1889, 1049, 2700, 1800}, false},
        {{-800, -600, 31, 400}, false},
        {{3200, 0, 4000, 600}, false},                        // right of everything
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true}, // no overflow: it covers the screens
        {{INT32_MAX - 10, 0, INT32_MAX, 600}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowIsOnAScreen(c.window, screens), c.onScreen)
            << c.window.left << "," << c.window.top << "," << c.window.right << "," << c.window.bottom;
    }
    EXPECT_FALSE(WindowIsOnAScreen(IntRect{0, 0, 800, 600}, {}));
}

}  // namespace
