// The embedded resources and the shipped pictures: every sound and bitmap the
// program names exists, in the format its loaders expect, at sane levels, and
// the panel pictures match the panel layouts' rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/control_panel_layout.h"
#include "resources/resources.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct WaveInfo {
    bool valid = false;
    int channels = 0, rate = 0, bits = 0, blockAlign = 0, byteRate = 0, format = 0;
    std::vector<uint8_t> samples;
};

// Walks the RIFF chunks as a careful reader would.
WaveInfo ParseWave(std::span<const uint8_t> file) {
    WaveInfo w;
    if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 12) != "WAVE" || Le32(&file[4]) != file.size() - 8)
        return w;
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const std::string tag(file.begin() + pos, file.begin() + pos + 4);
        const uint32_t size = Le32(&file[pos + 4]);
        if (pos + 8 + size > file.size()) return w;
        const uint8_t* body = &file[pos + 8];
        if (tag == "fmt " && size >= 16) {
            w.format = Le16(body);
            w.channels = Le16(body + 2);
            w.rate = Le32(body + 4);
            w.byteRate = Le32(body + 8);
            w.blockAlign = Le16(body + 12);
            w.bits = Le16(body + 14);
            haveFormat = true;
        } else if (tag == "data") {
            w.samples.assign(body, body + size);
            haveData = true;
        }
        pos += 8 + size + (size & 1);
    }
    w.valid = haveFormat && haveData && pos == file.size();
    return w;
}

struct SoundCase {
    int id;
    bool loops;
};

// Every WAVE id the drivers, the sample player and the ambient noises load;
// the looped ones are those played with loop.
const std::vector<SoundCase> kMonoSounds = {
    // Asteroids
    {134, false}, {135, true}, {136, false}, {137, false}, {138, false}, {139, false}, {140, false},
    {141, false}, {142, true}, {143, true}, {144, false},
    // Asteroids Deluxe
    {163, false}, {164, false}, {165, false}, {166, false}, {168, false}, {169, false}, {170, false},
    {171, true}, {172, true}, {173, false}, {174, true}, {175, false},
    // Lunar Lander
    {146, true}, {161, false}, {162, true},
    // Battlezone
    {267, false}, {268, true}, {269, false}, {270, true}, {271, true}, {272, false}, {273, false},
    {274, false}, {275, false}, {276, false}, {277, false}, {278, false}, {279, false}, {280, true}, {281, false},
    // Red Baron
    {338, false}, {339, false}, {340, true}, {341, false}, {347, false},
    // Tempest
    {308, false}, {309, false}, {310, false}, {311, false}, {313, false}, {314, false}, {315, false},
    {316, false}, {317, false},
    // The cabinet: coin counter, coin drop, coil, supply, buttons, capture, power on and off
    {145, false}, {245, false}, {233, true}, {234, true}, {247, false}, {248, false}, {249, false},
    {265, false}, {266, false},
};

double Rms(const std::vector<uint8_t>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += (s[i] - 128.0) * (s[i] - 128.0);
    return std::sqrt(sum / count);
}

TEST(WaveResources, EveryNamedSoundIsAnEightBitMonoRecordingAtSaneLevels) {
    EXPECT_EQ(kMonoSounds.size() + 1, 65u);  // with the splash sound: the program's 65 sounds
    for (const SoundCase& sound : kMonoSounds) {
        SCOPED_TRACE("WAVE " + std::to_string(sound.id));
        const WaveInfo w = ParseWave(resources::FindWaveResource(sound.id));
        ASSERT_TRUE(w.valid);
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050);
        EXPECT_EQ(w.bits, 8);
        EXPECT_EQ(w.blockAlign, 1);
        EXPECT_EQ(w.byteRate, 22050);
        // Between 30 ms and 10 s long.
        EXPECT_GE(w.samples.size(), 22050u * 3 / 100);
        EXPECT_LE(w.samples.size(), 22050u * 10);
        // Never clipped at the rails, clearly audible, never silent.
        const auto [low, high] = std::minmax_element(w.samples.begin(), w.samples.end());
        EXPECT_GT(*low, 0);
        EXPECT_LT(*high, 255);
        const int peak = std::max(128 - *low, *high - 128);
        EXPECT_GE(peak, 24);
        EXPECT_GE(Rms(w.samples, 0, w.samples.size()), 4.0);
        // Centred on silence (128): no offset to click when it starts or stops.
        double sum = 0.0;
        for (uint8_t v : w.samples) sum += v;
        EXPECT_NEAR(sum / w.samples.size(), 128.0, 3.0);
        // A sound played once starts and ends at silence.
        if (!sound.loops) {
            EXPECT_NEAR(w.samples.front(), 128, 3);
            EXPECT_NEAR(w.samples.back(), 128, 3);
        }
    }
}

TEST(WaveResources, LoopsJoinWithoutAClickOrAJumpInLevel) {
    for (const SoundCase& sound : kMonoSounds) {
        if (!sound.loops) continue;
        SCOPED_TRACE("WAVE " + std::to_string(sound.id));
        const std::vector<uint8_t> s = ParseWave(resources::FindWaveResource(sound.id)).samples;
        ASSERT_GE(s.size(), 22050u / 4);
        // The step from the last sample back to the first is no bigger than
        // the sound's own steps from one sample to the next.
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.back() - s.front()), std::max(2, largestStep));
        // Nor does the wave bend there more sharply than anywhere inside: a
        // loop that fades out before its end would kink at the join.
        auto bend = [&](size_t before, size_t at, size_t after) { return std::abs(s[after] - 2 * s[at] + s[before]); };
        int largestBend = 0;
        for (size_t i = 1; i + 1 < s.size(); ++i) largestBend = std::max(largestBend, bend(i - 1, i, i + 1));
        const int seamBend = std::max(bend(s.size() - 2, s.size() - 1, 0), bend(s.size() - 1, 0, 1));
        EXPECT_LE(seamBend, std::max(2, largestBend));
        // And the level where it ends matches the level where it begins, as
        // closely as neighbouring stretches inside the sound match each other.
        const size_t window = 22050 / 40;
        auto ratio = [](double a, double b) { return std::max(a, b) / std::max(1.0, std::min(a, b)); };
        double largestInside = 1.0;
        for (size_t from = window; from + window <= s.size(); from += window)
            largestInside = std::max(largestInside, ratio(Rms(s, from - window, window), Rms(s, from, window)));
        const double seam = ratio(Rms(s, s.size() - window, window), Rms(s, 0, window));
        EXPECT_LE(seam, largestInside * 1.2 + 0.05);
    }
}

TEST(WaveResources, SplashSoundIsStereoAt11025Hz) {
    const WaveInfo w = ParseWave(resources::FindWaveResource(263));
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 11025);
    EXPECT_EQ(w.bits, 8);
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.byteRate, 22050);
    const size_t frames = w.samples.size() / 2;
    EXPECT_GE(frames, 11025u * 3);  // it accompanies the splash for most of its seven seconds
    EXPECT_LE(frames, 11025u * 7);
    for (int channel = 0; channel < 2; ++channel) {
        double sum = 0.0;
        int low = 255, high = 0;
        for (size_t i = channel; i < w.samples.size(); i += 2) {
            sum += (w.samples[i] - 128.0) * (w.samples[i] - 128.0);
            low = std::min<int>(low, w.samples[i]);
            high = std::max<int>(high, w.samples[i]);
        }
        EXPECT_GT(std::sqrt(sum / frames), 4.0) << "channel " << channel;
        EXPECT_GT(low, 0);
        EXPECT_LT(high, 255);
    }
}

TEST(Resources, UnknownIdsGiveEmptySpans) {
    EXPECT_TRUE(resources::FindWaveResource(0).empty());
    EXPECT_TRUE(resources::FindWaveResource(999).empty());
    EXPECT_TRUE(resources::FindWaveResource(301).empty());  // a bitmap id, not a sound
    EXPECT_TRUE(resources::FindBitmapResource(0).empty());
    EXPECT_TRUE(resources::FindBitmapResource(134).empty());
    EXPECT_TRUE(resources::FindBitmapResource(-1).empty());
}

// --- Bitmaps ------------------------------------------------------------------

struct Picture {
    bool valid = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down rows of r, g, b

    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    int Brightness(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

// Reads the 24-bit uncompressed BMPs our generator writes, checking the
// headers field by field.
Picture ParseBmp(std::span<const uint8_t> file) {
    Picture p;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || Le32(&file[2]) != file.size()) return p;
    if (Le32(&file[14]) != 40 || Le16(&file[26]) != 1 || Le16(&file[28]) != 24 || Le32(&file[30]) != 0) return p;
    const int32_t width = static_cast<int32_t>(Le32(&file[18])), height = static_cast<int32_t>(Le32(&file[22]));
    if (width <= 0 || height == 0) return p;
    const uint32_t offset = Le32(&file[10]);
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    const int rows = std::abs(height);
    if (offset != 54 || offset + rowBytes * rows != file.size()) return p;
    p.width = width;
    p.height = rows;
    p.rgb.resize(static_cast<size_t>(width) * rows * 3);
    for (int y = 0; y < rows; ++y) {
        const int fileRow = height > 0 ? rows - 1 - y : y;
        const uint8_t* row = &file[offset + rowBytes * fileRow];
        for (int x = 0; x < width; ++x) {
            uint8_t* out = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3];
        }
    }
    p.valid = true;
    return p;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BitmapCase {
    int id, width, height;
};

TEST(BitmapResources, EveryNamedBitmapExistsWithItsSize) {
    std::vector<BitmapCase> cases = {
        {301, 120, 512},  // the placeholder panel
        {200, 620, 321},  // splash
        {285, 424, 20},   // text dialog banner
        {128, 32, 32},    // program icon
        {282, 32, 32},    // text dialog icon
    };
    // Menu item images, 16 x 16: run, stop, pause, reset and their grayed
    // forms, record, machines; the settings items and their grayed forms;
    // empty and check mark; colour palette.
    for (int id = 184; id <= 194; ++id) cases.push_back({id, 16, 16});
    for (int id = 291; id <= 300; ++id) cases.push_back({id, 16, 16});
    for (int id : {302, 303, 322, 323}) cases.push_back({id, 16, 16});
    // Dialog pictures.
    for (int id : {250, 251, 254, 255, 256, 257}) cases.push_back({id, 20, 20});
    for (int id : {241, 327, 328, 329, 330, 321, 325, 331, 332, 333, 336, 344, 345}) cases.push_back({id, 16, 16});
    cases.push_back({243, 8, 8});
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE("bitmap " + std::to_string(c.id));
        const Picture p = ParseBmp(resources::FindBitmapResource(c.id));
        ASSERT_TRUE(p.valid);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

TEST(BitmapResources, EveryDialogPictureIsAlsoDrawnAtTwiceItsSize) {
    const int dialogPictures[] = {241, 243, 321, 325, 327, 328, 329, 330, 331, 332, 333, 336, 344, 345};
    for (int id : dialogPictures) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        const Picture small = ParseBmp(resources::FindBitmapResource(id));
        const Picture large = ParseBmp(resources::FindDoubleSizeBitmapResource(id));
        ASSERT_TRUE(small.valid && large.valid);
        EXPECT_EQ(large.width, 2 * small.width);
        EXPECT_EQ(large.height, 2 * small.height);
        // Drawn anew, not enlarged: some pixel differs from the small
        // picture's pixel it would have been copied from.
        int differing = 0;
        for (int y = 0; y < large.height; ++y)
            for (int x = 0; x < large.width; ++x)
                differing += !std::equal(large.At(x, y), large.At(x, y) + 3, small.At(x / 2, y / 2));
        EXPECT_GT(differing, 0);
        // Still on the button face, so the mapped loader blends it in.
        EXPECT_EQ(large.Brightness(0, large.height - 1), 3 * 192);
    }
    // Only the dialogs' pictures have a second drawing.
    for (int id : {184, 200, 250, 301, 0, -1}) EXPECT_TRUE(resources::FindDoubleSizeBitmapResource(id).empty()) << id;
}

TEST(BitmapResources, ArrowsPointWhereTheirButtonsMoveThePicture) {
    // 328 up, 327 down, 329 left, 330 right: the narrow end of the black
    // triangle lies on the side it points to, at both sizes.
    struct Arrow {
        int id;
        bool vertical, towardsStart;
    };
    const Arrow arrows[] = {{328, true, true}, {327, true, false}, {329, false, true}, {330, false, false}};
    for (const Arrow& a : arrows) {
        for (const auto& bytes : {resources::FindBitmapResource(a.id), resources::FindDoubleSizeBitmapResource(a.id)}) {
            const Picture p = ParseBmp(bytes);
            ASSERT_TRUE(p.valid) << a.id;
            // Black pixels per line across the arrow's direction.
            std::vector<int> counts;
            for (int line = 0; line < (a.vertical ? p.height : p.width); ++line) {
                int black = 0;
                for (int k = 0; k < (a.vertical ? p.width : p.height); ++k)
                    black += (a.vertical ? p.Brightness(k, line) : p.Brightness(line, k)) == 0;
                if (black > 0) counts.push_back(black);
            }
            ASSERT_GE(counts.size(), 5u) << a.id;
            const int first = counts.front(), last = counts.back();
            EXPECT_EQ(a.towardsStart ? first < last : last < first, true) << a.id << " at " << p.width;
        }
    }
}

TEST(BitmapResources, GrayedMenuImagesDifferFromNormalOnesAndTheEmptyImageIsPlain) {
    const std::vector<std::pair<int, int>> normalAndGrayed = {{184, 188}, {185, 189}, {186, 190}, {187, 191},
                                                              {193, 194}, {291, 298}, {292, 296}, {293, 299},
                                                              {294, 300}, {295, 297}, {322, 323}};
    for (const auto& [normal, grayed] : normalAndGrayed) {
        const Picture a = ParseBmp(resources::FindBitmapResource(normal));
        const Picture b = ParseBmp(resources::FindBitmapResource(grayed));
        ASSERT_TRUE(a.valid && b.valid);
        EXPECT_NE(a.rgb, b.rgb) << normal << " and " << grayed;
        // A grayed image has no colour: every pixel is a shade of gray.
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const uint8_t* px = b.At(x, y);
                EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << grayed << " at " << x << "," << y;
            }
    }
    const Picture empty = ParseBmp(resources::FindBitmapResource(302));
    ASSERT_TRUE(empty.valid);
    EXPECT_TRUE(std::all_of(empty.rgb.begin(), empty.rgb.end(), [&](uint8_t v) { return v == empty.rgb[0]; }));
}

// --- Shipped pictures in the program directory -------------------------------

struct ShippedMachine {
    const char* name;
    machine::PanelLayout layout;
    double aspect;
};

const std::vector<ShippedMachine> kMachines = {
    {"Lunar Lander", machine::PanelLayout::Lander, 1024.0 / 850.0},
    {"Asteroids", machine::PanelLayout::TwoStartButtons, 4.0 / 3.0},
    {"Asteroids Deluxe", machine::PanelLayout::TwoStartButtons, 4.0 / 3.0},
    {"Battlezone", machine::PanelLayout::OneStartButton, 4.0 / 3.0},
    {"Red Baron", machine::PanelLayout::CoinDoorOnly, 4.0 / 3.0},
    {"Tempest", machine::PanelLayout::TwoStartButtons, 3.0 / 4.0},
};

std::string HomePath(const std::string& dir, const std::string& name) {
    return std::string(LUMENFOLD_BINARY_DIR) + "/home/" + dir + "/" + name + ".bmp";
}

bool InsideAnyLamp(const machine::PanelLayoutGeometry& g, int y) {
    for (int i = 0; i < g.lampCount; ++i)
        if (y >= g.lamps[i].top && y < g.lamps[i].top + g.lamps[i].height) return true;
    return false;
}

// Sum of absolute differences between a region of two columns.
long RegionDifference(const Picture& p, int columnA, int columnB, const machine::PanelRect& r) {
    long sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            for (int k = 0; k < 3; ++k) sum += std::abs(p.At(columnA + x, y)[k] - p.At(columnB + x, y)[k]);
    return sum;
}

TEST(ShippedPictures, PanelsHaveThreeColumnsLaidOutToTheirLayout) {
    using namespace machine;
    for (const ShippedMachine& m : kMachines) {
        SCOPED_TRACE(m.name);
        const Picture p = ParseBmp(ReadFile(HomePath("Panels", m.name)));
        ASSERT_TRUE(p.valid);
        ASSERT_EQ(p.width, 120);
        ASSERT_EQ(p.height, 512);
        const PanelLayoutGeometry g = GeometryOf(m.layout);
        // The lit column differs from the dark one only inside the lamps.
        for (int y = 0; y < 512; ++y) {
            if (InsideAnyLamp(g, y)) continue;
            for (int x = 0; x < kPanelWidth; ++x)
                ASSERT_EQ(p.Brightness(kPanelDarkColumn + x, y), p.Brightness(kPanelLitColumn + x, y))
                    << "outside the lamps at " << x << "," << y;
        }
        // Every lamp is brighter lit than dark.
        for (int i = 0; i < g.lampCount; ++i) {
            long dark = 0, lit = 0;
            for (int y = g.lamps[i].top; y < g.lamps[i].top + g.lamps[i].height; ++y)
                for (int x = 0; x < kPanelWidth; ++x) {
                    dark += p.Brightness(kPanelDarkColumn + x, y);
                    lit += p.Brightness(kPanelLitColumn + x, y);
                }
            EXPECT_GT(lit, dark * 3 / 2) << "lamp " << i;
        }
        // The coin door and every button are drawn where the panel looks for them.
        const long perPixel = 3 * 40;  // a clearly visible change per pixel of the area
        auto drawn = [&](const PanelRect& r) {
            return RegionDifference(p, kPanelDarkColumn, kPanelBackgroundColumn, r) >
                   perPixel * (r.right - r.left) * (r.bottom - r.top) / 2;
        };
        EXPECT_TRUE(drawn(g.coinSwitch));
        EXPECT_TRUE(drawn(g.coinSlot));
        for (int b = 0; b < g.buttonCount; ++b) EXPECT_TRUE(drawn(g.buttons[b])) << "button " << b;
        // The background column tiles: its last row continues into its first.
        long seam = 0, typical = 0;
        for (int x = 0; x < kPanelWidth; ++x) {
            seam += std::abs(p.Brightness(x, 511) - p.Brightness(x, 0));
            typical += std::abs(p.Brightness(x, 256) - p.Brightness(x, 255));
        }
        EXPECT_LE(seam, typical * 2 + kPanelWidth * 6);
    }
}

TEST(ShippedPictures, BackdropsAreDarkQuietAndKeepTheMonitorsAspect) {
    for (const ShippedMachine& m : kMachines) {
        SCOPED_TRACE(m.name);
        const Picture p = ParseBmp(ReadFile(HomePath("Backdrops", m.name)));
        ASSERT_TRUE(p.valid);
        EXPECT_NEAR(double(p.width - 1) / (p.height - 1), m.aspect, 1e-9);
        long total = 0;
        int brightest = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* px = p.At(x, y);
                brightest = std::max({brightest, int(px[0]), int(px[1]), int(px[2])});
                total += p.Brightness(x, y);
            }
        const double meanChannel = double(total) / (3.0 * p.width * p.height);
        EXPECT_LT(meanChannel, 32.0);  // dark overall
        EXPECT_GT(meanChannel, 1.0);   // but not simply black
        EXPECT_LE(brightest, 110);     // nothing as bright as a vector
    }
}

}  // namespace
