// lumenfold-machinepics: makes the machines dialog's pictures from the
// machines themselves.
//
//   lumenfold-machinepics OUTPUT_DIR ROM_DIR
//
// Each of the six machines runs on the ROM set in ROM_DIR (the demo ROM set
// in the build) without a window, through the normal machine, driver and
// display code, and one of its frames is drawn larger than needed; the
// frame is shrunk by area averaging onto the screen of a cabinet picture
// (tools/machinepics/cabinet.h). OUTPUT_DIR receives bitmap_289.bmp (the six
// 100 x 120 pictures side by side in registry order, 24 bits),
// bitmap_288.bmp (their one-bit mask: white is transparent) and
// machine_pictures.list for lumenfold-embed. The machines keep their
// configuration files in the scratch program directory OUTPUT_DIR/home.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "core/random_byte.h"
#include "display/bitmap_image.h"
#include "drivers/registry.h"
#include "sound/sample_player.h"
#include "tools/bmpgen/canvas.h"
#include "tools/machinepics/cabinet.h"
#include "tools/machinepics/frame_grabber.h"

namespace {

constexpr int kPicturesId = 289;
constexpr int kMaskId = 288;
// The frame drawn at this many times the screen's size, so that shrinking
// it smooths the lines.
constexpr int kOversampling = 3;
// Shrinking spreads a one-pixel line over kOversampling pixels at a third
// of its brightness; this brings the lines back up.
constexpr double kLineGain = 2.4;
// The demo programs have drawn their title, shapes and port rows by then.
constexpr int64_t kFrameNumber = 150;
// A fixed random table, so the pictures come out the same on every build.
constexpr uint32_t kRandomSeed = 0x4C554D45;

uint8_t Brighten(uint32_t channel) {
    return static_cast<uint8_t>(std::min(255L, std::lround(channel * kLineGain)));
}

// The frame shrunk to the screen's size, its lines brightened.
std::vector<uint32_t> ScreenPicture(const machinepics::Frame& frame, const machinepics::ScreenArea& area) {
    std::vector<uint32_t> screen =
        display::StretchHalftone(frame.pixels.data(), frame.width, frame.height, area.width, area.height);
    for (uint32_t& p : screen) {
        p = (uint32_t{Brighten((p >> 16) & 0xFF)} << 16) | (uint32_t{Brighten((p >> 8) & 0xFF)} << 8) |
            Brighten(p & 0xFF);
    }
    return screen;
}

bmpgen::CCanvas MaskPicture() {
    bmpgen::CCanvas mask(kMachineCount * machinepics::kPictureWidth, machinepics::kPictureHeight, {255, 255, 255});
    for (int i = 0; i < kMachineCount; ++i)
        for (int y = 0; y < machinepics::kPictureHeight; ++y)
            for (int x = 0; x < machinepics::kPictureWidth; ++x)
                if (machinepics::CabinetCovers(x, y)) mask.Set(i * machinepics::kPictureWidth + x, y, {0, 0, 0});
    return mask;
}

bool Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (bmpgen::WriteFile(path.string(), bytes)) return true;
    std::fprintf(stderr, "lumenfold-machinepics: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumenfold-machinepics OUTPUT_DIR ROM_DIR\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::error_code error;
    // Absolute, since a relative ROM path is read from the program directory.
    std::string romDir = std::filesystem::absolute(argv[2], error).string();
    if (romDir.back() != '/') romDir += '/';
    std::filesystem::create_directories(output / "home", error);

    core::SetProgramDirectory((output / "home").string());
    core::CopyToField(core::g_appSettings.romPath, romDir.c_str());
    core::FillRandomTable(kRandomSeed);
    sound::g_samplePlayer.Create(nullptr);  // no sound device: the player stays silent

    bmpgen::CCanvas pictures(kMachineCount * machinepics::kPictureWidth, machinepics::kPictureHeight);
    for (int i = 0; i < kMachineCount; ++i) {
        const machinepics::ScreenArea area = machinepics::ScreenAreaFor(GetMachineDescription(i)->machineAspect);
        const std::optional<machinepics::Frame> frame = machinepics::RenderMachineFrame(
            i, area.width * kOversampling, area.height * kOversampling, kFrameNumber);
        if (!frame) {
            std::fprintf(stderr, "lumenfold-machinepics: %s drew no frame from %s\n", GetMachineName(i),
                         romDir.c_str());
            return 1;
        }
        machinepics::DrawCabinet(pictures, i * machinepics::kPictureWidth, area, ScreenPicture(*frame, area));
    }

    const std::string picturesName = "bitmap_" + std::to_string(kPicturesId) + ".bmp";
    const std::string maskName = "bitmap_" + std::to_string(kMaskId) + ".bmp";
    if (!Save(output / picturesName, pictures.BmpImage())) return 1;
    if (!Save(output / maskName, MaskPicture().MonochromeBmpImage())) return 1;
    std::ofstream list(output / "machine_pictures.list");
    list << "bitmap " << kPicturesId << " " << picturesName << "\n"
         << "bitmap " << kMaskId << " " << maskName << "\n";
    return list ? 0 : 1;
}
