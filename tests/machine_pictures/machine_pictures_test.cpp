// The machines dialog's pictures: in the format the dialog loads (a 24-bit
// strip of six 100 x 120 pictures and its one-bit mask), the mask covering
// each cabinet, each screen showing its machine's own vectors, and the
// embedded bytes exactly what the tool renders afresh from the demo ROM set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "display/bitmap_image.h"
#include "machine_pictures/machine_pictures.h"
#include "resources/resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCellWidth = 100, kCellHeight = 120, kCells = 6;
// Where the cabinet's bezel holds the screen (every screen lies inside it).
constexpr int kScreenLeft = 9, kScreenTop = 19, kScreenWidth = 82, kScreenHeight = 66;
enum Cell { kLunarLander, kAsteroids, kAsteroidsDeluxe, kBattlezone, kRedBaron, kTempest };

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct Rgb {
    int r, g, b;
    int Max() const { return std::max({r, g, b}); }
};

class Image {
public:
    explicit Image(std::span<const uint8_t> file) { m_image.LoadMemory(file); }
    bool Loaded() const { return m_image.Loaded(); }
    int Width() const { return m_image.Width(); }
    int Height() const { return m_image.Height(); }
    Rgb At(int x, int y) const {
        const uint32_t p = m_image.PixelAt(x, y);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

private:
    display::CBitmapImage m_image;
};

// The mask's bit: set (white) is transparent.
bool Transparent(const Image& mask, int x, int y) { return mask.At(x, y).Max() == 255; }

// A lit pixel of a screen: a vector, not the dark glass.
bool Lit(const Rgb& c) { return c.Max() >= 128; }

std::vector<Rgb> LitScreenPixels(const Image& pictures, int cell) {
    std::vector<Rgb> lit;
    for (int y = kScreenTop; y < kScreenTop + kScreenHeight; ++y)
        for (int x = kScreenLeft; x < kScreenLeft + kScreenWidth; ++x) {
            const Rgb c = pictures.At(cell * kCellWidth + x, y);
            if (Lit(c)) lit.push_back(c);
        }
    return lit;
}

TEST(MachinePictures, AreTheBitmapsTheDialogLoads) {
    const auto pictures = machine_pictures::FindMachinePictureBitmap(machine_pictures::kPicturesBitmapId);
    ASSERT_GE(pictures.size(), 54u);
    EXPECT_EQ(pictures[0], 'B');
    EXPECT_EQ(pictures[1], 'M');
    EXPECT_EQ(Le32(&pictures[2]), pictures.size());
    EXPECT_EQ(Le32(&pictures[18]), 600u);
    EXPECT_EQ(Le32(&pictures[22]), 120u);  // bottom-up rows
    EXPECT_EQ(Le16(&pictures[28]), 24u);
    EXPECT_EQ(Le32(&pictures[30]), 0u);  // BI_RGB

    const auto mask = machine_pictures::FindMachinePictureBitmap(machine_pictures::kMaskBitmapId);
    ASSERT_GE(mask.size(), 62u);
    EXPECT_EQ(mask[0], 'B');
    EXPECT_EQ(mask[1], 'M');
    EXPECT_EQ(Le32(&mask[2]), mask.size());
    EXPECT_EQ(Le32(&mask[18]), 600u);
    EXPECT_EQ(Le32(&mask[22]), 120u);
    EXPECT_EQ(Le16(&mask[28]), 1u);
    EXPECT_EQ(Le32(&mask[30]), 0u);
    EXPECT_EQ(Le32(&mask[46]), 2u);  // colours: black, then white
    EXPECT_EQ(Le32(&mask[54]) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(Le32(&mask[58]) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Le32(&mask[10]) + 600 / 32 * 4 * 120 + 4 * 120, mask.size());  // 76 bytes a row

    EXPECT_TRUE(machine_pictures::FindMachinePictureBitmap(0).empty());
    EXPECT_TRUE(machine_pictures::FindMachinePictureBitmap(290).empty());
    // The resources library carries no older copy that would hide these.
    EXPECT_TRUE(resources::FindBitmapResource(machine_pictures::kPicturesBitmapId).empty());
    EXPECT_TRUE(resources::FindBitmapResource(machine_pictures::kMaskBitmapId).empty());
}

TEST(MachinePictures, MaskCoversEachCabinetAndNothingElse) {
    const Image pictures(machine_pictures::FindMachinePictureBitmap(machine_pictures::kPicturesBitmapId));
    const Image mask(machine_pictures::FindMachinePictureBitmap(machine_pictures::kMaskBitmapId));
    ASSERT_TRUE(pictures.Loaded() && mask.Loaded());
    ASSERT_EQ(pictures.Width(), kCells * kCellWidth);
    ASSERT_EQ(pictures.Height(), kCellHeight);
    ASSERT_EQ(mask.Width(), pictures.Width());
    ASSERT_EQ(mask.Height(), pictures.Height());
    for (int cell = 0; cell < kCells; ++cell) {
        SCOPED_TRACE("machine " + std::to_string(cell));
        int opaque = 0;
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) {
                const int px = cell * kCellWidth + x;
                // Every cabinet has the same outline.
                ASSERT_EQ(Transparent(mask, px, y), Transparent(mask, x, y)) << x << "," << y;
                if (!Transparent(mask, px, y)) {
                    ++opaque;
                } else {
                    // Black under a transparent bit, as an image list with a mask wants it.
                    ASSERT_EQ(pictures.At(px, y).Max(), 0) << "picture under a transparent bit at " << x << "," << y;
                }
            }
        EXPECT_GT(opaque, kCellWidth * kCellHeight * 8 / 10);
        EXPECT_LT(opaque, kCellWidth * kCellHeight);
        // The rounded top corners are cut away; the whole screen box is covered.
        EXPECT_TRUE(Transparent(mask, cell * kCellWidth, 0));
        EXPECT_TRUE(Transparent(mask, cell * kCellWidth + kCellWidth - 1, 0));
        for (int y = kScreenTop; y < kScreenTop + kScreenHeight; ++y)
            for (int x = kScreenLeft; x < kScreenLeft + kScreenWidth; ++x)
                ASSERT_FALSE(Transparent(mask, cell * kCellWidth + x, y)) << x << "," << y;
    }
}

TEST(MachinePictures, EachScreenShowsItsMachinesOwnVectors) {
    const Image pictures(machine_pictures::FindMachinePictureBitmap(machine_pictures::kPicturesBitmapId));
    ASSERT_TRUE(pictures.Loaded());
    std::vector<std::vector<Rgb>> lit(kCells);
    for (int cell = 0; cell < kCells; ++cell) {
        SCOPED_TRACE("machine " + std::to_string(cell));
        lit[cell] = LitScreenPixels(pictures, cell);
        // Lines and text on a dark screen: plenty lit, most of it dark.
        EXPECT_GT(lit[cell].size(), 200u);
        EXPECT_LT(lit[cell].size(), static_cast<size_t>(kScreenWidth * kScreenHeight / 3));
    }
    auto count = [](const std::vector<Rgb>& pixels, auto test) {
        return std::count_if(pixels.begin(), pixels.end(), test);
    };
    auto gray = [](const Rgb& c) { return std::abs(c.r - c.g) < 40 && std::abs(c.g - c.b) < 40; };
    auto green = [](const Rgb& c) { return c.g > 2 * c.r && c.g > 2 * c.b; };
    auto red = [](const Rgb& c) { return c.r > 2 * c.g && c.r > 2 * c.b; };
    auto blue = [](const Rgb& c) { return c.b > 2 * c.r && c.b > 2 * c.g; };
    // The digital vector generator machines draw in their white to gray ramps.
    for (Cell cell : {kLunarLander, kAsteroids, kAsteroidsDeluxe}) {
        EXPECT_GT(count(lit[cell], gray), static_cast<long>(lit[cell].size() * 9 / 10)) << cell;
    }
    // Battlezone: a green world under a red title and skyline.
    EXPECT_GT(count(lit[kBattlezone], green), static_cast<long>(lit[kBattlezone].size() / 2));
    EXPECT_GT(count(lit[kBattlezone], red), 20);
    // Tempest's colour palette: blue, red and more.
    EXPECT_GT(count(lit[kTempest], blue), 10);
    EXPECT_GT(count(lit[kTempest], red), 10);
    EXPECT_GT(count(lit[kTempest], green), 10);
    // Six different frames, not one picture six times.
    for (int a = 0; a < kCells; ++a)
        for (int b = a + 1; b < kCells; ++b) {
            int differing = 0;
            for (int y = kScreenTop; y < kScreenTop + kScreenHeight; ++y)
                for (int x = kScreenLeft; x < kScreenLeft + kScreenWidth; ++x) {
                    const Rgb p = pictures.At(a * kCellWidth + x, y), q = pictures.At(b * kCellWidth + x, y);
                    if (Lit(p) != Lit(q)) ++differing;
                }
            EXPECT_GT(differing, 100) << "machines " << a << " and " << b;
        }
}

class MachinePicsToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("lumenfold_machinepics_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    static int Run(const fs::path& output, const fs::path& romDir) {
        const std::string command = std::string("'") + LUMENFOLD_MACHINEPICS + "' '" + output.string() + "' '" +
                                    romDir.string() + "' 2>/dev/null";
        return std::system(command.c_str());
    }
    static std::vector<uint8_t> Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_root;
};

TEST_F(MachinePicsToolTest, RendersTheEmbeddedPicturesAgainFromTheDemoRomSet) {
    ASSERT_EQ(Run(m_root, LUMENFOLD_DEMO_ROM_DIR), 0);
    std::ifstream list(m_root / "machine_pictures.list");
    std::stringstream text;
    text << list.rdbuf();
    EXPECT_EQ(text.str(), "bitmap 289 bitmap_289.bmp\nbitmap 288 bitmap_288.bmp\n");
    for (int id : {machine_pictures::kPicturesBitmapId, machine_pictures::kMaskBitmapId}) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        const auto embedded = machine_pictures::FindMachinePictureBitmap(id);
        EXPECT_EQ(Bytes(m_root / ("bitmap_" + std::to_string(id) + ".bmp")),
                  std::vector<uint8_t>(embedded.begin(), embedded.end()));
    }
}

TEST_F(MachinePicsToolTest, FailsWithoutTheRomFiles) {
    fs::create_directories(m_root / "empty");
    EXPECT_NE(Run(m_root / "out", m_root / "empty"), 0);
    EXPECT_FALSE(fs::exists(m_root / "out" / "bitmap_289.bmp"));
}

}  // namespace
