// Saved games: file sizes per machine, round trips, and restores that must
// leave the game untouched when a file is missing or short.
#include <sys/stat.h>

#include <cstring>

#include "../core/file_size_limit.h"
#include "machine_test_support.h"

namespace machine_test {
namespace {

struct RamSize {
    int index;
    size_t bytes;
};
const RamSize kRamSizes[] = {{0, 512}, {1, 1024}, {2, 1024}, {3, 1024}, {4, 1024}, {5, 2048}};

// Both names are relative to the program directory; for machine 1 this gives "Saved
// Games/Asteroids.ram".
std::string RamFile(int index) { return std::string("Saved Games/") + GetMachineName(index) + ".ram"; }
std::string CpuFile(int index) { return std::string("Saved Games/") + GetMachineName(index) + ".cpu"; }

// Two fills with different seeds differ at every byte, because the same i * 3 is added to both.
// Seed 0x40 gives 0x40, 0x43, 0x46 and so on, wrapping at 256.
void FillRam(CMachine* machine, size_t bytes, uint8_t seed) {
    for (size_t i = 0; i < bytes; ++i) machine->Memory()[i] = static_cast<uint8_t>(seed + i * 3);
}

// The register values all differ, and so do the two halves of the PC, so a swapped field or byte
// order shows up in the checks.
Cpu6502Context SampleRegisters() {
    Cpu6502Context c{};
    c.a = 0x12;
    c.p = 0xA5;
    c.pc = 0x6ABC;
    c.x = 0x34;
    c.y = 0x56;
    c.s = 0xE7;
    c.irqPending = 1;
    return c;
}

class SavedGameTest : public ProgramDirTest {};

TEST_F(SavedGameTest, SaveAndRestoreRoundTripForEachRamSize) {
    for (const RamSize& size : kRamSizes) {
        SCOPED_TRACE(GetMachineName(size.index));
        CMachine* machine = CreateReadyMachine(size.index);
        ASSERT_NE(machine, nullptr);
        // Fills 16 bytes more than the saved game holds, so that the byte just past the end has a
        // known value too.
        FillRam(machine, size.bytes + 16, 0x40);
        Cpu6502::SetContext(SampleRegisters());
        ASSERT_EQ(machine->SaveGame(), 1);

        const std::vector<uint8_t> ram = ReadFile(RamFile(size.index));
        const std::vector<uint8_t> cpu = ReadFile(CpuFile(size.index));
        ASSERT_EQ(ram.size(), size.bytes);
        // The checks below pin the file layout: A at offset 12, the PC at 14 and 15, and the
        // pending interrupt at 19, the last byte.
        ASSERT_EQ(cpu.size(), 20u);
        EXPECT_EQ(std::memcmp(ram.data(), machine->Memory(), size.bytes), 0);
        EXPECT_EQ(cpu[12], 0x12);
        EXPECT_EQ(cpu[14], 0xBC);  // PC little-endian
        EXPECT_EQ(cpu[15], 0x6A);
        EXPECT_EQ(cpu[19], 1);

        // Every byte now differs from the saved one, so a restore that copied nothing would fail
        // the comparison.
        FillRam(machine, size.bytes + 16, 0x99);
        Cpu6502::Reset();
        ASSERT_EQ(machine->RestoreGame(), 1);
        EXPECT_EQ(std::memcmp(ram.data(), machine->Memory(), size.bytes), 0);
        // Only the first n bytes belong to the saved game.
        EXPECT_EQ(machine->Memory()[size.bytes], static_cast<uint8_t>(0x99 + size.bytes * 3));
        Cpu6502Context now{};
        Cpu6502::GetContext(now);
        EXPECT_EQ(now.a, 0x12);
        EXPECT_EQ(now.pc, 0x6ABC);
        EXPECT_EQ(now.s, 0xE7);
        EXPECT_EQ(now.irqPending, 1);
        EXPECT_TRUE(Alerts().empty());
    }
}

TEST_F(SavedGameTest, CpuFileFromAnotherRunKeepsTheCurrentBindings) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    // The RAM file has the full 1024 bytes, so the restore gets as far as the CPU file.
    WriteFile(RamFile(1), std::vector<uint8_t>(1024, 0x07));
    std::vector<uint8_t> cpu(20, 0);
    for (int i = 0; i < 12; ++i) cpu[i] = 0xCD;  // references of a run long gone
    cpu[12] = 0x77;
    cpu[14] = 0x00;
    cpu[15] = 0x70;
    WriteFile(CpuFile(1), cpu);
    ASSERT_EQ(machine->RestoreGame(), 1);
    // The first 12 bytes of the file must not replace the processor's memory reference, while the
    // registers from offset 12 on are taken over.
    EXPECT_EQ(Cpu6502::Memory(), machine->Memory());
    Cpu6502Context now{};
    Cpu6502::GetContext(now);
    EXPECT_EQ(now.a, 0x77);
    EXPECT_EQ(now.pc, 0x7000);
}

// What is missing or short, and what the restore must say. In every case the
// RAM and the registers stay as they were.
struct BrokenSave {
    const char* label;
    long ramBytes;  // -1: no file
    long cpuBytes;
    // Whether a size mismatch alert for that file comes before the message. A file that does not
    // exist gives the message alone.
    bool ramMismatch;
    bool cpuMismatch;
    const char* message;
};

TEST_F(SavedGameTest, FailedRestoreChangesNothing) {
    // The last two cases have a complete RAM file, so they fail if the restore copies RAM into the
    // machine before it has accepted the CPU file.
    const BrokenSave cases[] = {
        {"no saved game", -1, -1, false, false, "Can't load machine RAM data"},
        {"short RAM file", 1000, 20, true, false, "Can't load machine RAM data"},
        {"no CPU file", 1024, -1, false, false, "Can't load machine CPU data"},
        {"short CPU file", 1024, 19, false, true, "Can't load machine CPU data"},
    };
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    for (const BrokenSave& c : cases) {
        SCOPED_TRACE(c.label);
        ClearAlerts();
        // Clears the files of the previous case, since a size of -1 writes none.
        std::filesystem::remove_all(Home() / "Saved Games");
        if (c.ramBytes >= 0) WriteFile(RamFile(1), std::vector<uint8_t>(c.ramBytes, 0xAA));
        if (c.cpuBytes >= 0) WriteFile(CpuFile(1), std::vector<uint8_t>(c.cpuBytes, 0xBB));
        FillRam(machine, 1024, 0x10);
        const std::vector<uint8_t> before(machine->Memory(), machine->Memory() + 1024);
        Cpu6502::SetContext(SampleRegisters());

        EXPECT_EQ(machine->RestoreGame(), 0);
        std::vector<std::string> expected;
        if (c.ramMismatch) expected.push_back("File size mismatch: " + HomePath(RamFile(1)));
        if (c.cpuMismatch) expected.push_back("File size mismatch: " + HomePath(CpuFile(1)));
        expected.push_back(c.message);
        EXPECT_EQ(Alerts(), expected);
        EXPECT_EQ(std::memcmp(before.data(), machine->Memory(), 1024), 0);
        Cpu6502Context now{};
        Cpu6502::GetContext(now);
        EXPECT_EQ(now.pc, 0x6ABC);
        EXPECT_EQ(now.a, 0x12);
    }
}

TEST_F(SavedGameTest, UnwritableSaveDirectoryReportsTheRamFile) {
    CMachine* machine = CreateReadyMachine(0);
    ASSERT_NE(machine, nullptr);
    // A regular file takes the folder's name, so nothing can be created below it. The RAM file
    // comes first in a save, and its failure ends the save: no alert about the CPU file follows.
    WriteFile("Saved Games", {0});
    EXPECT_EQ(machine->SaveGame(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error creating file: " + HomePath(RamFile(0)),
                                                  "Can't save machine RAM data"}));
}

// A save that fails, however it fails, leaves the previous saved game as it
// was: both files are written in full under temporary names first, and
// renamed only when both are complete.
TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousGameWhole) {
    using test_support::LimitAction;
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    FillRam(machine, 1024, 0x01);
    Cpu6502::SetContext(SampleRegisters());
    ASSERT_EQ(machine->SaveGame(), 1);
    const std::vector<uint8_t> oldRam = ReadFile(RamFile(1));
    const std::vector<uint8_t> oldCpu = ReadFile(CpuFile(1));
    // Lists the whole folder, so a temporary file left behind shows up as an extra name. Sorting
    // is needed because directory_iterator gives no fixed order.
    const auto savedGameNames = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Home() / "Saved Games")) {
            names.push_back(e.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> pair = {"Asteroids.cpu", "Asteroids.ram"};
    ASSERT_EQ(savedGameNames(), pair);

    // Out of room in the middle of the RAM file: reported, nothing replaced.
    const int failed = test_support::RunWithFileSizeLimit(100, LimitAction::kWritesFail, [&] {
        ClearAlerts();
        // Each attempt uses a new seed, so RAM from a failed save could not pass for the old file.
        FillRam(machine, 1024, 0x02);
        return machine->SaveGame() == 1 ||
               Alerts() != std::vector<std::string>{"Error writing configuration file: " + HomePath(RamFile(1)),
                                                    "Can't save machine RAM data"};
    });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ReadFile(RamFile(1)), oldRam);
    EXPECT_EQ(ReadFile(CpuFile(1)), oldCpu);
    EXPECT_EQ(savedGameNames(), pair);

    // Killed in the middle of the write.
    const int killed = test_support::RunWithFileSizeLimit(100, LimitAction::kKilled, [&] {
        FillRam(machine, 1024, 0x03);
        return machine->SaveGame() == 1;
    });
    // SIGXFSZ is what a process gets for writing past its file size limit, and its default action
    // ends the process. The folder's names are not compared here, since a killed process cannot
    // remove its temporary file.
    EXPECT_EQ(killed, -SIGXFSZ);
    EXPECT_EQ(ReadFile(RamFile(1)), oldRam);
    EXPECT_EQ(ReadFile(CpuFile(1)), oldCpu);

    // The CPU file cannot be written (a folder in its place) after the RAM
    // file was: the old RAM file stays, not a new one beside an old CPU file.
    std::filesystem::remove(Home() / CpuFile(1));
    // With a folder under the CPU file's name, the save fails only at its second half, when the
    // new RAM data has already been written under its temporary name.
    std::filesystem::create_directories(Home() / CpuFile(1));
    ClearAlerts();
    FillRam(machine, 1024, 0x04);
    EXPECT_EQ(machine->SaveGame(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error creating file: " + HomePath(CpuFile(1)),
                                                  "Can't save machine CPU data"}));
    EXPECT_EQ(ReadFile(RamFile(1)), oldRam);
}

// Opening a FIFO for reading normally blocks until a writer opens it, so a restore that simply
// opened the file would hang this test instead of failing it.
TEST_F(SavedGameTest, AFifoInPlaceOfTheRamFileIsRefusedAtOnce) {
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    std::filesystem::create_directories(Home() / "Saved Games");
    ASSERT_EQ(mkfifo(HomePath(RamFile(1)).c_str(), 0644), 0);
    // The CPU file has its full 20 bytes, which leaves the FIFO as the one reason to refuse.
    WriteFile(CpuFile(1), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(machine->RestoreGame(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Can't read file: " + HomePath(RamFile(1)) + " (not a regular file)",
                                                  "Can't load machine RAM data"}));
}

}  // namespace
}  // namespace machine_test
