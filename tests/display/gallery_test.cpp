// Renders one picture per line quality and per dot quality through the real
// DVG interpreter and captures each from the window surface into
// <build>/display-gallery/, where they can be looked at. The checks here
// make sure each quality really draws differently.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "display/bitmap_image.h"
#include "display/dvg_interpreter.h"
#include "display_test_support.h"

using namespace display;

namespace {

class DvgProgram {
public:
    explicit DvgProgram(std::vector<uint8_t>& memory) : m_memory(memory) {}
    void Word(uint16_t w) {
        m_memory[m_at] = w & 0xFF;
        m_memory[m_at + 1] = w >> 8;
        m_at += 2;
    }
    void Labs(int x, int y, int scale = 0) {
        Word(static_cast<uint16_t>(0xA000 | ((896 - y) & 0xFFF)));
        Word(static_cast<uint16_t>((scale << 12) | (x & 0xFFF)));
    }
    // LABS takes screen coordinates, y downwards from the top.
    // A full-scale VCTR (opcode 9) by dx, dy in virtual units, dy up the screen.
    void Vector(int dx, int dy, int intensity) {
        auto field = [](int v) { return v < 0 ? (0x400 | std::min(-v, 1023)) : std::min(v, 1023); };
        Word(static_cast<uint16_t>(0x9000 | field(dy)));
        Word(static_cast<uint16_t>((intensity << 12) | field(dx)));
    }
    void Halt() { Word(0xB000); }

private:
    std::vector<uint8_t>& m_memory;
    uint32_t m_at = 0x4000;
};

// A wheel of spokes, nested squares, crossing lines and a row of dots of
// every intensity.
void WriteDemoProgram(std::vector<uint8_t>& memory) {
    DvgProgram p(memory);
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        p.Labs(300, 500);
        p.Vector(static_cast<int>(180 * std::cos(a)), static_cast<int>(180 * std::sin(a)), 4 + i % 12);
    }
    for (int s = 40; s <= 200; s += 40) {
        p.Labs(700 - s / 2, 500 - s / 2);
        p.Vector(s, 0, 15);
        p.Vector(0, -s, 11);  // down the screen
        p.Vector(-s, 0, 7);
        p.Vector(0, s, 13);
    }
    for (int i = 0; i < 8; ++i) {
        p.Labs(100 + i * 20, 150);
        p.Vector(300, 150 - i * 5, 15);
        p.Labs(100 + i * 20, 300);
        p.Vector(300, -150 + i * 5, 10);
    }
    for (int i = 1; i < 16; ++i) {
        p.Labs(80 + i * 55, 720);
        p.Vector(0, 0, i);
    }
    // Dots over lines, where additive dots show.
    for (int i = 0; i < 24; i += 2) {
        const double a = i * 2 * M_PI / 24;
        p.Labs(300 + static_cast<int>(90 * std::cos(a)), 500 + static_cast<int>(90 * std::sin(a)));
        p.Vector(0, 0, 12);
    }
    p.Halt();
}

struct Shot {
    const char* name;
    int vectorQuality, dotQuality;
};

class GalleryTest : public display_test::SettingsFixture {};

}  // namespace

TEST_F(GalleryTest, OnePicturePerQuality) {
    const Shot shots[] = {
        {"lines0-normal", 0, 1},
        {"lines1-antialiased", 1, 1},
        {"lines2-translucent", 2, 1},
        {"lines3-antialiased-translucent", 3, 1},
        {"dots0-normal", 0, 0},
        {"dots1-enlarged", 0, 1},
        {"dots2-antialiased", 0, 2},
        {"dots3-antialiased-translucent", 0, 3},
        {"dots4-glowing", 0, 4},
    };
    const std::filesystem::path out = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "display-gallery";
    std::filesystem::create_directories(out);
    core::SetProgramDirectory(out.string());

    std::vector<uint8_t> memory(65536, 0);
    WriteDemoProgram(memory);
    std::set<std::vector<uint32_t>> distinct;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        core::g_appSettings.vectorQuality = s.vectorQuality;
        core::g_appSettings.dotQuality = s.dotQuality;
        core::g_appSettings.dotGlowRadius = 8;
        platform::CWindowSurface window(32, 800, 600);
        DvgInterpreter dvg;
        ASSERT_TRUE(dvg.Create(memory.data(), &window, {0, 0, 800, 600}, 1024, 768));
        dvg.SetSize(0.95f, 0.95f);
        dvg.Layout({0, 0, 800, 600});
        dvg.SetBackdrop(false, "");
        // Two frames, so the second is drawn incrementally over the first.
        for (int frame = 0; frame < 2; ++frame) {
            dvg.RunVectorGenerator();
            dvg.Render();
        }
        ASSERT_TRUE(SaveWindowBitmap(std::string(s.name) + ".bmp", window));
        CBitmapImage image;
        ASSERT_TRUE(image.LoadFile(std::string(s.name) + ".bmp"));
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) pixels.push_back(image.PixelAt(x, y));
        distinct.insert(pixels);
    }
    // "lines0" and "dots1" are the same settings; every other picture differs.
    EXPECT_EQ(distinct.size(), std::size(shots) - 1);

    // A wanted backdrop that is missing: the red message under the vectors.
    core::g_appSettings.SetDefaults();
    platform::CWindowSurface window(32, 400, 300);
    DvgInterpreter dvg;
    ASSERT_TRUE(dvg.Create(memory.data(), &window, {0, 0, 400, 300}, 1024, 768));
    dvg.SetSize(0.95f, 0.95f);
    dvg.Layout({0, 0, 400, 300});
    dvg.SetBackdrop(true, "no such backdrop.bmp");
    dvg.RunVectorGenerator();
    dvg.Render();
    ASSERT_TRUE(SaveWindowBitmap("missing-backdrop.bmp", window));
    EXPECT_EQ(window.PixelAt(1, 2), 0xFFFF0000u);  // the B's left stroke
    core::SetProgramDirectory(LUMENFOLD_BINARY_DIR);
}
