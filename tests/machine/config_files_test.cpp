// The per-machine configuration record and palette file: layouts byte for
// byte, round trips, and short, exact and long files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "machine/input_settings.h"
#include "platform/input_state.h"

#include "core/data_file.h"
#include "machine_test_support.h"

namespace machine_test {
namespace {

// Checks how a CMachine saves and loads its binary configuration record, its palette file and the
// text file of its analog settings, and what it does when these are short, long, unreadable or
// impossible to create. kLayouts holds the record offsets of the six machines, and IntAt and
// FloatAt read fields straight from the bytes, so an error shared by SaveConfig and LoadConfig
// cannot cancel out. CreateReadyMachine brings a machine through its first reset, which loads the
// files or writes defaults; CreateMachine leaves loading to the test, which then destroys that
// machine itself.
struct RecordLayout {
    int index;
    size_t size;
    int tail;
    int switchCount;
    int keyOffset;
    int keyCount;
};

// Switch bytes come first, then key codes, then zero padding up to a tail that starts on a
// multiple of four. Machine 1 has 1 + 8 = 9 bytes, padded to 12; machine 0 has 1 + 7 = 8 and needs
// none. The tail is 292 bytes in each row, so size is tail + 292.
const RecordLayout kLayouts[] = {
    {0, 300, 8, 1, 1, 7},  {1, 304, 12, 1, 1, 8}, {2, 304, 12, 2, 2, 8},
    {3, 304, 12, 2, 2, 7}, {4, 304, 12, 2, 2, 7}, {5, 304, 12, 3, 3, 7},
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Both helpers give paths relative to the test's home directory; alert texts carry the full path,
// so expectations wrap these in HomePath.
std::string ConfigFile(int index) { return std::string("Configuration/") + GetMachineName(index) + ".cfg"; }
std::string PaletteFile(int index) { return std::string("Palettes/") + GetMachineName(index) + ".pal"; }

// Assembles the bits from little-endian bytes first, then copies them into the float, so neither
// the host's byte order nor the offset's alignment matters. Four bytes must exist from offset on.
float FloatAt(const std::vector<uint8_t>& bytes, int offset) {
    const uint32_t bits = core::GetLe32(&bytes[offset]);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// The cast restores the sign: a stored 0xFFFFFFF9 comes back as -7.
int32_t IntAt(const std::vector<uint8_t>& bytes, int offset) {
    return static_cast<int32_t>(core::GetLe32(&bytes[offset]));
}

class ConfigFilesTest : public ProgramDirTest {};

TEST_F(ConfigFilesTest, FirstResetWritesTheDefaultsByteForByte) {
    for (const RecordLayout& layout : kLayouts) {
        SCOPED_TRACE(GetMachineName(layout.index));
        // A file already there would be loaded rather than created, and the test would no longer
        // show the defaults being written.
        ASSERT_FALSE(Exists(ConfigFile(layout.index)));
        CMachine* machine = CreateReadyMachine(layout.index);
        ASSERT_NE(machine, nullptr);
        const MachineDescription& d = *GetMachineDescription(layout.index);
        const std::vector<uint8_t> record = ReadFile(ConfigFile(layout.index));
        // Must stop the test on a mismatch, since the checks below index up to the record's last
        // byte, at tail + 291.
        ASSERT_EQ(record.size(), layout.size);
        for (int s = 0; s < layout.switchCount; ++s) EXPECT_EQ(record[s], d.defaultSwitches[s]);
        for (int k = 0; k < layout.keyCount; ++k) EXPECT_EQ(record[layout.keyOffset + k], d.defaultKeys[k]);
        // The padding between the last key and the tail must be written as zeros. For machine 0
        // the range is empty.
        for (int p = layout.keyOffset + layout.keyCount; p < layout.tail; ++p) EXPECT_EQ(record[p], 0) << p;
        const int h = layout.tail;
        // Machine 4 is the one whose backdrop starts switched off.
        EXPECT_EQ(IntAt(record, h), layout.index == 4 ? 0 : 1);
        // The path field takes 260 bytes, from h + 4 up to h + 264; building a string from the
        // pointer stops at its terminating zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[h + 4])),
                  std::string("Backdrops/") + GetMachineName(layout.index) + ".bmp");
        EXPECT_EQ(IntAt(record, h + 264), 0);
        EXPECT_EQ(IntAt(record, h + 268), 0);
        EXPECT_FLOAT_EQ(FloatAt(record, h + 272), d.displayDefaults.sizeX);
        EXPECT_FLOAT_EQ(FloatAt(record, h + 276), d.displayDefaults.sizeY);
        EXPECT_EQ(IntAt(record, h + 280), d.displayDefaults.offsetX);
        EXPECT_EQ(IntAt(record, h + 284), d.displayDefaults.offsetY);
        EXPECT_EQ(IntAt(record, h + 288), 2);

        const std::vector<uint8_t> palette = ReadFile(PaletteFile(layout.index));
        // Sixteen colours of four bytes, low byte first, so the byte at 4 * i + 3 is the unused
        // top one.
        ASSERT_EQ(palette.size(), 64u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(core::GetLe32(&palette[4 * i]), d.standardPalette[i]) << i;
            EXPECT_EQ(palette[4 * i + 3], 0);
        }
    }
}

// Spells the offsets out as plain numbers instead of taking them from kLayouts. With the tail at
// 8, sizeX lies at 8 + 272 = 280 and the last field at 296, which ends the 300-byte record.
TEST_F(ConfigFilesTest, LunarLanderRecordOffsets) {
    CMachine* machine = CreateReadyMachine(0);
    ASSERT_NE(machine, nullptr);
    machine->m_backdropEnabled = 0;
    machine->SetDisplayBlock(DisplayBlock{0.5f, 0.25f, -7, 9, 1});
    ASSERT_EQ(machine->SaveConfig(), 1);
    const std::vector<uint8_t> record = ReadFile(ConfigFile(0));
    ASSERT_EQ(record.size(), 300u);
    EXPECT_EQ(IntAt(record, 8), 0);
    EXPECT_FLOAT_EQ(FloatAt(record, 280), 0.5f);
    EXPECT_FLOAT_EQ(FloatAt(record, 284), 0.25f);
    EXPECT_EQ(IntAt(record, 288), -7);
    EXPECT_EQ(IntAt(record, 292), 9);
    EXPECT_EQ(IntAt(record, 296), 1);
}

TEST_F(ConfigFilesTest, WrittenConfigurationReadsBackFieldByField) {
    for (const RecordLayout& layout : kLayouts) {
        SCOPED_TRACE(GetMachineName(layout.index));
        CMachine* machine = CreateReadyMachine(layout.index);
        ASSERT_NE(machine, nullptr);
        // Consecutive values give each bank and key its own number, so a swapped or shifted field
        // shows up in the read-back.
        for (int s = 0; s < layout.switchCount; ++s) machine->SetSwitchBank(s, static_cast<uint8_t>(0x5A + s));
        for (int k = 0; k < layout.keyCount; ++k) machine->SetKeyCode(k, static_cast<uint8_t>(0x41 + k));
        machine->m_backdropEnabled = 1;
        machine->SetBackdropPath("Backdrops\\mine.bmp");
        machine->m_useCustomPalette = 1;
        machine->m_selfTest = 1;
        machine->SetDisplayBlock(DisplayBlock{0.7f, 0.6f, 12, -34, 0});
        Palette custom{};
        // Gives sixteen distinct colours from 0x010203 to 0x102030, all with a zero top byte.
        for (int i = 0; i < 16; ++i) custom[i] = 0x010203u * static_cast<uint32_t>(i + 1);
        machine->m_customPalette.Store(custom);
        ASSERT_EQ(machine->SaveConfig(), 1);

        // A second object that has not been through a reset, so the values checked below can have
        // come only from the files.
        CMachine* fresh = CreateMachine(layout.index);
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(fresh->LoadConfig(), 1);
        for (int s = 0; s < layout.switchCount; ++s) EXPECT_EQ(fresh->SwitchBank(s), 0x5A + s);
        for (int k = 0; k < layout.keyCount; ++k) EXPECT_EQ(fresh->KeyCode(k), 0x41 + k);
        EXPECT_EQ(fresh->m_backdropEnabled, 1);
        EXPECT_EQ(fresh->BackdropPath(), "Backdrops\\mine.bmp");
        EXPECT_EQ(fresh->m_useCustomPalette, 1);
        EXPECT_EQ(fresh->m_selfTest, 1);
        const DisplayBlock block = fresh->GetDisplayBlock();
        EXPECT_FLOAT_EQ(block.sizeX, 0.7f);
        EXPECT_FLOAT_EQ(block.sizeY, 0.6f);
        EXPECT_EQ(block.offsetX, 12);
        EXPECT_EQ(block.offsetY, -34);
        EXPECT_EQ(block.aspectLock, 0);
        EXPECT_EQ(fresh->m_customPalette.Load(), custom);
        EXPECT_TRUE(Alerts().empty());
        DestroyMachine(layout.index, fresh);
    }
}

// The analog settings' own text file beside the record: written with the
// configuration, read back, and its record left at its size.
TEST_F(ConfigFilesTest, InputSettingsFileBesideTheRecord) {
    const int tempest = 5;
    CMachine* machine = CreateReadyMachine(tempest);
    ASSERT_NE(machine, nullptr);
    const std::string file = "Configuration/Tempest.input";
    EXPECT_EQ(ReadFile(file), Bytes("# Lumenfold analog controls\nmouse-sensitivity=100\ndead-zone=20\n"))
        << "the first reset writes the defaults";
    machine->SetInputSettings(machine::InputSettings{250, 35});
    ASSERT_EQ(machine->SaveConfig(), 1);
    EXPECT_EQ(ReadFile(file), Bytes("# Lumenfold analog controls\nmouse-sensitivity=250\ndead-zone=35\n"));
    // The analog settings live in their own file and must not lengthen the binary record.
    EXPECT_EQ(ReadFile(ConfigFile(tempest)).size(), 304u);

    CMachine* fresh = CreateMachine(tempest);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->LoadConfig(), 1);
    EXPECT_EQ(fresh->GetInputSettings().mouseSensitivity, 250);
    EXPECT_EQ(fresh->GetInputSettings().deadZone, 35);
    fresh->SetMachineDefaults();
    EXPECT_EQ(fresh->GetInputSettings().mouseSensitivity, machine::kDefaultMouseSensitivity);
    EXPECT_EQ(fresh->GetInputSettings().deadZone, platform::kDefaultGamepadDeadZone);

    // A missing file is the defaults.
    fresh->SetInputSettings(machine::InputSettings{300, 5});
    std::remove(HomePath(file).c_str());
    // The 300 and 5 set just before differ from the defaults, so the load itself has to put the
    // defaults back. It still returns 1, so a missing settings file does not count as a failure.
    ASSERT_EQ(fresh->LoadConfig(), 1);
    EXPECT_EQ(fresh->GetInputSettings().mouseSensitivity, machine::kDefaultMouseSensitivity);
    EXPECT_EQ(fresh->GetInputSettings().deadZone, platform::kDefaultGamepadDeadZone);
    DestroyMachine(tempest, fresh);
}

TEST(InputSettingsText, ReadsWhatItKnowsAndPullsValuesIntoRange) {
    struct Case {
        const char* text;
        int sensitivity, deadZone;
    };
    // Numbers out of range are clamped, sensitivity to 10..400 and dead zone to 0..90: 5 becomes
    // 10 and 95 becomes 90. Text that is no whole number, such as 12x or nothing at all, is
    // ignored and the default stays, and so is a number too long to convert, which is not clamped
    // to 400. Spaces and carriage returns are allowed around names and values, and the last of two
    // equal names wins.
    const Case cases[] = {
        {"", 100, 20},
        {"mouse-sensitivity=150\ndead-zone=10\n", 150, 10},
        {"dead-zone = 33\r\n  mouse-sensitivity= 80 \r\n", 80, 33},
        {"mouse-sensitivity=5\ndead-zone=-4\n", 10, 0},
        {"mouse-sensitivity=100000\ndead-zone=95", 400, 90},
        {"# mouse-sensitivity=300\nspeed=9\nmouse-sensitivity=12x\ndead-zone=\n=5\ngarbage\n", 100, 20},
        {"mouse-sensitivity=120\nmouse-sensitivity=130\n", 130, 20},
        {"mouse-sensitivity=99999999999999999999\n", 100, 20},
    };
    for (const Case& c : cases) {
        const machine::InputSettings settings = machine::ParseInputSettings(c.text);
        EXPECT_EQ(settings.mouseSensitivity, c.sensitivity) << c.text;
        EXPECT_EQ(settings.deadZone, c.deadZone) << c.text;
    }
    // Both values lie inside their ranges, so clamping cannot alter them on the way back.
    const machine::InputSettings mine{123, 45};
    const machine::InputSettings back = machine::ParseInputSettings(machine::FormatInputSettings(mine));
    EXPECT_EQ(back.mouseSensitivity, 123);
    EXPECT_EQ(back.deadZone, 45);
}

// Short, exact and long configuration files of every machine.
TEST_F(ConfigFilesTest, ShortExactAndLongRecords) {
    for (const RecordLayout& layout : kLayouts) {
        // One byte short, exact, and six bytes too long. Excess bytes are ignored without an
        // alert.
        for (int change : {-1, 0, +6}) {
            SCOPED_TRACE(std::string(GetMachineName(layout.index)) + " size change " + std::to_string(change));
            ClearAlerts();
            // The -1 is converted to an unsigned size and wraps, but the sum wraps back to the
            // right length: 300 becomes 299.
            std::vector<uint8_t> record(layout.size + change, 0);
            record[0] = 0x33;  // switch bank 1
            // Still inside the record when it is one byte short: the field ends at tail + 283 and
            // the last byte left is at tail + 290.
            core::PutLe32(&record[layout.tail + 280], static_cast<uint32_t>(77));  // offsetX
            WriteFile(ConfigFile(layout.index), record);
            CMachine* machine = CreateMachine(layout.index);
            ASSERT_NE(machine, nullptr);
            machine->SetMachineDefaults();
            const int loaded = machine->LoadConfig();
            // The result is 0 for all three lengths because of the missing palette, so it says
            // nothing about the record; the alerts and fields below do.
            EXPECT_EQ(loaded, 0);  // no palette file yet
            // A short record is rejected as a whole. Both changed fields lie within the bytes
            // present, yet neither reaches the machine.
            if (change < 0) {
                EXPECT_EQ(Alerts(), std::vector<std::string>{"File size mismatch: " + HomePath(ConfigFile(layout.index))});
                EXPECT_EQ(machine->SwitchBank(0), GetMachineDescription(layout.index)->defaultSwitches[0]);
                EXPECT_EQ(machine->m_offsetX, GetMachineDescription(layout.index)->displayDefaults.offsetX);
            } else {
                EXPECT_TRUE(Alerts().empty());
                EXPECT_EQ(machine->SwitchBank(0), 0x33);
                EXPECT_EQ(machine->m_offsetX, 77);
            }
            DestroyMachine(layout.index, machine);
        }
    }
}

// A file of the wrong length is reported and then overwritten with a full default record, unlike
// one that cannot be read, which is kept.
TEST_F(ConfigFilesTest, ShortFileIsReplacedByTheNextReset) {
    WriteFile(ConfigFile(1), std::vector<uint8_t>(303, 0));
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"File size mismatch: " + HomePath(ConfigFile(1))});
    EXPECT_EQ(ReadFile(ConfigFile(1)).size(), 304u);
    EXPECT_EQ(machine->SwitchBank(0), 0x84);
}

TEST_F(ConfigFilesTest, UnterminatedPathIsCutTo259Characters) {
    std::vector<uint8_t> record(304, 0);
    // Fills the whole 260-byte path field at 12 + 4 = 16, leaving no terminating zero. The loader
    // must stop at the field's end and keep 259 characters, the last place being reserved for the
    // zero.
    std::memset(&record[12 + 4], 'a', 260);
    WriteFile(ConfigFile(1), record);
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    machine->LoadConfig();
    EXPECT_EQ(machine->BackdropPath(), std::string(259, 'a'));
    // A longer path given in memory is cut the same way and written terminated.
    machine->SetBackdropPath(std::string(400, 'b'));
    EXPECT_EQ(machine->BackdropPath(), std::string(259, 'b'));
    machine->SaveConfig();
    const std::vector<uint8_t> written = ReadFile(ConfigFile(1));
    EXPECT_EQ(written[12 + 4 + 258], 'b');
    EXPECT_EQ(written[12 + 4 + 259], 0);
    DestroyMachine(1, machine);
}

// Unlike a short configuration record, a short palette is used as far as it goes: 32 bytes hold 8
// colours, and entries 8 to 15 keep their earlier values. LoadConfig still returns 0 and reports
// the size.
TEST_F(ConfigFilesTest, ShortPaletteReplacesOnlyTheColoursItHolds) {
    std::vector<uint8_t> palette(32);
    for (int i = 0; i < 8; ++i) core::PutLe32(&palette[4 * i], 0x00112233u + static_cast<uint32_t>(i));
    WriteFile(PaletteFile(1), palette);
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    const Palette before = machine->m_customPalette.Load();
    EXPECT_EQ(machine->LoadConfig(), 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"File size mismatch: " + HomePath(PaletteFile(1))});
    const Palette after = machine->m_customPalette.Load();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(after[i], 0x00112233u + static_cast<uint32_t>(i));
    for (int i = 8; i < 16; ++i) EXPECT_EQ(after[i], before[i]);
    DestroyMachine(1, machine);
}

// The two saves are independent: the palette is tried, and reported, even though the configuration
// has already failed. The alerts come in that order.
TEST_F(ConfigFilesTest, UnwritableDirectoryReportsBothFiles) {
    WriteFile("Configuration", {0});  // a file where the directory should be
    WriteFile("Palettes", {0});
    CMachine* machine = CreateMachine(2);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->SaveConfig(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error creating file: " + HomePath(ConfigFile(2)),
                                                  "Error creating file: " + HomePath(PaletteFile(2))}));
    DestroyMachine(2, machine);
}

// A configuration or palette file that is there but cannot be read is not
// missing: the machine runs with its defaults, says why, and neither the
// first Reset nor any later save (a dialog's OK, the end of a run) writes
// over it.
TEST_F(ConfigFilesTest, UnreadableFilesAreKeptAndTheDefaultsUsed) {
    const std::string kept = "\n\nThe defaults are used, and the file is not written over.";
    // One way of making a file unreadable: make puts the obstacle at a path relative to home, and
    // reason is the text expected in parentheses in the alert.
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    // Neither is a file with contents. A plain open of a FIFO for reading waits for a writer, so
    // the type has to be found out without one, or the test would hang.
    std::vector<Case> cases = {
        {"FIFO", [this](const std::string& f) { ASSERT_EQ(mkfifo(HomePath(f).c_str(), 0644), 0); },
         "not a regular file"},
        {"folder", [this](const std::string& f) { std::filesystem::create_directories(Home() / f); },
         "not a regular file"},
    };
    if (geteuid() != 0) {  // permissions do not stop the superuser
        cases.push_back({"no permission",
                         [this](const std::string& f) {
                             // 400 bytes is longer than the 304-byte record and the 64-byte
                             // palette, so any rewrite would show in the length as well as in the
                             // contents.
                             WriteFile(f, std::vector<uint8_t>(400, 0x5A));
                             std::filesystem::permissions(Home() / f, std::filesystem::perms::none);
                         },
                         std::strerror(EACCES)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // On the first pass neither folder need exist yet; the overloads that take an error code
        // report trouble there instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(Home() / "Configuration", ec);
        std::filesystem::remove_all(Home() / "Palettes", ec);
        std::filesystem::create_directories(Home() / "Configuration");
        std::filesystem::create_directories(Home() / "Palettes");
        c.make(ConfigFile(1));
        c.make(PaletteFile(1));
        // Noted before the machine runs, to be compared after the save. It works without read
        // permission on the file itself.
        const auto type = std::filesystem::symlink_status(Home() / ConfigFile(1)).type();
        ClearAlerts();
        CMachine* machine = CreateReadyMachine(1);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(Alerts(), (std::vector<std::string>{
                                "Can't read file: " + HomePath(ConfigFile(1)) + " (" + c.reason + ")" + kept,
                                "Can't read file: " + HomePath(PaletteFile(1)) + " (" + c.reason + ")" + kept}));
        EXPECT_EQ(machine->SwitchBank(0), 0x84);  // the defaults
        // Gives the save a changed setting to write, so leaving the files alone is a refusal and
        // not a lack of changes.
        machine->SetSwitchBank(0, 0x11);
        ClearAlerts();
        EXPECT_EQ(machine->SaveConfig(), 0);
        EXPECT_TRUE(Alerts().empty());  // told once, at the read
        for (const std::string& f : {ConfigFile(1), PaletteFile(1)}) {
            EXPECT_EQ(std::filesystem::symlink_status(Home() / f).type(), type) << f;
            // Applies to the permission case; read access has to be given back before the contents
            // can be compared.
            if (type == std::filesystem::file_type::regular) {
                std::filesystem::permissions(Home() / f, std::filesystem::perms::owner_read);
                EXPECT_EQ(ReadFile(f), std::vector<uint8_t>(400, 0x5A)) << f;
            }
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home() / "Configuration"),
                                std::filesystem::directory_iterator()),
                  1);  // no temporary file left

        // Readable again: the next Reset reads it, and saving works as usual.
        std::filesystem::remove_all(Home() / ConfigFile(1), ec);
        std::filesystem::remove_all(Home() / PaletteFile(1), ec);
        ClearAlerts();
        // Both paths are gone by now, so this Reset finds the files missing instead of unreadable
        // and writes defaults. It also lifts the refusal to write, which SaveConfig's result of 1
        // confirms.
        EXPECT_EQ(machine->Reset(), 1);
        EXPECT_TRUE(Alerts().empty());
        EXPECT_EQ(ReadFile(ConfigFile(1)).size(), 304u);
        EXPECT_EQ(ReadFile(PaletteFile(1)).size(), 64u);
        EXPECT_EQ(machine->SaveConfig(), 1);
    }
}

TEST_F(ConfigFilesTest, BackdropAspectFollowsTheBitmap) {
    // A 9 x 5 bitmap has the aspect (9 - 1) / (5 - 1) = 2.
    std::vector<uint8_t> bmp(54 + 9 * 5 * 3 + 5 * 1, 0);
    // The fields set here are the file size at 2, pixel offset at 10, info header size at 14,
    // width at 18, height at 22, planes at 26 and bits per pixel at 28.
    bmp[0] = 'B';
    bmp[1] = 'M';
    core::PutLe32(&bmp[2], static_cast<uint32_t>(bmp.size()));
    core::PutLe32(&bmp[10], 54);
    core::PutLe32(&bmp[14], 40);
    core::PutLe32(&bmp[18], 9);
    core::PutLe32(&bmp[22], 5);
    core::PutLe16(&bmp[26], 1);
    core::PutLe16(&bmp[28], 24);
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_FLOAT_EQ(machine->m_backdropAspect, 4.0f / 3.0f);  // no bitmap yet
    WriteFile("Backdrops/Asteroids.bmp", bmp);
    // The aspect is taken from the bitmap during Reset, so writing the file needs one to take
    // effect.
    ASSERT_EQ(machine->Reset(), 1);
    EXPECT_FLOAT_EQ(machine->m_backdropAspect, 2.0f);
    machine->m_backdropEnabled = 0;
    // Has to come before the Reset, which loads the configuration again and would bring back the
    // enabled backdrop from the file. The bitmap still exists, so the return to 4 / 3 comes from
    // the switch alone.
    machine->SaveConfig();
    ASSERT_EQ(machine->Reset(), 1);
    EXPECT_FLOAT_EQ(machine->m_backdropAspect, 4.0f / 3.0f);
}

// A bitmap file header and an info header of `infoSize` bytes for a picture
// of width x height at 24 bits, with `pixelBytes` bytes of pixels after it.
std::vector<uint8_t> BitmapFile(uint32_t infoSize, int width, int height, size_t pixelBytes) {
    // The file header is 14 bytes, so pixels start at 14 + infoSize: 54 for the usual 40-byte
    // header, 26 for the 12-byte one. Passing fewer pixelBytes than the picture needs makes a
    // truncated file whose headers still claim the full size.
    std::vector<uint8_t> bmp(14 + infoSize + pixelBytes, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    core::PutLe32(&bmp[2], static_cast<uint32_t>(bmp.size()));
    core::PutLe32(&bmp[10], 14 + infoSize);
    core::PutLe32(&bmp[14], infoSize);
    if (infoSize == 12) {  // the old core header: 16-bit sizes
        core::PutLe16(&bmp[18], static_cast<uint16_t>(width));
        core::PutLe16(&bmp[20], static_cast<uint16_t>(height));
        core::PutLe16(&bmp[22], 1);
        core::PutLe16(&bmp[24], 24);
    } else {
        core::PutLe32(&bmp[18], static_cast<uint32_t>(width));
        core::PutLe32(&bmp[22], static_cast<uint32_t>(height));
        core::PutLe16(&bmp[26], 1);
        core::PutLe16(&bmp[28], 24);
    }
    return bmp;
}

// The headers alone would give 2 in all four cases, but the aspect is taken only from a bitmap
// that is complete and in a form the backdrop can load. The half picture has 28 * 2 = 56 of its
// 140 pixel bytes and falls back to 4 / 3.
TEST_F(ConfigFilesTest, BackdropAspectOnlyFromABitmapTheBackdropShows) {
    // 9 x 5 at 24 bits: rows of 27 bytes padded to 28.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        float aspect;
    } cases[] = {
        {"a whole bitmap", BitmapFile(40, 9, 5, 28 * 5), 2.0f},
        {"a 12-byte core header, which the backdrop loader refuses", BitmapFile(12, 9, 5, 28 * 5), 4.0f / 3.0f},
        {"a header without its pixels", BitmapFile(40, 9, 5, 0), 4.0f / 3.0f},
        {"a header with half its pixels", BitmapFile(40, 9, 5, 28 * 2), 4.0f / 3.0f},
    };
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("Backdrops/Asteroids.bmp", c.file);
        // The same machine goes through all cases, so after the first one each Reset must replace
        // the earlier 2.0 and not just leave the aspect as it was.
        ASSERT_EQ(machine->Reset(), 1);
        EXPECT_FLOAT_EQ(machine->m_backdropAspect, c.aspect);
    }
}

}  // namespace
}  // namespace machine_test
