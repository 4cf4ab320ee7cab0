// Zip archives as they come: broken, truncated, encrypted, crowded, lying
// about their sizes, with duplicate names and paths. Each is passed over
// with a line saying why; nothing crashes, hangs or allocates much.
#include <gtest/gtest.h>

#include <cstring>

#include "core/app_settings.h"
#include "machine/rom_archive.h"
#include "machine/rom_set_finder.h"
#include "machine_test_support.h"
#include "rom_set_support.h"

namespace machine_test {
namespace {

using machine::ArchiveEntry;
using machine::CRomArchive;

// The archives are edited in place: local headers ("PK\3\4") and central
// directory records ("PK\1\2") hold the fields below at these offsets.
struct HeaderField {
    size_t local, central, width;
};
// Each central offset is two more than the local one, because a central record has an extra
// two-byte field just after its signature.
constexpr HeaderField kFlags{6, 8, 2};
constexpr HeaderField kCrc{14, 16, 4};
constexpr HeaderField kUncompressedSize{22, 24, 4};

// Searches byte by byte instead of parsing, and callers take the n-th hit as the header of the
// n-th entry. Adding 4 to the index, rather than subtracting it from the size, keeps buffers
// shorter than a signature from wrapping round.
std::vector<size_t> Find(const std::vector<uint8_t>& bytes, const char* signature) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, signature, 4) == 0) at.push_back(i);
    }
    return at;
}

// Sets the field of entry `n` in both headers.
void SetField(std::vector<uint8_t>& bytes, size_t n, HeaderField field, uint32_t value) {
    // An entry number past the last hit throws here, before anything is overwritten.
    const size_t local = Find(bytes, "PK\3\4").at(n), central = Find(bytes, "PK\1\2").at(n);
    for (size_t at : {local + field.local, central + field.central}) {
        // Zip fields are little-endian: 2048 in a four-byte field becomes 00 08 00 00.
        for (size_t i = 0; i < field.width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Overwrites in place, so both strings must have the same length. Otherwise the name lengths and
// offsets stored in the archive would no longer fit.
void ReplaceAll(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
    for (size_t i = 0; i + from.size() <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, from.data(), from.size()) == 0) std::memcpy(bytes.data() + i, to.data(), to.size());
    }
}

std::vector<uint8_t> Image(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // The seed tells images apart, and the shifted term keeps the pattern from repeating every 256
    // bytes: with seed 1, byte 0 is 1 and byte 256 is 3.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 7));
    return bytes;
}

TEST(RomArchive, ReadsEntriesExactlyAndChecksThem) {
    const std::vector<uint8_t> bytes = ZipBytes({{"035145-04e.ef2", Image(2048, 1)}, {"readme.txt", Image(10, 2)}});
    CRomArchive archive;
    ASSERT_TRUE(archive.OpenBytes(bytes.data(), bytes.size())) << archive.Error();
    ASSERT_EQ(archive.Entries().size(), 2u);
    const ArchiveEntry& entry = archive.Entries()[0];
    EXPECT_EQ(entry.name, "035145-04e.ef2");
    EXPECT_EQ(entry.size, 2048u);
    EXPECT_EQ(entry.crc32, Crc32(Image(2048, 1)));
    std::vector<uint8_t> read;
    ASSERT_TRUE(archive.Read(entry, read)) << archive.Error();
    EXPECT_EQ(read, Image(2048, 1));
    EXPECT_TRUE(archive.Skipped().empty());
}

// An entry that is not what the directory says is refused when read.
struct LyingEntry {
    const char* label;
    // The size of the image really packed; the value below is then written over the chosen field
    // in both headers.
    size_t realSize;
    HeaderField field;
    uint32_t value;
};

TEST(RomArchive, EntriesThatLieAboutThemselvesAreRefused) {
    const LyingEntry cases[] = {
        {"inflates to more than declared", 4096, kUncompressedSize, 2048},
        {"inflates to fewer than declared", 1024, kUncompressedSize, 2048},
        {"bytes fail the CRC-32", 2048, kCrc, 0x12345678},
        {"declares a huge size", 2048, kUncompressedSize, 0xFFFFFFF0u},
    };
    for (const LyingEntry& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = ZipBytes({{"liar.bin", Image(c.realSize, 3)}});
        // Both headers get the same false value, so comparing one with the other cannot reveal it.
        SetField(bytes, 0, c.field, c.value);
        CRomArchive archive;
        // Opening succeeds because the directory itself is well formed; the lie comes out only
        // when the entry is read.
        ASSERT_TRUE(archive.OpenBytes(bytes.data(), bytes.size())) << archive.Error();
        ASSERT_EQ(archive.Entries().size(), 1u);
        std::vector<uint8_t> read;
        EXPECT_FALSE(archive.Read(archive.Entries()[0], read));
        EXPECT_TRUE(read.empty());
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // error begins with the entry's name.
        EXPECT_EQ(archive.Error().rfind("liar.bin: ", 0), 0u) << archive.Error();
    }
}

TEST(RomArchive, UnreadableArchivesAreRefusedWithTheReason) {
    const std::vector<uint8_t> good = ZipBytes({{"a.bin", Image(2048, 4)}, {"b.bin", Image(2048, 5)}});
    std::vector<ZipItem> crowd;
    // Empty entries keep the archive small while their number, 2000, passes the limit of 1024.
    for (int i = 0; i < 2000; ++i) crowd.push_back({std::to_string(i) + ".bin", {}});
    // A small archive whose end record claims 60000 entries.
    std::vector<uint8_t> boastful = good;
    // The end record holds two entry counts, for this disk and in total, at offsets 8 and 10. Both
    // are set to 60000, low byte first: 60 EA in hexadecimal.
    const size_t end = Find(boastful, "PK\5\6").at(0);
    for (size_t at : {end + 8, end + 10}) {
        boastful[at] = 60000 & 0xFF;
        boastful[at + 1] = 60000 >> 8;
    }
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"claims 60000 entries", boastful, "60000 entries, more than the 1024 a ROM archive may have"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "not a readable zip archive"},
        {"no archive at all", std::vector<uint8_t>(300, 'x'), "not a readable zip archive"},
        {"thousands of entries", ZipBytes(crowd), "2000 entries, more than the 1024 a ROM archive may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CRomArchive archive;
        EXPECT_FALSE(archive.OpenBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(archive.Error().rfind(c.error, 0), 0u) << archive.Error();
        // A refused archive must not leave a partly filled entry list behind.
        EXPECT_TRUE(archive.Entries().empty());
    }
}

TEST(RomArchive, EntriesNoImageCanBeAreSkippedWithALine) {
    std::vector<uint8_t> bytes = ZipBytes({{"good.bin", Image(2048, 6)},
                                           {"locked.bin", Image(2048, 7)},
                                           {"twin1.bin", Image(2048, 8)},
                                           {"twin2.bin", Image(2048, 9)},
                                           {"sub/", {}},
                                           {"sub/deep.bin", Image(2048, 10)},
                                           {"..\\up.bin", Image(2048, 11)}});
    SetField(bytes, 1, kFlags, 1);  // the "encrypted" flag
    // The twins are packed under different names and made equal afterwards. The replacement
    // reaches the local header and the central record alike, as both hold the name.
    ReplaceAll(bytes, "twin2.bin", "twin1.bin");
    CRomArchive archive;
    ASSERT_TRUE(archive.OpenBytes(bytes.data(), bytes.size())) << archive.Error();
    std::vector<std::string> names;
    for (const ArchiveEntry& e : archive.Entries()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"good.bin", "twin1.bin"}));
    // The bare directory "sub/" is in neither list: it is passed over without a line, while the
    // file inside it gets one.
    EXPECT_EQ(archive.Skipped(), (std::vector<std::string>{"locked.bin: encrypted", "twin1.bin: a second entry of this name",
                                                           "sub/deep.bin: name with a path separator",
                                                           "..\\up.bin: name with a path separator"}));
    // The first of the twins is the one kept.
    std::vector<uint8_t> read;
    ASSERT_TRUE(archive.Read(archive.Entries()[1], read));
    EXPECT_EQ(read, Image(2048, 8));
}

// In a ROM folder, broken archives and bad entries beside a good set: the
// set loads, and the listing says what was passed over and why.
class BadArchiveFolderTest : public ProgramDirTest {
protected:
    void TearDown() override {
        // The test swaps the table of known dumps, which outlives the fixture, so the shipped one
        // is put back for the tests that follow.
        machine::SetKnownDumpsInForce(ShippedKnownDumps());
        ProgramDirTest::TearDown();
    }
};

TEST_F(BadArchiveFolderTest, TheGoodSetLoadsAndTheRestIsNamed) {
    const ImageSet images = DemoImages(1);
    // A first image of any size but 2048 bytes is taken to mean that the demo ROMs are not there,
    // and the test is skipped, not failed.
    if (images.at("035127.02").size() != 2048) GTEST_SKIP() << "no demo ROM set in " << DemoRomFolder();
    CTestDumps dumps;
    // The table expects each image under its own name plus ".ok", matching the names packed into
    // the archives below.
    dumps.AddSet(1, "demo", "Demo Asteroids", 1, images, [](const std::string& n) { return n + ".ok"; });
    machine::SetKnownDumpsInForce(dumps.Table());

    std::vector<ZipItem> items;
    for (const auto& [name, bytes] : images) items.push_back({name + ".ok", bytes});
    WriteZip(HomePath("roms/good.zip"), items);
    // Archives that sort before it, holding the same file names: one with a
    // damaged entry and an encrypted one, one cut short.
    std::vector<uint8_t> liar = ZipBytes(items);
    // Entries 0 and 1 must be 035127.02.ok and 035143.02.ok, since the listing is checked for
    // those names as the damaged and the encrypted one.
    const size_t local = Find(liar, "PK\3\4").at(0);
    // The entry's data follows the 30 fixed header bytes, the name and the extra field, whose
    // lengths are at offsets 26 and 28. For the 12-character name 035127.02.ok with no extra
    // field, that is 42 bytes after the header's start.
    const size_t data = local + 30 + (liar[local + 26] | liar[local + 27] << 8) + (liar[local + 28] | liar[local + 29] << 8);
    // Flips bits in ten bytes of the packed data and leaves both headers intact, so the archive
    // still opens and the damage shows only on reading.
    for (size_t i = data + 2; i < data + 12; ++i) liar[i] ^= 0x5A;
    SetField(liar, 1, kFlags, 1);
    WriteFile("roms/a-liar.zip", liar);
    const std::vector<uint8_t> whole = ZipBytes(items);
    // A zip archive keeps its directory at the end, so the first half alone has none.
    WriteFile("roms/b-cut.zip", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    // A loose file with a wanted name and size must still lose to the image in good.zip, so name
    // and size alone cannot settle the choice.
    WriteFile("roms/035127.02.ok", std::vector<uint8_t>(2048, 0x5A));  // the right size, other bytes
    core::CopyToField(core::g_appSettings.romPath, "roms");

    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 1);
    // What was passed over belongs in the listing only; a set that loads raises no alert.
    EXPECT_TRUE(Alerts().empty());
    const std::string listing = machine->RomSetListing();
    EXPECT_NE(listing.find("\"035127.02\" from good.zip: 035127.02.ok\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\"035143.02\" from good.zip: 035143.02.ok\r\n"), std::string::npos) << listing;
    // Only the start of the line is checked, since the wording that follows depends on how the
    // damage comes to light.
    EXPECT_NE(listing.find("Skipped a-liar.zip: 035127.02.ok: "), std::string::npos) << listing;
    EXPECT_NE(listing.find("Skipped a-liar.zip: 035143.02.ok: encrypted\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Skipped b-cut.zip: not a readable zip archive"), std::string::npos) << listing;
    // This machine did not come from CreateReadyMachine, so TearDown does not know of it and the
    // test destroys it itself.
    DestroyMachine(1, machine);
}

}  // namespace
}  // namespace machine_test
