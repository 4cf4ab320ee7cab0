// ROM loading: checksums, the checksum listing, the four messages, the
// size check before any change of the image, load order and the ROM
// directory resolved against the program directory.
#include <cstring>
#include <filesystem>

#include "core/app_settings.h"
#include "machine/rom_image.h"
#include "machine_test_support.h"

namespace machine_test {
namespace {

TEST(RomChecksum, ExamplesOfTheFormat) {
    std::vector<uint8_t> zeros(2048, 0);
    EXPECT_EQ(RomChecksum(zeros.data(), zeros.size()), 0x00000000u);
    std::vector<uint8_t> first = zeros;
    // A single pair of 1 and 2 gives d = 1*255+2 = 257 = 0x0101, which lands in both the sum half
    // and the exclusive-or half.
    first[0] = 0x01;
    first[1] = 0x02;
    EXPECT_EQ(RomChecksum(first.data(), first.size()), 0x01010101u);
    // Two pairs: d = 0xFF*255+0xFF = 65280 and d = 2*255+0 = 510; the sum
    // wraps at 16 bits, the exclusive-or does not carry.
    const uint8_t two[] = {0xFF, 0xFF, 0x02, 0x00};
    // The sum 65790 wraps to 0x00FE and the exclusive-or is 0xFEFE, so the whole value is
    // 0x00FEFEFE.
    EXPECT_EQ(RomChecksum(two, sizeof two), ((65280u + 510u) & 0xFFFF) << 16 | (65280u ^ 510u));
}

class RomSetTest : public ProgramDirTest {};

// Five loads, four listed lines: the copy of 035143.02 at 0xF800 has to be in memory but not in
// the device list.
TEST_F(RomSetTest, AsteroidsLoadsFourListedImagesAndTheVectorCopy) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(Alerts().empty());
    std::string expected;
    for (const char* file : {"035127.02", "035145.02", "035144.02", "035143.02"}) {
        const std::vector<uint8_t> image = RomPattern(file, 2048);
        char line[64];
        std::snprintf(line, sizeof line, "Device \"%s\"  =  %08X\r\n", file,
                      RomChecksum(image.data(), image.size()));
        expected += line;
    }
    EXPECT_EQ(machine->DeviceList(), expected);
    const uint8_t* memory = machine->Memory();
    EXPECT_EQ(std::memcmp(memory + 0x5000, RomPattern("035127.02", 2048).data(), 2048), 0);
    EXPECT_EQ(std::memcmp(memory + 0x7800, RomPattern("035143.02", 2048).data(), 2048), 0);
    EXPECT_EQ(std::memcmp(memory + 0xF800, RomPattern("035143.02", 2048).data(), 2048), 0);
    // The processor starts from the reset vector of the copy.
    Cpu6502Context context{};
    Cpu6502::GetContext(context);
    // Low byte first. Both bytes come from the fill pattern at offsets 0x7FC and 0x7FD of
    // 035143.02, so the address is arbitrary but predictable.
    EXPECT_EQ(context.pc, memory[0xFFFC] | memory[0xFFFD] << 8);
}

// The halves of 037587.01 end up apart, at 0x4800 and 0x5800, with 037000.01E between them. A full
// 4096-byte load at 0x4800 would reach 0x57FF, so the smaller image has to come later or be
// overwritten.
TEST_F(RomSetTest, RedBaronLoadOrderSplitsTheFourKilobyteImage) {
    CMachine* machine = CreateReadyMachine(4);
    ASSERT_NE(machine, nullptr);
    const std::vector<uint8_t> big = RomPattern("037587.01", 4096);
    const std::vector<uint8_t> middle = RomPattern("037000.01E", 2048);
    const uint8_t* memory = machine->Memory();
    EXPECT_EQ(std::memcmp(memory + 0x4800, big.data(), 2048), 0);
    EXPECT_EQ(std::memcmp(memory + 0x5000, middle.data(), 2048), 0);
    EXPECT_EQ(std::memcmp(memory + 0x5800, big.data() + 2048, 2048), 0);
    const std::string list = machine->DeviceList();
    char line[64];
    std::snprintf(line, sizeof line, "Device \"037587.01\"  =  %08X\r\n", RomChecksum(big.data(), 4096));
    // The list must open with the same line twice, each time with the checksum of the whole 4096
    // bytes, not of the half that stays visible.
    EXPECT_EQ(list.rfind(std::string(line) + line, 0), 0u) << list;
}

TEST_F(RomSetTest, DeviceListIsEmptiedByTheFirstReset) {
    WriteRomSet(0);
    // Created directly, since the list has to be seen before Init; the fixture does not know this
    // machine, so the test destroys it.
    CMachine* machine = CreateMachine(0);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->DeviceList(), "none loaded");
    ASSERT_EQ(machine->Init(), 1);
    // The first device line stands at position 0, so "none loaded" has been replaced and not added
    // to.
    EXPECT_EQ(machine->DeviceList().rfind("Device \"034599.01\"", 0), 0u);
    DestroyMachine(0, machine);
}

// The images are read when the machine is set up; cold starts after that
// take them from memory while the ROM directory stays the same.
TEST_F(RomSetTest, ColdStartsReuseTheImagesReadUntilTheRomDirectoryChanges) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    const std::string listing = machine->DeviceList();
    std::filesystem::remove(Home() / "035145.02");  // gone from the folder after the load
    ASSERT_EQ(machine->Reset(), 1);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(machine->DeviceList(), listing);
    EXPECT_EQ(machine->Memory()[0x6800], PatternByte("035145.02", 0));

    // Another ROM directory is read afresh, and there the file is missing.
    WriteRomSet(1, "Other");
    std::filesystem::remove(Home() / "Other" / "035145.02");
    core::CopyToField(core::g_appSettings.romPath, HomePath("Other/").c_str());
    EXPECT_EQ(machine->Reset(), 0);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("035145.02"), std::string::npos) << Alerts()[0];
}

// Each failure of a file of our own name: how it is broken and the message.
struct RomFailure {
    const char* label;
    int sizeChange;  // bytes added to the right size
    // Null where the text contains the temporary path, which is known only at run time; the loop
    // then builds it.
    const char* message;
};

TEST_F(RomSetTest, FailuresShowTheirMessageAndStopTheList) {
    const RomFailure failures[] = {
        {"one byte long", +1, "Incorrect ROM file size: 035144.02\n\nshould be 2048 bytes"},
        {"one byte short", -1, "Incorrect ROM file size: 035144.02\n\nshould be 2048 bytes"},
    };
    for (const RomFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        ClearAlerts();
        WriteRomSet(1);
        WriteFile("035144.02", std::vector<uint8_t>(2048 + failure.sizeChange, 0xEE));

        CMachine* machine = CreateMachine(1);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->Init(), 0);
        EXPECT_EQ(Alerts(), std::vector<std::string>{failure.message});
        // The images before the failure stay, with their lines; nothing of
        // the refused file reached the image, nothing after it was loaded.
        const std::string list = machine->DeviceList();
        EXPECT_NE(list.find("035145.02"), std::string::npos);
        EXPECT_EQ(list.find("035144.02"), std::string::npos);
        EXPECT_EQ(machine->Memory()[0x7000], 0);
        EXPECT_EQ(machine->Memory()[0x7800], 0);
        EXPECT_EQ(machine->Memory()[0x6800], PatternByte("035145.02", 0));
        DestroyMachine(1, machine);
    }
}

// A file of our names missing (and no known set to fall back on): one
// message names the machine, the folder and every file still missing, and
// nothing is loaded.
TEST_F(RomSetTest, MissingFilesAreNamedInOneMessage) {
    WriteRomSet(1);
    std::filesystem::remove(HomePath("035144.02"));
    std::filesystem::remove(HomePath("035127.02"));
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't find a complete ROM set for Asteroids in " + HomePath("") +
                                                 "\n\nMissing files (with the names of Asteroids (rev 4)):"
                                                 "\n035127.02  (035127-02.np3)\n035144.02  (035144-04e.h2)"});
    EXPECT_EQ(machine->DeviceList(), "");
    EXPECT_EQ(machine->Memory()[0x6800], 0);
    DestroyMachine(1, machine);
}

TEST_F(RomSetTest, MissingRomDirectoryNamesTheFolderAndEveryFile) {
    core::CopyToField(core::g_appSettings.romPath, "no such roms\\");
    CMachine* machine = CreateMachine(3);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 0);
    ASSERT_EQ(Alerts().size(), 1u);
    const std::string message = Alerts()[0];
    EXPECT_EQ(message.rfind("Can't find a complete ROM set for Battlezone in " + HomePath("no such roms/"), 0), 0u)
        << message;
    for (const char* file : {"036414.01", "036413.01", "036412.01", "036411.01", "036410.01", "036409.01",
                             "036422.01", "036421.01"}) {
        EXPECT_NE(message.find(std::string("\n") + file + "  ("), std::string::npos) << file;
    }
    DestroyMachine(3, machine);
}

TEST_F(RomSetTest, RelativeRomDirectoryWithBackslashIsBelowTheProgramDirectory) {
    WriteRomSet(1, "roms/asteroids");
    // Written with backslashes while the files were stored under forward slashes, so Init succeeds
    // only if the separators are converted.
    core::CopyToField(core::g_appSettings.romPath, "roms\\asteroids\\");
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 1);
    EXPECT_TRUE(Alerts().empty());
    DestroyMachine(1, machine);
}

TEST_F(RomSetTest, LoadRomImageChecksOnlyWhenAskedAndNeverWritesPastTheImage) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    WriteFile("extra.bin", std::vector<uint8_t>(2048, 0x11));
    EXPECT_EQ(machine->LoadRomImage("extra.bin", 2048, 0x0400), 1);
    EXPECT_EQ(machine->Memory()[0x0400], 0x11);
    // The last byte loaded: 0x0400 + 2048 - 1 = 0x0BFF.
    EXPECT_EQ(machine->Memory()[0x0BFF], 0x11);
    uint32_t checksum = 0;
    EXPECT_EQ(machine->LoadRomImage("extra.bin", 2048, 0x0400, &checksum), 1);
    EXPECT_EQ(checksum, RomChecksum(std::vector<uint8_t>(2048, 0x11).data(), 2048));
    // From 0xFC00 the 2048 bytes would run to 0x103FF, beyond the last address 0xFFFF, so the load
    // is refused although the file has the right size.
    EXPECT_EQ(machine->LoadRomImage("extra.bin", 2048, 0xFC00), 0);
}

}  // namespace
}  // namespace machine_test
