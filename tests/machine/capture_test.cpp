// Screen captures: numbered around existing files, the three messages, and
// a capture requested from the running loop.
#include <png.h>
#include <sys/stat.h>

#include "../core/file_size_limit.h"
#include "core/app_settings.h"
#include "machine_test_support.h"
#include "pacing_machine.h"
#include "platform/clock.h"
#include "platform/surface.h"

namespace machine_test {
namespace {

// Calls CMachine::CaptureScreen on small window surfaces and judges it by the files under Captures
// and by the alert texts. The tests lay out which names are taken, capture, then read the result
// back; DecodePng turns a PNG file into plain pixels for comparison. The last test instead raises
// m_captureRequest inside a running CPacingMachine. The PNG test also switches the global
// core::g_appSettings.pngCaptures on for its own length.
class CaptureTest : public ProgramDirTest {};

// The lowest free number wins, not the one after the highest: with 0000 and 0002 taken, the first
// capture fills the gap at 0001 and the second steps over 0002 to 0003.
TEST_F(CaptureTest, NextFreeNumberIsUsed) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    WriteFile("Captures/Capture0000.bmp", {1});
    WriteFile("Captures/Capture0002.bmp", {1});
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Alerts().empty());
    const std::vector<uint8_t> bmp = ReadFile("Captures/Capture0001.bmp");
    // A bitmap's two headers take 14 + 40 = 54 bytes, so a longer file holds pixels too. The
    // assertion also guards the indexing below.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Exists("Captures/Capture0003.bmp"));
    DestroyMachine(1, machine);
}

// The picture as libpng reads the file back: 0x00RRGGBB, top row first.
std::vector<uint32_t> DecodePng(const std::vector<uint8_t>& file, int& width, int& height) {
    png_image image{};
    // libpng refuses the image unless the version is set and the rest of the structure starts
    // zeroed.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer from it: 7 x 5 at three bytes is 105.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Bytes 0x24, 0x3C, 0xC2 become 0x00243CC2. Indexing by 3 * i relies on rows without
        // padding, which the row stride of 0 above asks for.
        pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    }
    return pixels;
}

// With PNG captures on, the same numbering in Capture%04d.png, and the
// pixels of both window depths exactly as the window holds them.
TEST_F(CaptureTest, PngCapturesHoldTheWindowsPixels) {
    core::g_appSettings.pngCaptures = 1;
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    WriteFile("Captures/Capture0000.png", {1});
    WriteFile("Captures/Capture0001.bmp", {1});  // another format's name is no hindrance
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        platform::CWindowSurface window(bits, 7, 5);
        std::vector<uint32_t> expected;
        {
            platform::CWindowSurface::CUpdate update(window);
            const auto direct = update.Direct();
            for (int y = 0; y < direct.height; ++y) {
                for (int x = 0; x < direct.width; ++x) {
                    // Each channel must stay within a byte or it would spill into its neighbour.
                    // At 7 x 5 the largest red is 6 * 36 = 216, the largest green 4 * 60 = 240,
                    // and blue falls from 200 to 200 - 6 * 4 * 6 = 56.
                    const uint32_t colour =
                        (uint32_t(x * 36) << 16) | (uint32_t(y * 60) << 8) | uint32_t(200 - x * y * 6);
                    const size_t at = static_cast<size_t>(y) * direct.width + x;
                    if (bits == 16) {
                        direct.pixels16[at] = platform::Pixel555FromColour(colour);
                        // Five bits a channel cannot hold the full colour, so the expectation is
                        // what the stored pixel converts back to, with the top byte cleared as in
                        // DecodePng's result.
                        expected.push_back(platform::Pixel32From555(direct.pixels16[at]) & 0x00FFFFFFu);
                    } else {
                        direct.pixels32[at] = 0xFF000000u | colour;  // the window's own alpha byte
                        expected.push_back(colour);
                    }
                }
            }
        }
        machine->CaptureScreen(&window);
        EXPECT_TRUE(Alerts().empty());
        // The 16-bit pass leaves its file behind, so the 32-bit pass has to move on to 0002.
        const std::string name = bits == 16 ? "Captures/Capture0001.png" : "Captures/Capture0002.png";
        int width = 0, height = 0;
        const std::vector<uint8_t> file = ReadFile(name);
        ASSERT_GT(file.size(), 8u) << name;
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
                  (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
        // A failed decode returns no pixels and leaves width and height at 0, so it fails here and
        // in the two checks below.
        EXPECT_EQ(DecodePng(file, width, height), expected) << name;
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 5);
    }
    EXPECT_FALSE(Exists("Captures/Capture0002.bmp"));
    core::g_appSettings.pngCaptures = 0;
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, AnyNameTakenIsPassedOverWithoutOpeningIt) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    std::filesystem::create_directories(Home() / "Captures");
    ASSERT_EQ(mkfifo(HomePath("Captures/Capture0000.bmp").c_str(), 0644), 0);  // opening it would block
    std::filesystem::create_directories(Home() / "Captures/Capture0001.bmp");
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_GT(ReadFile("Captures/Capture0002.bmp").size(), 54u);
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, ACaptureOutOfRoomLeavesNoHalfPicture) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    // Made beforehand because is_empty throws when the path does not exist.
    std::filesystem::create_directories(Home() / "Captures");
    // The picture has 64 * 48 = 3072 pixels, so its file passes the 1000-byte limit partway
    // through writing.
    const int result = test_support::RunWithFileSizeLimit(1000, test_support::LimitAction::kWritesFail, [&] {
        machine->CaptureScreen(&window);
        return Alerts() == std::vector<std::string>{"Error saving capture file!"};
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::is_empty(Home() / "Captures"));
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, NoWindowReportsTheSaveError) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    machine->CaptureScreen(nullptr);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Error saving capture file!"});
    DestroyMachine(1, machine);
}

// Fills the whole four-digit range, 0000 to 9999, with empty files. Running out of names has its
// own message, distinct from a failed save.
TEST_F(CaptureTest, AllNamesTakenReportsIt) {
    std::filesystem::create_directories(Home() / "Captures");
    for (int i = 0; i <= 9999; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Captures/Capture%04d.bmp", i);
        std::FILE* f = std::fopen(HomePath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 8, 8);
    machine->CaptureScreen(&window);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't create capture file!"});
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, CaptureRequestOfTheRunningLoop) {
    WriteFile("pacing.bin", CPacingMachine::Program(4));
    platform::CFakeClock clock;
    CPacingMachine machine;
    machine.SetClock(&clock);
    platform::CWindowSurface window(16, 320, 240);
    machine.m_viewDC = &window;
    machine.SetViewRect(ViewRect{0, 0, 320, 240});
    ASSERT_EQ(machine.Init(), 1);
    // The request is raised at frame 5 and the loop stopped at frame 6, leaving it one more frame
    // to serve the request. A second file would mean the request was not cleared once served.
    machine.SetFrameObserver([&](int64_t frames) {
        if (frames == 5) {
            machine.m_captureRequest = 1;
            machine.m_redrawRequest = 1;
        }
        if (frames == 6) machine.m_running = 0;
    });
    machine.m_running = 1;
    machine.Run();
    EXPECT_TRUE(Alerts().empty());
    const std::vector<uint8_t> bmp = ReadFile("Captures/Capture0000.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_FALSE(Exists("Captures/Capture0001.bmp"));
}

}  // namespace
}  // namespace machine_test
