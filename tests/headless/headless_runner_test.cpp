// The headless runner as users run it: the program in a temporary program
// directory, its options, its messages and its closing line.
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/memory_map.h"
#include "display/bitmap_image.h"
#include "drivers/registry.h"
#include "tests/headless/shell_command.h"

namespace {

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_home = std::filesystem::temp_directory_path() /
                 ("lumenfold-headless-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_home);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    // Runs in `directory` (the program directory unless given) with
    // LUMENFOLD_HOME set to `home` (the program directory unless given).
    Result Run(const std::string& arguments, const std::string& directory = {},
               const std::optional<std::string>& home = {}) {
        const std::string command = "cd '" + (directory.empty() ? m_home.string() : directory) +
                                    "' && LUMENFOLD_HOME='" + home.value_or(m_home.string()) + "' '" HEADLESS_RUNNER
                                    "' " + arguments + " 2>&1";
        return RunShellCommand(command);
    }

    std::filesystem::path m_home;
};

std::filesystem::path DemoRomDir() { return std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms"; }

void PutInt(std::vector<uint8_t>& image, size_t offset, int32_t value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The lit pixels of a capture.
struct LitPicture {
    int width = 0;
    int height = 0;
    int count = 0;
    std::vector<bool> lit;

    bool Lit(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && lit[static_cast<size_t>(y) * width + x];
    }
    // Whether a lit pixel lies within one pixel of (x, y).
    bool LitNear(int x, int y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Lit(x + dx, y + dy)) return true;
        return false;
    }
};

LitPicture ReadCapture(const std::filesystem::path& path) {
    const std::vector<uint8_t> file = ReadWholeFile(path);
    display::CBitmapImage image;
    LitPicture picture;
    if (!image.LoadMemory(file)) return picture;
    picture.width = image.Width();
    picture.height = image.Height();
    picture.lit.assign(static_cast<size_t>(picture.width) * picture.height, false);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (image.PixelAt(x, y) == 0) continue;
            picture.lit[static_cast<size_t>(y) * picture.width + x] = true;
            ++picture.count;
        }
    }
    return picture;
}

// A turn of the picture round its centre by whole quarters, clockwise on the
// screen (y grows downwards): it takes (x, y) from the centre to (-y, x).
struct QuarterTurns {
    int quarters;
    // Where the pixel (x, y) of the turned picture was before the turn.
    void Source(int x, int y, int centreX, int centreY, int& sourceX, int& sourceY) const {
        int dx = x - centreX, dy = y - centreY;
        for (int i = 0; i < (quarters & 3); ++i) {
            const int undoneX = dy, undoneY = -dx;  // the inverse of one quarter
            dx = undoneX;
            dy = undoneY;
        }
        sourceX = centreX + dx;
        sourceY = centreY + dy;
    }
};

// The share of `turned`'s lit pixels whose place before `turn` is lit in
// `upright` (within a pixel, for the truncation of the turned coordinates).
double ShareFromLit(const LitPicture& turned, const LitPicture& upright, QuarterTurns turn) {
    int hits = 0;
    const int centreX = turned.width / 2, centreY = turned.height / 2;
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            if (!turned.Lit(x, y)) continue;
            int sourceX = 0, sourceY = 0;
            turn.Source(x, y, centreX, centreY, sourceX, sourceY);
            if (upright.LitNear(sourceX, sourceY)) ++hits;
        }
    }
    return turned.count ? static_cast<double>(hits) / turned.count : 0.0;
}

TEST_F(HeadlessRunnerTest, UnknownMachineIsAnError) {
    const Result r = Run("--headless --machine Pong");
    // A failed start would give -1 and pass this check too; the message below is what proves that
    // the runner itself refused.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("Unknown machine: Pong"), std::string::npos) << r.output;
}

// A relative --romdir is taken from the current directory, as users expect.
TEST_F(HeadlessRunnerTest, MissingRomsAreNamedInOneMessage) {
    const std::filesystem::path elsewhere = m_home / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const Result r = Run("--headless --machine Asteroids --romdir roms", elsewhere.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Can't find a complete ROM set for Asteroids in " + (elsewhere / "roms/").string()),
              std::string::npos)
        << r.output;
    // Every file, with the names of the newest known revision.
    EXPECT_NE(r.output.find("035127.02  (035127-02.np3)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("035143.02  (035143-02.j2)"), std::string::npos) << r.output;
}

// The audit as scripts run it: one line per machine, and success only when
// every set is good, which neither a missing folder nor our own demo set
// (no known dumps) is.
TEST_F(HeadlessRunnerTest, AuditPrintsOneLinePerMachineAndFailsUnlessAllAreGood) {
    const Result missing = Run("--audit --romdir roms");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_EQ(missing.output.rfind("Lunar Lander: missing: 034599.01 (034599-01.r3), ", 0), 0u) << missing.output;
    for (const char* line : {"\nAsteroids: missing: 035127.02 (035127-02.np3), 035145.02 (035145-04e.ef2), "
                             "035144.02 (035144-04e.h2), 035143.02 (035143-02.j2)\n",
                             "\nAsteroids Deluxe: missing: ", "\nBattlezone: missing: ", "\nRed Baron: missing: ",
                             "\nTempest: missing: 136002.113 (136002-133.d1), 136002.114 (136002-133.d1), "}) {
        EXPECT_NE(missing.output.find(line), std::string::npos) << line << "\n" << missing.output;
    }

    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    const Result unknown = Run("--audit --romdir '" + demo.string() + "'");
    EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
    EXPECT_NE(unknown.output.find("\nAsteroids: unknown dump: 035127.02, 035145.02, 035144.02, 035143.02\n"),
              std::string::npos)
        << unknown.output;
    EXPECT_EQ(std::count(unknown.output.begin(), unknown.output.end(), '\n'), 6) << unknown.output;
    EXPECT_EQ(Run("--audit --wobble").exitCode, 2);
}

TEST_F(HeadlessRunnerTest, BadOptionsAreErrors) {
    for (const char* arguments : {"--machine Asteroids --frames 0", "--machine Asteroids --press Q@9-3",
                                  "--machine Asteroids --size 10", "--machine Asteroids --wobble 1",
                                  "--frames 10", "--machine Asteroids --frames 5 --capture-at 6",
                                  "--machine Asteroids --frames 99999999999999999999"}) {
        SCOPED_TRACE(arguments);
        const Result r = Run(arguments);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        // One line saying what is wrong, one pointing at --help.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
        EXPECT_NE(r.output.find("\nTry 'lumenfold --help' for more information.\n"), std::string::npos) << r.output;
    }
}

TEST_F(HeadlessRunnerTest, LumenfoldHomeThatIsNoFolderIsAnError) {
    std::ofstream(m_home / "a-file") << "x";
    for (const std::string& home : {(m_home / "missing").string(), (m_home / "a-file").string()}) {
        SCOPED_TRACE(home);
        const Result r = Run("--machine Asteroids --frames 5", m_home.string(), home);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_EQ(r.output, "LUMENFOLD_HOME does not name a folder: " + home + "\n");
    }
}

// Runs the Asteroids demo program of the bundled demo ROM set.
TEST_F(HeadlessRunnerTest, RunsTheDemoProgramAndCaptures) {
    const std::filesystem::path demo = DemoRomDir();
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    if (GetMachineDescription(1)->writeTable[0].firstAddress == kMemoryMapEnd) {
        GTEST_SKIP() << "the Asteroids driver has no memory map yet";
    }
    const Result r = Run("--headless --machine Asteroids --romdir '" + demo.string() +
                         "' --frames 40 --no-throttle --press 0x31@5-8 --press SPACEBAR@1-2 --capture-at 30 "
                         "--size 320x240");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The closing line is the last line.
    const size_t lineStart = r.output.rfind('\n', r.output.size() - 2);
    const std::string closing = r.output.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    long long frames = 0;
    double emulated = 0, host = 0, rss = 0;
    int speed = 0;
    ASSERT_EQ(std::sscanf(closing.c_str(), "frames=%lld emulated_s=%lf host_s=%lf speed=%d%% rss_mb=%lf", &frames,
                          &emulated, &host, &speed, &rss),
              5)
        << r.output;
    EXPECT_EQ(frames, 40);
    EXPECT_GT(emulated, 0.0);
    EXPECT_GT(rss, 0.0);
    EXPECT_TRUE(std::filesystem::exists(m_home / "Captures/Capture0000.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "Captures/Capture0001.bmp"));
    EXPECT_TRUE(std::filesystem::exists(m_home / "Configuration/Asteroids.cfg"));
}

// Every board's 6502 runs at 1.512 MHz: 6048 cycles between two of its
// 250 interrupts a second, the analog boards as much as the digital ones.
TEST_F(HeadlessRunnerTest, EveryMachinesProcessorRunsAtItsBoardsClock) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    for (int index = 0; index < kMachineCount; ++index) {
        SCOPED_TRACE(GetMachineName(index));
        const Result r = Run(std::string("--headless --machine '") + GetMachineName(index) + "' --romdir '" +
                             demo.string() + "' --frames 20 --no-throttle");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const size_t at = r.output.rfind("cpu_mhz=");
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_NEAR(std::stod(r.output.substr(at + 8)), 1.512, 0.0005);
    }
}

// Vadoda! mode on an analog vector machine: Battlezone's demo program with
// the setting on, clockwise at speed 8, so that the 33rd drawn frame is
// turned a quarter round and the 65th half round, compared with the same
// frames of a run with the setting off. The machine draws without a
// backdrop at one pixel per virtual unit both ways, centred (a 580 x 400
// picture, size factors 1, no offsets), so that a turn of its virtual
// coordinates is the same turn of the captured pixels.
TEST_F(HeadlessRunnerTest, VadodaModeTurnsAnAnalogMachine) {
    const std::filesystem::path demo = DemoRomDir();
    if (!std::filesystem::exists(demo / "036414.01")) GTEST_SKIP() << "no demo ROM set at " << demo;
    const std::string machine = "--headless --machine Battlezone --romdir '" + demo.string() + "' --no-throttle";
    const auto settingsImage = core::DefaultAppSettingsImage();
    std::vector<uint8_t> settings(settingsImage.begin(), settingsImage.end());
    PutInt(settings, 668, 0);  // trippyMode
    PutInt(settings, 672, 8);  // trippySpeed
    PutInt(settings, 676, 0);  // trippyDirection: clockwise
    WriteWholeFile(m_home / "Configuration/Lumenfold.cfg", settings);

    // A first run writes the machine's configuration, which is then changed.
    ASSERT_EQ(Run(machine + " --frames 1").exitCode, 0);
    std::vector<uint8_t> config = ReadWholeFile(m_home / "Configuration/Battlezone.cfg");
    ASSERT_EQ(config.size(), 304u);
    const float one = 1.0f;
    PutInt(config, 12, 0);  // m_backdropEnabled
    std::memcpy(config.data() + 12 + 272, &one, 4);  // m_sizeX
    std::memcpy(config.data() + 12 + 276, &one, 4);  // m_sizeY
    PutInt(config, 12 + 280, 0);  // m_offsetX
    PutInt(config, 12 + 284, 0);  // m_offsetY
    WriteWholeFile(m_home / "Configuration/Battlezone.cfg", config);

    const std::string run = machine + " --size 580x400 --frames 65 --capture-at 33 --capture-at 65";
    Result r = Run(run);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const LitPicture upright33 = ReadCapture(m_home / "Captures/Capture0000.bmp");
    const LitPicture upright65 = ReadCapture(m_home / "Captures/Capture0001.bmp");
    std::filesystem::remove_all(m_home / "Captures");

    PutInt(settings, 668, 1);
    WriteWholeFile(m_home / "Configuration/Lumenfold.cfg", settings);
    r = Run(run);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const LitPicture turned33 = ReadCapture(m_home / "Captures/Capture0000.bmp");
    const LitPicture turned65 = ReadCapture(m_home / "Captures/Capture0001.bmp");
    for (const LitPicture* picture : {&upright33, &upright65, &turned33, &turned65}) {
        ASSERT_GT(picture->count, 1000);
    }

    // Each turned frame comes from its upright one by its own turn, and not
    // by any other.
    for (int quarters = 0; quarters < 4; ++quarters) {
        SCOPED_TRACE(quarters);
        const double share33 = ShareFromLit(turned33, upright33, QuarterTurns{quarters});
        const double share65 = ShareFromLit(turned65, upright65, QuarterTurns{quarters});
        if (quarters == 1) {
            EXPECT_GT(share33, 0.9);
        } else {
            EXPECT_LT(share33, 0.5);
        }
        if (quarters == 2) {
            EXPECT_GT(share65, 0.9);
        } else {
            EXPECT_LT(share65, 0.5);
        }
    }
}

// ROM images of the right size but the wrong content (all NOP): the program
// never starts its vector generator, and the run still ends, bounded by
// emulated time, on every machine.
TEST_F(HeadlessRunnerTest, ARunWithoutFramesEndsAfterTenEmulatedSeconds) {
    for (int index = 0; index < kMachineCount; ++index) {
        const MachineDescription* d = GetMachineDescription(index);
        SCOPED_TRACE(d->name);
        const std::filesystem::path roms = m_home / "nops";
        std::filesystem::create_directories(roms);
        for (const RomImage* rom = d->romList; rom->fileName; ++rom) {
            const std::string nops(rom->size, static_cast<char>(0xEA));
            std::ofstream(roms / rom->fileName, std::ios::binary)
                .write(nops.data(), static_cast<std::streamsize>(nops.size()));
        }
        const Result r = Run("--headless --machine '" + std::string(d->name) + "' --romdir '" + roms.string() +
                             "' --frames 5 --no-throttle");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("no frame drawn after 10 emulated seconds\n"), std::string::npos) << r.output;
        double emulated = -1;
        const size_t at = r.output.find("emulated_s=");
        ASSERT_NE(at, std::string::npos) << r.output;
        ASSERT_EQ(std::sscanf(r.output.c_str() + at, "emulated_s=%lf", &emulated), 1);
        EXPECT_DOUBLE_EQ(emulated, 10.0);  // 2500 interrupts, not one more
        std::filesystem::remove_all(roms);
    }
}

// Without --romdir and with an empty ROM directory setting the bundled demo
// set runs; a backdrop that is not there is named once on the terminal, and
// once the shipped backdrops are in the program directory nothing is said.
TEST_F(HeadlessRunnerTest, DemoSetByDefaultAndMissingBackdropNamedOnce) {
    const std::filesystem::path shipped = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home";
    if (!std::filesystem::exists(shipped / "DemoRoms/035127.02")) GTEST_SKIP() << "no demo ROM set in " << shipped;
    const std::string missing = "Bad or missing background image! (Asteroids): " + (m_home / "Backdrops/Asteroids.bmp").string();
    Result r = Run("--machine Asteroids --frames 20 --no-throttle --capture-at 10 --capture-at 20 --size 64x48");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t first = r.output.find(missing);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(missing, first + 1), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(m_home / "Captures/Capture0001.bmp"));

    std::filesystem::copy(shipped / "Backdrops", m_home / "Backdrops", std::filesystem::copy_options::recursive);
    r = Run("--machine Asteroids --frames 5 --no-throttle --size 64x48");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Bad or missing background image!"), std::string::npos) << r.output;
}

// --png writes the captures as PNG files, of the size and with a picture
// like the BMP capture of the same frame (the demo's random start makes the
// two pictures differ in detail).
TEST_F(HeadlessRunnerTest, PngCapturesOnRequest) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    const std::string run = "--machine Asteroids --romdir '" + demo.string() + "' --frames 12 --capture-at 12 --size 96x72";
    Result r = Run(run + " --png");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::vector<uint8_t> png = ReadWholeFile(m_home / "Captures/Capture0000.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_FALSE(std::filesystem::exists(m_home / "Captures/Capture0000.bmp"));

    r = Run(run);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const LitPicture bmp = ReadCapture(m_home / "Captures/Capture0000.bmp");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(static_cast<int>(image.width), bmp.width);
    ASSERT_EQ(static_cast<int>(image.height), bmp.height);
    int lit = 0;
    for (size_t i = 0; i < rgb.size() / 3; ++i) lit += (rgb[3 * i] | rgb[3 * i + 1] | rgb[3 * i + 2]) != 0;
    EXPECT_GT(lit, 0) << "the demo's picture";
    EXPECT_GT(bmp.count, 0);
}

// A capture that cannot be written makes the run fail.
TEST_F(HeadlessRunnerTest, FailedCaptureIsAnError) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    std::ofstream(m_home / "Captures") << "a file where the folder should be";
    const Result r = Run("--machine Asteroids --romdir '" + demo.string() +
                         "' --frames 12 --no-throttle --capture-at 12 --size 64x48");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Error saving capture file!"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1 screen capture(s) could not be written"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frames=12 "), std::string::npos) << r.output;
}

// The audit reads the ROM directory as the runner does: a relative --romdir
// from the current directory; bad options end it with the hint.
TEST_F(HeadlessRunnerTest, AuditTakesItsFolderFromTheCurrentDirectory) {
    const std::filesystem::path demo = std::filesystem::path(LUMENFOLD_BINARY_DIR) / "home/DemoRoms";
    if (!std::filesystem::exists(demo / "035127.02")) GTEST_SKIP() << "no demo ROM set at " << demo;
    const std::filesystem::path elsewhere = m_home / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::copy(demo, elsewhere / "roms");
    Result r = Run("--audit --romdir roms", elsewhere.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;  // our demo images are no known dumps
    EXPECT_NE(r.output.find("Asteroids: unknown dump: "), std::string::npos) << r.output;
    r = Run("--audit --romdir roms");  // in the program directory, which has no roms/
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Asteroids: missing: "), std::string::npos) << r.output;
    r = Run("--audit --wobble");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(r.output, "Unknown option: --wobble\nTry 'lumenfold --help' for more information.\n");
}

}  // namespace
