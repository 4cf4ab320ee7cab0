// ROM sets as users have them: images of today's file names, loose or in zip
// archives, recognised by a known-dump table (here one made from the demo
// ROM set), the newest complete revision taken, never a mix; our own file
// names first; one message for what is missing; unknown dumps marked.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "core/app_settings.h"
#include "headless/rom_audit.h"
#include "machine/rom_image.h"
#include "machine/rom_set_finder.h"
#include "machine_test_support.h"
#include "rom_set_support.h"

namespace machine_test {
namespace {

// Checks how a machine finds its ROM images among files with today's names, loose or zipped, and
// what it reports when it cannot. The fixture builds two revisions from the demo images, puts a
// table that knows both in force, and points the ROM path at a folder which each test fills. Tests
// then either initialise a machine and look at its memory, alerts, device list and listing, or
// call the finder directly and look at the finding. The table in force and the settings are shared
// by the whole process, so the table is put back after each test. The last test needs no ROM
// files: it checks the shipped table against the machines' ROM lists.
constexpr int kAsteroids = 1;
constexpr int kRedBaron = 4;
// These are indexes into the machine descriptions, in the order the audit prints them: Lunar
// Lander is 0 and Tempest 5.
constexpr int kTempest = 5;

using Names = std::map<std::string, std::string>;

// Revision 1 is the demo set; revision 2 changes two of its images.
const Names kRev1Names = {{"035127.02", "035127-02.np3"}, {"035145.02", "035145-01.ef2"},
                          {"035144.02", "035144-01.h2"}, {"035143.02", "035143-02.j2"}};
// Two file names are the same in both revisions, as are their bytes, so those files alone cannot
// tell which revision is present.
const Names kRev2Names = {{"035127.02", "035127-02.np3"}, {"035145.02", "035145-02.ef2"},
                          {"035144.02", "035144-02.h2"}, {"035143.02", "035143-02.j2"}};
const char* const kRev1 = "Demo Asteroids (rev 1)";
// Tests compare this pointer itself to tell the revisions apart, so case tables must use the
// constant and not an equal string.
const char* const kRev2 = "Demo Asteroids (rev 2)";

// Holds the two revisions, the table made from them and the machines a test creates. Tests write
// their files after SetUp and before InitMachine, because the search for the set happens during
// Init.
class KnownSetTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        m_rev1 = DemoImages(kAsteroids);
        // The skip returns from SetUp at once, so nothing below it runs without the demo images;
        // TearDown still does.
        if (m_rev1.at("035127.02").size() != 2048) GTEST_SKIP() << "no demo ROM set in " << DemoRomFolder();
        m_rev2 = m_rev1;
        // Flipping the bits of one byte keeps the size at 2048 but changes the checksums, so the
        // revisions can be told apart by content alone.
        m_rev2["035145.02"][0x100] ^= 0xFF;
        m_rev2["035144.02"][0x100] ^= 0xFF;
        UseRevisions(1, 2);
        // Relative to the test's program folder; the messages show it expanded by HomePath.
        core::CopyToField(core::g_appSettings.romPath, "roms/");
    }
    void TearDown() override {
        // Covers machines whose Init failed as well, since InitMachine records both kinds.
        for (auto& [index, machine] : m_created) DestroyMachine(index, machine);
        m_created.clear();
        // The table in force outlives the fixture, while m_dumps does not, so the shipped one goes
        // back before the fixture is destroyed.
        machine::SetKnownDumpsInForce(ShippedKnownDumps());
        ProgramDirTest::TearDown();
    }

    // The table with the two revisions at these preferences.
    void UseRevisions(int rev2Preference, int rev1Preference) {
        // Starting from an empty table lets a test call this again with other preferences without
        // keeping the earlier rows.
        m_dumps = CTestDumps();
        // The set with the lower preference number wins when both are complete. The function turns
        // our file name into the original's name, and at() throws for a name the revision does not
        // list.
        m_dumps.AddSet(kAsteroids, "demo", kRev2, rev2Preference, m_rev2, [](const std::string& n) { return kRev2Names.at(n); });
        m_dumps.AddSet(kAsteroids, "demo1", kRev1, rev1Preference, m_rev1, [](const std::string& n) { return kRev1Names.at(n); });
        machine::SetKnownDumpsInForce(m_dumps.Table());
    }

    // Pairs each image's bytes with the name it has in `names`. An empty `only` takes every file;
    // otherwise it lists our names, not the originals'. The items come in the map's key order,
    // 035127, 035143, 035144, 035145, which differs from the order of the ROM list.
    static std::vector<ZipItem> Items(const ImageSet& images, const Names& names,
                                      std::vector<std::string> only = {}) {
        std::vector<ZipItem> items;
        for (const auto& [ours, theirs] : names) {
            if (only.empty() || std::find(only.begin(), only.end(), ours) != only.end()) {
                items.push_back({theirs, images.at(ours)});
            }
        }
        return items;
    }
    void WriteLoose(const std::string& folder, const std::vector<ZipItem>& items) {
        // Folder and name are simply joined, so the folder has to end in a slash.
        for (const ZipItem& item : items) WriteFile(folder + item.name, item.bytes);
    }
    void WriteArchive(const std::string& relative, const std::vector<ZipItem>& items) {
        WriteZip(HomePath(relative), items);
    }

    // The ROM list loaded in order from `images`, compared with the machine's
    // image over every address the list fills.
    static void ExpectImagesLoaded(const CMachine& machine, int index, const ImageSet& images) {
        // The expected memory is built completely before anything is compared. Where two list
        // entries overlap, the later one overwrites the earlier, and comparing entry by entry
        // during the copy would miss that.
        std::vector<uint8_t> expected(kMemorySize, 0);
        const RomImage* list = GetMachineDescription(index)->romList;
        for (const RomImage* rom = list; rom->fileName; ++rom) {
            std::memcpy(expected.data() + rom->address, images.at(rom->fileName).data(), rom->size);
        }
        // Only addresses the list fills are compared; the rest of the machine's memory may hold
        // anything.
        for (const RomImage* rom = list; rom->fileName; ++rom) {
            EXPECT_EQ(std::memcmp(machine.Memory() + rom->address, expected.data() + rom->address, rom->size), 0)
                << rom->fileName << " at " << rom->address;
        }
    }
    // Builds the device list a machine should show after loading `images`: one line for each ROM
    // list entry but the last, with the checksum of the whole image.
    static std::string DeviceLines(int index, const ImageSet& images) {
        std::string lines;
        const RomImage* list = GetMachineDescription(index)->romList;
        // Looks one entry ahead, so the last entry before the terminator gets no line. The list
        // must hold at least one entry for this to stay inside it.
        for (const RomImage* rom = list; rom[1].fileName; ++rom) {
            const std::vector<uint8_t>& image = images.at(rom->fileName);
            char line[80];
            std::snprintf(line, sizeof line, "Device \"%s\"  =  %08X\r\n", rom->fileName,
                          RomChecksum(image.data(), image.size()));
            lines += line;
        }
        return lines;
    }
    // Creates a machine, checks the result of Init (1 for loaded, 0 for refused) and leaves its
    // destruction to TearDown. It uses EXPECT because the ASSERT macros cannot be used in a
    // function that returns a value.
    CMachine* InitMachine(int index, int expectedResult) {
        CMachine* machine = CreateMachine(index);
        EXPECT_NE(machine, nullptr);
        EXPECT_EQ(machine->Init(), expectedResult);
        m_created.push_back({index, machine});
        return machine;
    }

    ImageSet m_rev1, m_rev2;
    CTestDumps m_dumps;
    // The index is kept beside the machine because DestroyMachine needs both.
    std::vector<std::pair<int, CMachine*>> m_created;
};

TEST_F(KnownSetTest, TodaysNamesLooseOrZippedLoadTheSet) {
    struct Case {
        const char* label;
        bool zipped;
        const char* origin035145;
    } cases[] = {{"loose", false, "035145-02.ef2"}, {"one zip", true, "asteroid.zip: 035145-02.ef2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the loose files of the first case would still be there and could serve the
        // zipped one.
        std::filesystem::remove_all(HomePath("roms"));
        ClearAlerts();
        if (c.zipped) {
            WriteArchive("roms/asteroid.zip", Items(m_rev2, kRev2Names));
        } else {
            WriteLoose("roms/", Items(m_rev2, kRev2Names));
        }
        CMachine* machine = InitMachine(kAsteroids, 1);
        EXPECT_TRUE(Alerts().empty());
        ExpectImagesLoaded(*machine, kAsteroids, m_rev2);
        EXPECT_EQ(machine->DeviceList(), DeviceLines(kAsteroids, m_rev2));
        const std::string listing = machine->RomSetListing();
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the listing begins with the set's title.
        EXPECT_EQ(listing.rfind(std::string("Set \"") + kRev2 + "\"\r\n", 0), 0u) << listing;
        EXPECT_NE(listing.find(std::string("\"035145.02\" from ") + c.origin035145 + "\r\n"), std::string::npos)
            << listing;
        EXPECT_EQ(listing.find("unknown dump"), std::string::npos) << listing;
    }
}

TEST_F(KnownSetTest, CloneZipTakesItsOtherFilesFromItsParentsZip) {
    WriteArchive("roms/asteroid1.zip", Items(m_rev1, kRev1Names));
    // This archive holds just the two images that changed. Revision 1 is complete in the other
    // archive, yet revision 2 must win, because its two remaining images have the same bytes
    // there.
    WriteArchive("roms/asteroid.zip", Items(m_rev2, kRev2Names, {"035145.02", "035144.02"}));
    CMachine* machine = InitMachine(kAsteroids, 1);
    EXPECT_TRUE(Alerts().empty());
    ExpectImagesLoaded(*machine, kAsteroids, m_rev2);
    const std::string listing = machine->RomSetListing();
    // The whole listing is compared, so its order counts too: it follows the ROM list, with 035145
    // before 035143.
    EXPECT_EQ(listing, std::string("Set \"") + kRev2 + "\"\r\n" +
                           "\"035127.02\" from asteroid1.zip: 035127-02.np3\r\n"
                           "\"035145.02\" from asteroid.zip: 035145-02.ef2\r\n"
                           "\"035144.02\" from asteroid.zip: 035144-02.h2\r\n"
                           "\"035143.02\" from asteroid1.zip: 035143-02.j2\r\n");
}

TEST_F(KnownSetTest, OfTwoCompleteRevisionsTheNewerWins) {
    // Both sets stay on disk for both cases and only the preferences are swapped, so neither being
    // zipped nor being loose can decide the outcome.
    WriteArchive("roms/asteroid.zip", Items(m_rev2, kRev2Names));
    WriteLoose("roms/", Items(m_rev1, kRev1Names));
    struct Case {
        int rev2Preference, rev1Preference;
        const char* title;
    } cases[] = {{1, 2, kRev2}, {2, 1, kRev1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        UseRevisions(c.rev2Preference, c.rev1Preference);
        CMachine* machine = InitMachine(kAsteroids, 1);
        // This compares pointers, which works because the case table uses the constants
        // themselves.
        ExpectImagesLoaded(*machine, kAsteroids, c.title == kRev2 ? m_rev2 : m_rev1);
        EXPECT_EQ(machine->RomSetListing().rfind(std::string("Set \"") + c.title + "\"", 0), 0u);
    }
}

// Archives named after the machine's sets are opened first; when they hold
// the newest set, the rest of a large collection is left closed. When they
// do not, every archive is looked at, and the newest set wins wherever it is.
TEST_F(KnownSetTest, ArchivesNamedAfterTheSetsComeFirst) {
    // These 64 bytes are no archive, so opening the file leaves a "Skipped" line in the listing.
    // That line shows whether the finder went beyond the archives named after the sets.
    WriteFile("roms/zzz.zip", std::vector<uint8_t>(64, 'z'));
    struct Case {
        const char* rev2Archive;
        const char* rev1Archive;
        bool othersOpened;
    } cases[] = {{"roms/demo.zip", "roms/other.zip", false}, {"roms/other.zip", "roms/demo1.zip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rev2Archive);
        // Clears what the previous case wrote, since the two cases put the revisions under
        // different names.
        std::filesystem::remove(HomePath("roms/demo.zip"));
        std::filesystem::remove(HomePath("roms/demo1.zip"));
        std::filesystem::remove(HomePath("roms/other.zip"));
        WriteArchive(c.rev2Archive, Items(m_rev2, kRev2Names));
        WriteArchive(c.rev1Archive, Items(m_rev1, kRev1Names));
        const machine::RomSetFinding finding =
            machine::FindRomSet(*GetMachineDescription(kAsteroids), "roms/", machine::KnownDumpsInForce());
        EXPECT_EQ(finding.setTitle, kRev2);
        EXPECT_EQ(finding.kind, machine::RomSetFinding::Kind::KnownSet);
        const std::string listing = machine::RomSetListing(finding);
        EXPECT_EQ(listing.find("Skipped zzz.zip") != std::string::npos, c.othersOpened) << listing;
    }
}

TEST_F(KnownSetTest, AMixOfRevisionsIsRefusedNamingWhatIsMissing) {
    // Each revision now has three of its four files: revision 2 lacks 035144-02.h2 and revision 1
    // lacks 035145-01.ef2. The message speaks of revision 2, the one with the better preference.
    WriteLoose("roms/", Items(m_rev2, kRev2Names, {"035127.02", "035145.02", "035143.02"}));
    WriteArchive("roms/old.zip", Items(m_rev1, kRev1Names, {"035144.02"}));
    CMachine* machine = InitMachine(kAsteroids, 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't find a complete ROM set for Asteroids in " +
                                                 HomePath("roms/") + "\n\nMissing files (with the names of " +
                                                 kRev2 + "):\n035144.02  (035144-02.h2)"});
    // Nothing is loaded from an incomplete set, so there is no device line and the memory checked
    // next is still zero.
    EXPECT_EQ(machine->DeviceList(), "");
    EXPECT_EQ(machine->Memory()[0x6800], 0);
    EXPECT_EQ(machine->RomSetListing(), "No complete ROM set in " + HomePath("roms/") +
                                            "\r\n"
                                            "\"035127.02\" from 035127-02.np3\r\n"
                                            "\"035145.02\" from 035145-02.ef2\r\n"
                                            "\"035144.02\" missing (035144-02.h2)\r\n"
                                            "\"035143.02\" from 035143-02.j2\r\n");
}

TEST_F(KnownSetTest, ACorruptedImageOfOurNameLoadsAsAnUnknownDump) {
    // An empty path makes the program folder itself the ROM folder, so the files are written there
    // without a prefix.
    core::CopyToField(core::g_appSettings.romPath, "");
    ImageSet corrupted = m_rev1;
    // One flipped bit keeps the size right, so the loader has no reason to refuse the file; only
    // the checksum gives it away.
    corrupted["035144.02"][7] ^= 0x01;
    for (const auto& [name, bytes] : corrupted) WriteFile(name, bytes);
    CMachine* machine = InitMachine(kAsteroids, 1);
    EXPECT_TRUE(Alerts().empty());
    ExpectImagesLoaded(*machine, kAsteroids, corrupted);
    EXPECT_EQ(machine->DeviceList(), DeviceLines(kAsteroids, corrupted));
    // The set is still named as revision 1, because 035145.02 matches that revision alone. Only
    // the altered file carries the mark.
    EXPECT_EQ(machine->RomSetListing(), std::string("Set \"") + kRev1 + "\"\r\n" +
                                            "\"035127.02\" from 035127.02\r\n"
                                            "\"035145.02\" from 035145.02\r\n"
                                            "\"035144.02\" from 035144.02: unknown dump\r\n"
                                            "\"035143.02\" from 035143.02\r\n");
    const machine::RomSetFinding finding =
        machine::FindRomSet(*GetMachineDescription(kAsteroids), "", machine::KnownDumpsInForce());
    // The audit is stricter than the machine: Init accepted this same set, but an unknown dump
    // keeps it from being good.
    EXPECT_FALSE(finding.Good());
    EXPECT_EQ(machine::RomAuditVerdict(finding), "unknown dump: 035144.02");
}

// In a zip, a damaged image no longer matches its CRC-32: the set is not
// complete, and the message says which file under a known name is unknown.
TEST_F(KnownSetTest, ACorruptedImageInAZipIsNamedAsAnUnknownDump) {
    std::vector<ZipItem> items = Items(m_rev2, kRev2Names);
    // The archive is written from the altered bytes, so it is readable and its stored CRC-32 fits
    // them; what fails is the match with the table.
    items[2].bytes[9] ^= 0x40;  // the items follow our names' order
    // Guards the index used above: if the item order changed, another image would be damaged and
    // the expected messages would be wrong.
    ASSERT_EQ(items[2].name, "035144-02.h2");
    WriteArchive("roms/asteroid.zip", items);
    CMachine* machine = InitMachine(kAsteroids, 0);
    char crc[16];
    // Computed from the altered image, since the message gives the checksum of what was found and
    // not of what was wanted.
    std::snprintf(crc, sizeof crc, "%08x", Crc32(items[2].bytes));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't find a complete ROM set for Asteroids in " +
                                                 HomePath("roms/") + "\n\nMissing files (with the names of " +
                                                 kRev2 + "):\n035144.02  (035144-02.h2)\n\nSkipped:\n"
                                                 "asteroid.zip: 035144-02.h2: unknown dump (CRC-32 " + crc + ")"});
    EXPECT_NE(machine->RomSetListing().find(std::string("Skipped asteroid.zip: 035144-02.h2: unknown dump (CRC-32 ") +
                                            crc + ")\r\n"),
              std::string::npos);
    // The folder is given without its final slash here, and the finder must accept that too. The
    // verdict names the file as missing, although a damaged one lies in the archive.
    EXPECT_EQ(machine::RomAuditVerdict(machine::FindRomSet(*GetMachineDescription(kAsteroids), "roms",
                                                           machine::KnownDumpsInForce())),
              "missing: 035144.02 (035144-02.h2)");
}

TEST_F(KnownSetTest, OurOwnNamesBesideAZipWin) {
    // Each of our names is mapped to itself, so revision 1 lies in the folder under the names of
    // the ROM list.
    WriteLoose("roms/", Items(m_rev1, {{"035127.02", "035127.02"}, {"035145.02", "035145.02"},
                                       {"035144.02", "035144.02"}, {"035143.02", "035143.02"}}));
    // This archive is complete and its revision is preferred, so it would win if our own names did
    // not come first.
    WriteArchive("roms/asteroid.zip", Items(m_rev2, kRev2Names));
    CMachine* machine = InitMachine(kAsteroids, 1);
    ExpectImagesLoaded(*machine, kAsteroids, m_rev1);
    EXPECT_EQ(machine->RomSetListing().rfind(std::string("Set \"") + kRev1 + "\"\r\n\"035127.02\" from 035127.02\r\n", 0),
              0u)
        << machine->RomSetListing();
    // Own names do not exclude a good verdict: all four images match the table, so the audit gives
    // the revision's title.
    const machine::RomSetFinding finding =
        machine::FindRomSet(*GetMachineDescription(kAsteroids), "roms/", machine::KnownDumpsInForce());
    EXPECT_EQ(machine::RomAuditVerdict(finding), std::string(kRev1) + ": good");
}

TEST_F(KnownSetTest, TheRomPathMayNameOneZip) {
    const Names ours = {{"035127.02", "035127.02"}, {"035145.02", "035145.02"},
                        {"035144.02", "035144.02"}, {"035143.02", "035143.02"}};
    WriteArchive("sets/ours.zip", Items(m_rev1, ours));
    WriteArchive("sets/theirs.zip", Items(m_rev2, kRev2Names));
    struct Case {
        const char* romPath;
        const ImageSet* images;
        const char* firstOrigin;
    } cases[] = {{"sets/ours.zip", &m_rev1, "ours.zip: 035127.02"},
                 {"sets\\ours.zip\\", &m_rev1, "ours.zip: 035127.02"},
                 {"sets/theirs.zip/", &m_rev2, "theirs.zip: 035127-02.np3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.romPath);
        core::CopyToField(core::g_appSettings.romPath, c.romPath);
        CMachine* machine = InitMachine(kAsteroids, 1);
        EXPECT_TRUE(Alerts().empty());
        ExpectImagesLoaded(*machine, kAsteroids, *c.images);
        // The origin shows the archive's file name without the folder it lies in.
        EXPECT_NE(machine->RomSetListing().find(std::string("\"035127.02\" from ") + c.firstOrigin + "\r\n"),
                  std::string::npos)
            << machine->RomSetListing();
    }
}

TEST_F(KnownSetTest, AnEntryOfOurNameWithTheWrongSizeGivesTheLoadersMessage) {
    std::vector<ZipItem> items = {{"035127.02", m_rev1["035127.02"]},
                                  {"035145.02", m_rev1["035145.02"]},
                                  {"035144.02", std::vector<uint8_t>(2047, 0)},
                                  {"035143.02", m_rev1["035143.02"]}};
    WriteArchive("ours.zip", items);
    core::CopyToField(core::g_appSettings.romPath, "ours.zip");
    CMachine* machine = InitMachine(kAsteroids, 0);
    // Because the entry has our own name, the search accepts it and the loader finds the wrong
    // size. The user sees the size message and not the one for an incomplete set.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Incorrect ROM file size: 035144.02\n\nshould be 2048 bytes"});
    // As with loose files: the images before it are loaded, with their lines.
    EXPECT_NE(machine->DeviceList().find("035145.02"), std::string::npos);
    // The failing image gets no line; loading stops there.
    EXPECT_EQ(machine->DeviceList().find("035144.02"), std::string::npos);
}

// Originals that are not one per slot: Red Baron's 4096-byte "037587.01"
// made of two 2048-byte chips, and Tempest's revised boards where one
// 4096-byte chip holds two of our 2048-byte images.
class SplitDumpTest : public KnownSetTest {
protected:
    // Replaces the two revisions with a table for Red Baron and Tempest and collects matching
    // archive items, which the tests write to disk themselves.
    void SetUp() override {
        KnownSetTest::SetUp();
        // A skip in the base class returns only from the base SetUp, so it has to be checked again
        // before the demo images are used.
        if (IsSkipped()) return;
        m_redBaron = DemoImages(kRedBaron);
        m_tempest = DemoImages(kTempest);
        m_dumps = CTestDumps();
        const std::vector<uint8_t>& big = m_redBaron.at("037587.01");
        // Cuts the 4096-byte image into two chips of 2048 bytes each.
        const std::vector<uint8_t> low(big.begin(), big.begin() + 2048), high(big.begin() + 2048, big.end());
        // The rows for the halves name the same file of ours with different addresses, 0x4800 and
        // 0x5800. The final 0 is the offset inside the original, where each chip starts from its
        // beginning.
        m_dumps.AddRow(kRedBaron, "rb", "Demo Red Baron", 1, "037587.01", 0x4800, 2048, "037001-01e.e1", low, 0);
        m_dumps.AddRow(kRedBaron, "rb", "Demo Red Baron", 1, "037587.01", 0x5800, 2048, "036999-01e.j1", high, 0);
        // An original that fills none of our files. It is left out of the archive items on
        // purpose: the set must count as complete without it.
        m_dumps.AddRow(kRedBaron, "rb", "Demo Red Baron", 1, nullptr, 0, 0, "036464-01.a5", std::vector<uint8_t>(32, 1), 0);
        m_redBaronItems = {{"037001-01e.e1", low}, {"036999-01e.j1", high}};
        // Starts with the split file, which already has its two rows, so that the loop does not
        // add a third for it.
        std::set<std::string> seen = {"037587.01"};
        for (const RomImage* rom = GetMachineDescription(kRedBaron)->romList; rom->fileName; ++rom) {
            const std::string name = rom->fileName;
            // The ROM list may name a file more than once; a second row for it would fill the same
            // slot twice.
            if (!seen.insert(name).second) continue;
            m_dumps.AddRow(kRedBaron, "rb", "Demo Red Baron", 1, rom->fileName, rom->address, 2048, name + ".rb",
                           m_redBaron.at(name), 0);
            m_redBaronItems.push_back({name + ".rb", m_redBaron.at(name)});
        }
        std::vector<uint8_t> pair = m_tempest.at("136002.113");
        // The order matters: 136002.113 takes bytes 0 to 2047 of the joined chip and 136002.114
        // bytes 2048 to 4095.
        pair.insert(pair.end(), m_tempest.at("136002.114").begin(), m_tempest.at("136002.114").end());
        m_dumps.AddRow(kTempest, "t", "Demo Tempest", 1, "136002.113", 0x9000, 2048, "136002-133.d1", pair, 0);
        // Both rows give the same original and the same 4096 bytes; only our file, its address and
        // the offset differ.
        m_dumps.AddRow(kTempest, "t", "Demo Tempest", 1, "136002.114", 0x9800, 2048, "136002-133.d1", pair, 2048);
        m_tempestItems = {{"136002-133.d1", pair}};
        for (const RomImage* rom = GetMachineDescription(kTempest)->romList; rom[1].fileName; ++rom) {
            const std::string name = rom->fileName;
            // These two are covered by the joined chip and must not get originals of their own.
            if (name == "136002.113" || name == "136002.114") continue;
            m_dumps.AddRow(kTempest, "t", "Demo Tempest", 1, rom->fileName, rom->address, 2048, name + ".t",
                           m_tempest.at(name), 0);
            m_tempestItems.push_back({name + ".t", m_tempest.at(name)});
        }
        machine::SetKnownDumpsInForce(m_dumps.Table());
    }

    ImageSet m_redBaron, m_tempest;
    std::vector<ZipItem> m_redBaronItems, m_tempestItems;
};

TEST_F(SplitDumpTest, ZippedOriginalsFillOurFilesAsTheDemoSetDoes) {
    // Both archives lie in one folder, so each machine must also pick out its own set there.
    WriteArchive("roms/redbaron.zip", m_redBaronItems);
    WriteArchive("roms/tempest.zip", m_tempestItems);
    struct Case {
        int index;
        const ImageSet* images;
        // Two chips that fill one file are joined with " + ". In the reverse case the second file
        // simply names the shared chip.
        const char* origin;
    } cases[] = {{kRedBaron, &m_redBaron, "\"037587.01\" from redbaron.zip: 037001-01e.e1 + redbaron.zip: 036999-01e.j1\r\n"},
                 {kTempest, &m_tempest, "\"136002.114\" from tempest.zip: 136002-133.d1\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CMachine* machine = InitMachine(c.index, 1);
        EXPECT_TRUE(Alerts().empty());
        ExpectImagesLoaded(*machine, c.index, *c.images);
        EXPECT_EQ(machine->DeviceList(), DeviceLines(c.index, *c.images));
        EXPECT_NE(machine->RomSetListing().find(c.origin), std::string::npos) << machine->RomSetListing();
    }
}

TEST_F(SplitDumpTest, TheDemoSetOfOurNamesIsRecognisedAcrossSplitOriginals) {
    for (int index : {kRedBaron, kTempest}) {
        SCOPED_TRACE(index);
        // The demo folder has our file names, while the table knows only the originals' checksums.
        // Red Baron's one file must be checked as two halves, and Tempest's two files as one
        // joined chip.
        const machine::RomSetFinding finding =
            machine::FindRomSet(*GetMachineDescription(index), DemoRomFolder(), machine::KnownDumpsInForce());
        EXPECT_EQ(finding.kind, machine::RomSetFinding::Kind::OwnNames);
        EXPECT_TRUE(finding.Good()) << machine::RomSetListing(finding);
    }
}

TEST_F(KnownSetTest, TheAuditSaysGoodOnlyWhenEverySetIsGood) {
    // The audit covers every machine, so the table is rebuilt with one set for each, all with
    // preference 1, which matters only between sets of one machine.
    m_dumps = CTestDumps();
    for (int index = 0; index < kMachineCount; ++index) {
        const ImageSet images = DemoImages(index);
        const std::string title = std::string("Demo ") + GetMachineName(index);
        m_dumps.AddSet(index, "demo", title, 1, images, [](const std::string& n) { return n + ".dump"; });
        std::vector<ZipItem> items;
        for (const auto& [name, bytes] : images) items.push_back({name + ".dump", bytes});
        WriteArchive("roms/demo" + std::to_string(index) + ".zip", items);
    }
    machine::SetKnownDumpsInForce(m_dumps.Table());
    std::ostringstream good;
    // Returns 0 only when all machines have a good set; one missing file is enough for the 1
    // expected further down.
    EXPECT_EQ(AuditRomSets(good), 0);
    EXPECT_EQ(good.str(), "Lunar Lander: Demo Lunar Lander: good\nAsteroids: Demo Asteroids: good\n"
                          "Asteroids Deluxe: Demo Asteroids Deluxe: good\nBattlezone: Demo Battlezone: good\n"
                          "Red Baron: Demo Red Baron: good\nTempest: Demo Tempest: good\n");

    // A broken archive beside them is named; Tempest's zip replaced by one
    // that lacks a file: Tempest is missing that file, the rest stay good.
    WriteFile("roms/broken.zip", std::vector<uint8_t>(100, 0x50));
    std::vector<ZipItem> items;
    for (const auto& [name, bytes] : DemoImages(kTempest)) {
        // Leaves out a single file, so the report has to name exactly that one.
        if (name != "136002.113") items.push_back({name + ".dump", bytes});
    }
    // Index 5 is Tempest, so this overwrites its complete archive and leaves the other five as
    // they were.
    WriteArchive("roms/demo5.zip", items);
    std::ostringstream bad;
    EXPECT_EQ(AuditRomSets(bad), 1);
    // The newlines at both ends make this match a whole line, so further missing files on it would
    // fail the test.
    EXPECT_NE(bad.str().find("\nTempest: missing: 136002.113 (136002.113.dump)\n"), std::string::npos) << bad.str();
    EXPECT_NE(bad.str().find("Red Baron: Demo Red Baron: good\n"), std::string::npos) << bad.str();
    EXPECT_NE(bad.str().find("\nskipped: broken.zip: not a readable zip archive"), std::string::npos) << bad.str();
}

// ---- the shipped table -----------------------------------------------------------

struct SlotRows {
    unsigned size = 0;
    // The rows that fill one file of ours; there are several when it is made of more than one
    // original.
    std::vector<const KnownDump*> rows;
};

// Sorts the rows by machine, set and original file, then checks each set from both sides: the
// originals must be used up by their slots, and the slots must cover the machine's ROM list.
TEST(ShippedKnownDumps, EverySetFillsEverySlotOfItsMachineAndItsFilesFit) {
    const std::span<const KnownDump> table = ShippedKnownDumps();
    ASSERT_FALSE(table.empty());
    std::map<std::string, std::set<std::string>> setsOfMachine;
    std::map<std::string, std::map<std::string, std::vector<const KnownDump*>>> rowsOfSet;
    for (const KnownDump& row : table) {
        ASSERT_GE(FindMachineIndex(row.machine), 0) << row.machine;
        // A SHA-1 digest written in hexadecimal has 40 digits; the next check allows lower case
        // only.
        EXPECT_EQ(std::strlen(row.sha1), 40u) << row.fileName;
        EXPECT_EQ(std::string(row.sha1).find_first_not_of("0123456789abcdef"), std::string::npos) << row.fileName;
        EXPECT_GT(row.fileSize, 0u);
        setsOfMachine[row.machine].insert(row.set);
        // Grouped by set name alone, without the machine. If two machines shared a set name their
        // rows would mix here, which the machine comparison below would show.
        rowsOfSet[row.set][row.fileName].push_back(&row);
    }
    EXPECT_EQ(setsOfMachine.size(), 6u);

    // For each machine, the preferences its sets have already used.
    std::map<std::string, std::set<int>> preferences;
    for (const auto& [machineName, sets] : setsOfMachine) {
        const MachineDescription& machine = *GetMachineDescription(FindMachineIndex(machineName));
        for (const std::string& set : sets) {
            SCOPED_TRACE(set);
            std::map<std::string, SlotRows> slots;
            std::set<int> setPreferences;
            std::set<std::string> titles;
            for (const auto& [file, rows] : rowsOfSet[set]) {
                // The rows of one original file agree on it, and its slot
                // parts tile it without gaps or overlaps.
                std::vector<bool> covered(rows[0]->fileSize, false);
                for (const KnownDump* r : rows) {
                    EXPECT_EQ(r->fileSize, rows[0]->fileSize) << file;
                    EXPECT_EQ(r->crc32, rows[0]->crc32) << file;
                    EXPECT_STREQ(r->sha1, rows[0]->sha1) << file;
                    EXPECT_STREQ(r->machine, machineName.c_str());
                    setPreferences.insert(r->preference);
                    titles.insert(r->title);
                    // A row without a slot describes an original that none of our files needs. It
                    // must still agree with the other rows but covers no bytes.
                    if (!r->slot) continue;
                    // This has to stop the test, because the loop below uses these offsets as
                    // indexes into `covered` without a bounds check.
                    ASSERT_LE(r->fileOffset + r->slotSize, r->fileSize) << file;
                    // For a 4096-byte original with parts at offsets 0 and 2048, the first part
                    // marks bytes 0 to 2047 and the second the rest. A part starting at 2047 would
                    // meet a byte already marked.
                    for (uint32_t i = r->fileOffset; i < r->fileOffset + r->slotSize; ++i) {
                        EXPECT_FALSE(covered[i]) << file << " byte " << i << " fills two slots";
                        covered[i] = true;
                    }
                    slots[r->slot].rows.push_back(r);
                }
                // Originals without a slot are exempt, since nothing of them is used.
                if (rows[0]->slot) {
                    EXPECT_EQ(std::count(covered.begin(), covered.end(), true), static_cast<long>(rows[0]->fileSize))
                        << file << " is not wholly used";
                }
            }
            // All rows of a set must carry the same preference and title, whichever original they
            // belong to.
            EXPECT_EQ(setPreferences.size(), 1u);
            EXPECT_EQ(titles.size(), 1u);
            // Inserting fails when an earlier set of this machine has the same number. With equal
            // preferences it would not be clear which of two complete sets is the newer.
            EXPECT_TRUE(preferences[machineName].insert(*setPreferences.begin()).second)
                << "two sets of " << machineName << " share a preference";
            // Every file of the ROM list is filled, to its size, from the
            // address the list first loads it at.
            std::set<std::string> listed;
            for (const RomImage* rom = machine.romList; rom->fileName; ++rom) {
                if (!listed.insert(rom->fileName).second) continue;
                // Looking up an unknown name adds an empty entry, but the next check then ends the
                // test, so the count of slots at the end is not distorted.
                const SlotRows& slot = slots[rom->fileName];
                ASSERT_FALSE(slot.rows.empty()) << rom->fileName << " is not filled";
                unsigned size = 0;
                uint16_t lowest = 0xFFFF;
                for (const KnownDump* r : slot.rows) {
                    // The parts must add up to the whole file, as two rows of 2048 bytes do for
                    // one of 4096.
                    size += r->slotSize;
                    lowest = std::min(lowest, r->slotAddress);
                }
                EXPECT_EQ(size, rom->size) << rom->fileName;
                uint16_t firstListed = 0xFFFF;
                // Takes the lowest address among all entries with this name, since the list may
                // load one file in several places.
                for (const RomImage* other = machine.romList; other->fileName; ++other) {
                    if (std::string(other->fileName) == rom->fileName) firstListed = std::min(firstListed, other->address);
                }
                EXPECT_EQ(lowest, firstListed) << rom->fileName;
            }
            // The loop above finds files without rows; this finds the opposite, rows for a name
            // that is not in the ROM list.
            EXPECT_EQ(slots.size(), listed.size()) << "a row fills a slot the machine does not have";
        }
    }
}

}  // namespace
}  // namespace machine_test
