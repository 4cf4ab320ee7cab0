// The global settings record and the two data-file functions every fixed
// record of the program goes through, on real files in a temporary program
// directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/data_file.h"
#include "core/program_dir.h"
#include "platform/alert.h"

namespace {

// The tests work on process-wide state: the program directory and core::g_appSettings. SetUp
// points the first at a fresh folder and resets the second, and the alerts raised on the way are
// collected in m_alerts instead of being judged by return values alone.
class SettingsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_home = std::filesystem::temp_directory_path() /
                 ("lumenfold-settings-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_home);
        core::SetProgramDirectory(m_home.string());
        // The settings object outlives each test, so without this reset a test would start with
        // the values the one before it left.
        core::g_appSettings.SetDefaults();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    // Creates missing parent folders, so a test can place a record in Configuration before the
    // program has made that folder.
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const auto path = m_home / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives an empty vector, the same as an empty file; tests that care about the
    // difference ask the file system.
    std::vector<uint8_t> Read(const std::string& relative) {
        std::ifstream in(m_home / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Path(const std::string& relative) { return (m_home / relative).string(); }

    std::filesystem::path m_home;
    platform::RecordingAlertSink m_alerts;
    // Members are built in declaration order and destroyed in reverse, so m_alerts must stand
    // before m_scope, which is constructed with it.
    platform::ScopedAlertSink m_scope{m_alerts};
};

uint32_t At(const std::array<uint8_t, core::kAppSettingsSize>& image, int offset) {
    return core::GetLe32(&image[offset]);
}

TEST(AppSettingsImage, DefaultsAtTheirOffsets) {
    const auto image = core::DefaultAppSettingsImage();
    struct Expect {
        int offset;
        uint32_t value;
    };
    // The offsets are the file format, so a moved field shows up here as a wrong value. The first
    // word, 44, is the placement's own length, and romPath starts right behind it at byte 44.
    const Expect expected[] = {
        {0, 44},    {4, 1},     {8, 1},     {12, 0},    {40, 0},    {304, 0},   {308, 1},
        {312, 0},   {316, 1},   {320, 0},   {324, 13},  {328, 0},   {332, 1},   {336, 1},
        {340, 1},   {344, 0},   {348, 1},   {352, 1},   {356, 1},   {360, 1},   {364, 1},
        {368, 1},   {372, 1},   {376, 1},   {380, 208}, {384, 1},   {388, 208}, {652, 0},
        {656, 0},   {660, 255}, {664, 0},   {668, 0},   {672, 5},   {676, 2},   {680, 1},
        {684, 1},
    };
    for (const Expect& e : expected) EXPECT_EQ(At(image, e.offset), e.value) << "offset " << e.offset;
    // The whole 260-byte field has to be zero, not just its first byte, because the image is
    // written to disk as it stands.
    for (int i = 44; i < 304; ++i) EXPECT_EQ(image[i], 0) << i;   // romPath empty
    for (int i = 392; i < 652; ++i) EXPECT_EQ(image[i], 0) << i;  // ambientFile empty
}

TEST(AppSettingsImage, EveryFieldRoundTripsAtItsOwnOffset) {
    // Each 32-bit slot of the image gets its own value; decoding and encoding
    // again must give back the same bytes, except the two reserved words,
    // which are never read or written.
    std::array<uint8_t, core::kAppSettingsSize> image{};
    for (int offset = 0; offset < core::kAppSettingsSize; offset += 4) {
        // The value names its slot: offset 328 gets 0x01000148. Two fields swapped in both Decode
        // and Encode would still round trip, which is why two members are also checked by name at
        // the end.
        core::PutLe32(&image[offset], 0x01000000u + static_cast<uint32_t>(offset));
    }
    // Byte 303 is the last of romPath and held the 0x01 of the slot at 300. The slots also leave
    // zeros inside the text, as 44 is stored as 2C 00 00 01, so the bytes after the first zero
    // must survive too.
    image[44 + 259] = 0;  // text fields end in a terminator
    image[392 + 259] = 0;
    core::AppSettings settings;
    settings.Decode(image);
    const auto back = settings.Encode();
    for (int i = 0; i < core::kAppSettingsSize; ++i) {
        if ((i >= 304 && i < 308) || (i >= 652 && i < 656)) {
            EXPECT_EQ(back[i], 0) << i;
        } else {
            EXPECT_EQ(back[i], image[i]) << i;
        }
    }
    // This value lies far beyond the 0 to 10 allowed for a frame skip, yet Decode keeps it: the
    // range check belongs to LoadAppSettings.
    EXPECT_EQ(settings.frameSkip, static_cast<int32_t>(0x01000000 + 328));
    EXPECT_EQ(settings.autoHidePointer, static_cast<int32_t>(0x01000000 + 684));
}

TEST_F(SettingsFilesTest, MissingFileCreatesTheDirectoryAndWritesTheDefaults) {
    // Set to the opposite of the default, so that the 1 found afterwards can only come from the
    // load.
    core::g_appSettings.soundOn = 0;
    core::LoadAppSettings();
    EXPECT_TRUE(m_alerts.Texts().empty());
    EXPECT_EQ(core::g_appSettings.soundOn, 1);
    // Loading without a file also writes one, and it must match the default image byte for byte.
    const std::vector<uint8_t> file = Read("Configuration/Lumenfold.cfg");
    const auto defaults = core::DefaultAppSettingsImage();
    EXPECT_EQ(file, std::vector<uint8_t>(defaults.begin(), defaults.end()));
}

// The capture format has no room in the record: it lives in
// Lumenfold.options beside it, written once it is not the default.
TEST_F(SettingsFilesTest, TheOptionsFileBesideTheRecord) {
    const std::string options = "Configuration/Lumenfold.options";
    // This load creates the record but no options file, and the save after it with the default
    // format still leaves that file out.
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.pngCaptures, 0) << "BMP by default";
    ASSERT_TRUE(core::SaveAppSettings());
    EXPECT_FALSE(std::filesystem::exists(m_home / options)) << "nothing to say yet";

    core::g_appSettings.pngCaptures = 1;
    ASSERT_TRUE(core::SaveAppSettings());
    const std::string text = "# Lumenfold settings beside Lumenfold.cfg\ncapture-format=png\n";
    EXPECT_EQ(Read(options), std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(Read("Configuration/Lumenfold.cfg").size(), 688u) << "the record keeps its size";
    // Clears the value in memory, so the 1 after the next load has to come from the options file.
    core::g_appSettings.SetDefaults();
    EXPECT_EQ(core::g_appSettings.pngCaptures, 0);
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.pngCaptures, 1);

    // Back to BMP: the file now exists and says so.
    core::g_appSettings.pngCaptures = 0;
    // Once the options file exists, a save writes it even for the default value. Otherwise the old
    // png line would stay and win at the next load.
    ASSERT_TRUE(core::SaveAppSettings());
    // Set wrong on purpose: the load must find bmp in the file and turn it back to 0.
    core::g_appSettings.pngCaptures = 1;
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.pngCaptures, 0);

    // A missing record is written with the defaults, and the options stay.
    Write(options, {'c', 'a', 'p', 't', 'u', 'r', 'e', '-', 'f', 'o', 'r', 'm', 'a', 't', '=', 'p', 'n', 'g'});
    std::filesystem::remove(m_home / "Configuration/Lumenfold.cfg");
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.pngCaptures, 1);
    // The 18 bytes are "capture-format=png" without a line end. A rewrite would have added the
    // heading line, so the length shows that loading left the file alone.
    EXPECT_EQ(Read(options).size(), 18u);
    EXPECT_TRUE(m_alerts.Texts().empty());
}

TEST(AppOptionsText, KnownValuesOnly) {
    struct Case {
        const char* text;
        int before, after;
    };
    // Blanks around the equals sign, a carriage return and a missing last line end are accepted;
    // other keys are passed over. Values are case-sensitive, and an unknown or empty one leaves
    // the setting as it was: gif starts from 1 and stays 1 instead of falling back to 0.
    const Case cases[] = {
        {"capture-format=png\n", 0, 1},         {"capture-format = bmp\r\n", 1, 0},
        {"capture-format=gif\n", 1, 1},         {"capture-format=PNG\n", 0, 0},
        {"# capture-format=png\n", 0, 0},       {"rewind-seconds=60\ncapture-format=png", 0, 1},
        {"capture-format=\ncapture-format", 1, 1}, {"", 1, 1},
    };
    for (const Case& c : cases) {
        core::AppSettings settings;
        settings.pngCaptures = c.before;
        core::ParseAppOptions(c.text, settings);
        EXPECT_EQ(settings.pngCaptures, c.after) << c.text;
    }
}

TEST_F(SettingsFilesTest, ShortExactAndLongFiles) {
    struct Case {
        size_t size;
        bool loads;
    };
    // A record is 688 bytes. 687 and 688 test the boundary, and 700 shows that surplus bytes at
    // the end do no harm.
    for (const Case& c : {Case{10, false}, Case{687, false}, Case{688, true}, Case{700, true}}) {
        SCOPED_TRACE(c.size);
        m_alerts.Clear();
        // The defaults with sound off and frame skip 7, cut or lengthened.
        const auto defaults = core::DefaultAppSettingsImage();
        std::vector<uint8_t> bytes(defaults.begin(), defaults.end());
        core::PutLe32(&bytes[328], 7);  // frameSkip
        core::PutLe32(&bytes[360], 0);  // soundOn
        // At 687 bytes only the last byte is lost, and the altered fields at 328 and 360 are still
        // whole. They must be dropped all the same, since a short record is refused as a unit.
        bytes.resize(c.size, 0);
        Write("Configuration/Lumenfold.cfg", bytes);
        // 3 is neither the file's 7 nor the default 0, so a value that was simply left standing
        // would be noticed.
        core::g_appSettings.frameSkip = 3;
        core::LoadAppSettings();
        if (c.loads) {
            EXPECT_TRUE(m_alerts.Texts().empty());
            EXPECT_EQ(core::g_appSettings.frameSkip, 7);
            EXPECT_EQ(core::g_appSettings.soundOn, 0);  // the file's zero, not the default
            EXPECT_EQ(Read("Configuration/Lumenfold.cfg").size(), c.size);  // not rewritten
        } else {
            EXPECT_EQ(m_alerts.Texts(),
                      std::vector<std::string>{"File size mismatch: " + Path("Configuration/Lumenfold.cfg")});
            EXPECT_EQ(core::g_appSettings.frameSkip, 0);
            EXPECT_EQ(core::g_appSettings.soundOn, 1);
            // After the alert the short file has been replaced by a full record, while the longer
            // file above keeps its 700 bytes.
            EXPECT_EQ(Read("Configuration/Lumenfold.cfg").size(), 688u);
        }
    }
}

TEST_F(SettingsFilesTest, SavedSettingsLoadBack) {
    core::g_appSettings.soundOn = 0;
    core::g_appSettings.fullScreen = 1;
    // With left and top at 0 this makes an 800 by 600 window, a placement that passes the check on
    // loading. One that failed would come back as the default.
    core::g_appSettings.placement.normalRight = 800;
    core::g_appSettings.placement.normalBottom = 600;
    // The closing backslash must come back unchanged; the record stores the text as given.
    core::CopyToField(core::g_appSettings.romPath, "roms\\");
    ASSERT_TRUE(core::SaveAppSettings());
    core::g_appSettings.SetDefaults();
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.soundOn, 0);
    EXPECT_EQ(core::g_appSettings.fullScreen, 1);
    EXPECT_EQ(core::g_appSettings.placement.normalRight, 800);
    EXPECT_EQ(core::g_appSettings.placement.normalBottom, 600);
    EXPECT_STREQ(core::g_appSettings.romPath.data(), "roms\\");
}

TEST_F(SettingsFilesTest, UnwritableSettingsAreReported) {
    // An ordinary file takes the name of the folder, so the folder cannot be made and the record
    // cannot be created in it. The alert names the record's path.
    Write("Configuration", {1});  // a file where the directory should be
    EXPECT_FALSE(core::SaveAppSettings());
    EXPECT_EQ(m_alerts.Texts(),
              std::vector<std::string>{"Error creating file: " + Path("Configuration/Lumenfold.cfg")});
}

TEST_F(SettingsFilesTest, ReadDataFileKeepsWhatArrivedOfAShortFile) {
    Write("Palettes/x.pal", {1, 2, 3});
    // The nines mark bytes the read did not touch.
    uint8_t buffer[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(core::ReadDataFile("Palettes", "x.pal", sizeof buffer, buffer));
    EXPECT_EQ(m_alerts.Texts(), std::vector<std::string>{"File size mismatch: " + Path("Palettes/x.pal")});
    EXPECT_EQ(buffer[2], 3);
    // Three bytes arrived, so index 2 holds the file's 3 and index 3 still holds its nine. The
    // caller's buffer is partly overwritten although the call returned false, so a caller that
    // needs defaults has to put them back itself.
    EXPECT_EQ(buffer[3], 9);
}

TEST_F(SettingsFilesTest, MissingFileFailsSilentlyAndMakesTheDirectory) {
    uint8_t buffer[4] = {};
    // A missing file and a short one both return false; only the short one raises an alert. Even
    // this failed read creates the folder, as the last check shows.
    EXPECT_FALSE(core::ReadDataFile("Saved Games", "none.ram", sizeof buffer, buffer));
    EXPECT_TRUE(m_alerts.Texts().empty());
    EXPECT_TRUE(std::filesystem::is_directory(m_home / "Saved Games"));
}

TEST_F(SettingsFilesTest, BackslashDirectoriesAreTheSameDirectories) {
    const uint8_t data[3] = {4, 5, 6};
    // Written under a name ending in a backslash and read back under one ending in a slash: both
    // must reach one folder, with neither sign becoming part of its name.
    ASSERT_TRUE(core::WriteDataFile("Configuration\\", "a.cfg", sizeof data, data));
    EXPECT_EQ(Read("Configuration/a.cfg"), (std::vector<uint8_t>{4, 5, 6}));
    uint8_t back[3] = {};
    ASSERT_TRUE(core::ReadDataFile("Configuration/", "a.cfg", sizeof back, back));
    EXPECT_EQ(back[2], 6);
    EXPECT_EQ(core::DataFilePath("Configuration\\", "a.cfg"), Path("Configuration/a.cfg"));
}

TEST_F(SettingsFilesTest, EmptyDirectoryMeansTheProgramDirectory) {
    const uint8_t data[2] = {1, 2};
    ASSERT_TRUE(core::WriteDataFile("", "top.bin", sizeof data, data));
    EXPECT_EQ(Read("top.bin").size(), 2u);
}

}  // namespace

namespace {

// The ranges the dialogs, menus and command line give each field, written
// out again here so that a wrong range in the program is caught.
struct FieldRange {
    // The same name must appear in the alert text, so it is part of what is tested and not just a
    // label.
    const char* name;
    int offset;
    // Both ends belong to the range: 0 and 10 are valid frame skips, -1 and 11 are not.
    int32_t min;
    int32_t max;
};
// The placement and the two text fields are left out, since a single minimum and maximum cannot
// describe them. The three sound levels start at 128 and the glow radius at 1, so a zero in those
// slots counts as out of range.
const FieldRange kRanges[] = {
    {"threadPriority", 308, 0, 2},    {"vectorQuality", 312, 0, 3},     {"dotQuality", 316, 0, 4},
    {"blitQuality", 320, 0, 1},       {"dotGlowRadius", 324, 1, 20},    {"frameSkip", 328, 0, 10},
    {"showSplash", 332, 0, 1},        {"escapeExits", 336, 0, 1},       {"confirmExits", 340, 0, 1},
    {"fullScreen", 344, 0, 1},        {"speedRegulation", 348, 0, 1},   {"pauseOnFocusLoss", 352, 0, 1},
    {"showPanel", 356, 0, 1},         {"soundOn", 360, 0, 1},           {"gameSounds", 364, 0, 1},
    {"powerSounds", 368, 0, 1},       {"panelSounds", 372, 0, 1},       {"coilNoise", 376, 0, 1},
    {"coilNoiseLevel", 380, 128, 255}, {"supplyNoise", 384, 0, 1},      {"supplyNoiseLevel", 388, 128, 255},
    {"ambientSound", 656, 0, 1},      {"ambientLevel", 660, 128, 255},  {"sampleRate22k", 664, 0, 1},
    {"trippyMode", 668, 0, 1},        {"trippySpeed", 672, 0, 10},      {"trippyDirection", 676, 0, 2},
    {"showMenuBar", 680, 0, 1},       {"autoHidePointer", 684, 0, 1},
};

// Rebuilds the alert in full, so a change of its wording, its blank line or the list of names
// fails the tests.
std::string OutOfRangeText(const std::string& path, const std::string& names) {
    return "Settings out of range in " + path + " take their defaults:\n\n" + names;
}

}  // namespace

TEST_F(SettingsFilesTest, EveryFieldOutOfRangeTakesItsDefaultAndIsNamed) {
    const auto defaults = core::DefaultAppSettingsImage();
    for (const FieldRange& r : kRanges) {
        SCOPED_TRACE(r.name);
        const uint32_t fallback = core::GetLe32(&defaults[r.offset]);
        struct Value {
            // 64 bits leave room for one below the minimum and one above the maximum. The cast
            // when writing keeps the low 32 bits, so -1 is stored as 0xFFFFFFFF, which reads back
            // as -1.
            int64_t value;
            bool inRange;
        };
        // For dotGlowRadius, with a range of 1 to 20, this tries 1, 20, 0 and 21 and then the two
        // extremes of the type.
        const Value values[] = {{r.min, true},     {r.max, true},      {int64_t{r.min} - 1, false},
                                {int64_t{r.max} + 1, false}, {INT32_MIN, false}, {INT32_MAX, false}};
        for (const Value& v : values) {
            SCOPED_TRACE(v.value);
            // Each value starts again from the default record, so exactly one field can be at
            // fault and the alert must name that one alone.
            std::vector<uint8_t> bytes(defaults.begin(), defaults.end());
            core::PutLe32(&bytes[r.offset], static_cast<uint32_t>(v.value));
            Write("Configuration/Lumenfold.cfg", bytes);
            m_alerts.Clear();
            core::LoadAppSettings();
            // Encoding the loaded settings lets the table reach each field by its offset, without
            // a list of members to go with it.
            const auto image = core::g_appSettings.Encode();
            EXPECT_EQ(core::GetLe32(&image[r.offset]), v.inRange ? static_cast<uint32_t>(v.value) : fallback);
            if (v.inRange) {
                EXPECT_TRUE(m_alerts.Texts().empty());
            } else {
                EXPECT_EQ(m_alerts.Texts(),
                          std::vector<std::string>{OutOfRangeText(Path("Configuration/Lumenfold.cfg"), r.name)});
            }
        }
    }
}

TEST_F(SettingsFilesTest, SeveralFieldsOutOfRangeAreToldOnceAndTheRestKept) {
    // The report's own case: a frame skip of two thousand million and a
    // Vadoda! speed that would overflow the angle.
    auto image = core::DefaultAppSettingsImage();
    std::vector<uint8_t> bytes(image.begin(), image.end());
    core::PutLe32(&bytes[328], 0x7FFFFFF0u);  // frameSkip
    core::PutLe32(&bytes[672], 0x40000000u);  // trippySpeed
    // A wrong length discards the placement as a whole, and it is reported under the one name
    // "placement".
    core::PutLe32(&bytes[0], 0);              // placement length
    core::PutLe32(&bytes[360], 0);            // soundOn, in range
    Write("Configuration/Lumenfold.cfg", bytes);
    core::LoadAppSettings();
    // One alert carries all three names, in the order of their offsets 0, 328 and 672. soundOn is
    // 0 too but in range, so it is not listed and keeps its value.
    EXPECT_EQ(m_alerts.Texts(), std::vector<std::string>{OutOfRangeText(Path("Configuration/Lumenfold.cfg"),
                                                                         "placement, frameSkip, trippySpeed")});
    EXPECT_EQ(core::g_appSettings.frameSkip, 0);
    EXPECT_EQ(core::g_appSettings.trippySpeed, 5);
    EXPECT_EQ(core::g_appSettings.placement.length, 44);
    EXPECT_EQ(core::g_appSettings.soundOn, 0);
    // The file is corrected when the settings are next saved, not before.
    EXPECT_EQ(Read("Configuration/Lumenfold.cfg"), bytes);
    ASSERT_TRUE(core::SaveAppSettings());
    m_alerts.Clear();
    // The save wrote the corrected values, so this load has nothing left to report.
    core::LoadAppSettings();
    EXPECT_TRUE(m_alerts.Texts().empty());
}

TEST_F(SettingsFilesTest, WindowPlacementMustBeAWindowOnAScreen) {
    struct Case {
        const char* label;
        core::WindowPlacement placement;
        // Rows refused for their own numbers have true here, so that the screen check cannot be
        // the reason for the refusal.
        bool onScreen;  // what the screen check says
        bool kept;
    };
    // Sets the four edges only. Length, flags and show command keep their initial values, which
    // are valid, so a row fails on its rectangle alone.
    auto Rect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
        core::WindowPlacement p;
        p.normalLeft = l;
        p.normalTop = t;
        p.normalRight = r;
        p.normalBottom = b;
        return p;
    };
    auto With = [](core::WindowPlacement p, int32_t length, int32_t flags, int32_t show) {
        p.length = length;
        p.flags = flags;
        p.showCmd = show;
        return p;
    };
    // All zeros is kept as a window never placed, while 800 by 0 is refused. In the overflow row
    // right minus left is 4294967295, which 32 bits would turn into -1. The far row has an
    // ordinary 800 by 600 size and fails on position; the huge one is 60000 each way.
    const Case cases[] = {
        {"never placed", Rect(0, 0, 0, 0), true, true},
        {"a window", Rect(100, 50, 900, 650), true, true},
        {"minimised", With(Rect(100, 50, 900, 650), 44, 1, 2), true, true},
        {"off every screen", Rect(5000, 5000, 5800, 5600), false, false},
        {"wrong length", With(Rect(100, 50, 900, 650), 40, 1, 1), true, false},
        {"unknown flags", With(Rect(100, 50, 900, 650), 44, 8, 1), true, false},
        {"unknown show command", With(Rect(100, 50, 900, 650), 44, 1, 12), true, false},
        {"negative show command", With(Rect(100, 50, 900, 650), 44, 1, -1), true, false},
        {"no height", Rect(0, 0, 800, 0), true, false},
        {"inside out", Rect(900, 650, 100, 50), true, false},
        {"width overflows", Rect(INT32_MIN, 0, INT32_MAX, 600), true, false},
        {"far away", Rect(2000000000, 0, 2000000800, 600), true, false},
        {"huge", Rect(-30000, -30000, 30000, 30000), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        core::g_appSettings.SetDefaults();
        core::g_appSettings.placement = c.placement;
        // Encode writes the placement without checking it, which is how the bad rows get into the
        // file.
        const auto image = core::g_appSettings.Encode();
        Write("Configuration/Lumenfold.cfg", std::vector<uint8_t>(image.begin(), image.end()));
        m_alerts.Clear();
        bool asked = false;
        // LoadAppSettings hands the placement to this function to ask whether it lies on a screen.
        // Here the answer comes from the table, so no display is needed.
        core::LoadAppSettings([&](const core::WindowPlacement&) {
            asked = true;
            return c.onScreen;
        });
        const core::WindowPlacement& p = core::g_appSettings.placement;
        // A refused placement is replaced as a whole by a fresh one, not mended edge by edge.
        const core::WindowPlacement expected = c.kept ? c.placement : core::WindowPlacement{};
        EXPECT_EQ(p.length, expected.length);
        EXPECT_EQ(p.flags, expected.flags);
        EXPECT_EQ(p.showCmd, expected.showCmd);
        EXPECT_EQ(p.normalLeft, expected.normalLeft);
        EXPECT_EQ(p.normalRight, expected.normalRight);
        EXPECT_EQ(p.normalBottom, expected.normalBottom);
        EXPECT_EQ(m_alerts.Texts().size(), c.kept ? 0u : 1u);
        // A placement may only be kept after the screen check was asked. A refused one may have
        // failed on its numbers first, so there the question is optional.
        EXPECT_TRUE(asked || !c.kept);
    }
}
