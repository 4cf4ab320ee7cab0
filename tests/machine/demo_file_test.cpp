// Demo files on disk: what is written reads back slice for slice, and a
// cut or damaged file gives a prefix of the demo, never more, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "machine/demo_file.h"

namespace {

namespace fs = std::filesystem;
using machine::CDemoReader;
using machine::CDemoWriter;
using machine::DemoHeader;
using machine::DemoInput;

// Checks that a recorded demo survives the trip to disk. Before each test the fixture writes a
// finished recording of the sample header and slices and keeps the file's bytes, so a test can
// load the file itself or an altered copy of the bytes. The writer is called in the order Create,
// Begin, Record for each slice, Finish; the reader is loaded once and then stepped with Next until
// it returns false. Slices read back are compared by position with those recorded.
DemoHeader SampleHeader() {
    DemoHeader header;
    header.machineName = "Battlezone";
    header.seed = 0xDEADBEEF;
    header.switches = {0x12, 0x34, 0x56};
    header.selfTest = 1;
    header.keyCodes = {0x33, 0x31, 0x41, 0x5A, 0x53, 0x58, 0x20, 0};
    header.romChecksums = {0x01020304, 0xA0B0C0D0, 0xFFFFFFFF};
    return header;
}

// Slices of inputs: held keys, a joystick sweep, long quiet stretches.
std::vector<DemoInput> SampleSlices() {
    std::vector<DemoInput> slices;
    DemoInput input = machine::RestingDemoInput(SampleHeader().switches);
    // The input carries over from slice to slice, so a value holds until a later line changes it.
    // About 108 of the 30000 slices bring a change, 60 of them in the joystick sweep and 40 in the
    // mouse turn.
    for (int slice = 0; slice < 30000; ++slice) {
        if (slice == 0) input[machine::kDemoKeys] = 0x01;
        if (slice == 5) input[machine::kDemoKeys] = 0x00;
        if (slice >= 100 && slice < 160) input[machine::kDemoJoy1X] = static_cast<uint8_t>(slice);
        if (slice == 200) input[machine::kDemoPointer] = machine::kDemoPanelCoin;
        if (slice == 201) input[machine::kDemoPointer] = 0;
        if (slice == 25000) input[machine::kDemoSwitches2] = 0x99;
        if (slice == 29998) input[machine::kDemoLiveKeys] = 0x80;
        // The cast keeps the low byte: slice 300 gives 900, stored as 132, and slice 339 gives
        // 1017, stored as 249.
        if (slice >= 300 && slice < 340) input[machine::kDemoMouseTurn] = static_cast<uint8_t>(slice * 3);
        if (slice == 340) input[machine::kDemoMouseTurn + 3] = 0xFF;  // turned left past zero
        if (slice == 400) input[machine::kDemoJoy2Trigger] = 200;
        slices.push_back(input);
    }
    return slices;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DemoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes that run side by side from sharing one file.
        m_path = fs::temp_directory_path() / ("lumenfold-demo-file-" + std::to_string(random()) + ".lfd");
        CDemoWriter writer;
        ASSERT_TRUE(writer.Create(m_path.string()));
        ASSERT_TRUE(writer.Begin(SampleHeader()));
        for (const DemoInput& input : m_slices) writer.Record(input);
        // Must come before the bytes are read: a recording without its end loads as damaged.
        ASSERT_TRUE(writer.Finish());
        m_bytes = Bytes(m_path);
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code the removal does not throw, even when SetUp failed before creating
        // the file.
        fs::remove(m_path, ec);
    }

    std::vector<DemoInput> m_slices = SampleSlices();
    fs::path m_path;
    std::vector<uint8_t> m_bytes;
};

TEST_F(DemoFileTest, ReadsBackEverySliceAndTheHeader) {
    CDemoReader reader;
    std::string error;
    ASSERT_TRUE(reader.Load(m_path.string(), error)) << error;
    const DemoHeader& header = reader.Header();
    EXPECT_EQ(header.machineName, "Battlezone");
    EXPECT_EQ(header.seed, 0xDEADBEEFu);
    EXPECT_EQ(header.switches, SampleHeader().switches);
    EXPECT_EQ(header.selfTest, 1);
    EXPECT_EQ(header.keyCodes, SampleHeader().keyCodes);
    EXPECT_EQ(header.romChecksums, SampleHeader().romChecksums);
    EXPECT_FALSE(reader.Damaged());
    EXPECT_EQ(reader.Length(), static_cast<int64_t>(m_slices.size()));
    DemoInput input{};
    for (size_t i = 0; i < m_slices.size(); ++i) {
        ASSERT_TRUE(reader.Next(input)) << i;
        ASSERT_EQ(input, m_slices[i]) << "slice " << i;
    }
    EXPECT_FALSE(reader.Next(input));
    // Only changes are stored: 30000 slices in some hundred records.
    EXPECT_LT(m_bytes.size(), 700u);  // about six bytes a change
}

TEST_F(DemoFileTest, ACutFileGivesAPrefixOfTheDemo) {
    // The fixed part of the header, then four bytes for each of the three ROM checksums: 69 bytes.
    const size_t headerSize = 57 + 4 * 3;
    // Starts with no record at all and stops one byte short of the whole file, which would not
    // count as damaged.
    for (size_t size = headerSize; size < m_bytes.size(); ++size) {
        SCOPED_TRACE(size);
        CDemoReader reader;
        std::string error;
        ASSERT_TRUE(reader.LoadBytes(std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + size), error));
        EXPECT_TRUE(reader.Damaged());
        EXPECT_LE(reader.Length(), static_cast<int64_t>(m_slices.size()));
        DemoInput input{};
        int64_t played = 0;
        while (reader.Next(input)) {
            ASSERT_EQ(input, m_slices[played]) << "slice " << played;
            ++played;
        }
        // The length announced after loading must match what Next really delivers, also for a cut
        // file.
        EXPECT_EQ(played, reader.Length());
    }
}

// A program killed while it records leaves the demo up to its last second.
TEST_F(DemoFileTest, AnUnfinishedRecordingIsOnDiskUpToItsLastSecond) {
    const fs::path path = m_path.string() + ".open";
    CDemoWriter writer;
    ASSERT_TRUE(writer.Create(path.string()));
    ASSERT_TRUE(writer.Begin(SampleHeader()));
    // Slices 401 to 599 repeat slice 400, so no later change follows to push that last one out to
    // disk.
    for (int slice = 0; slice < 600; ++slice) writer.Record(m_slices[slice]);
    // The file is read while the writer still has it open and before Finish, which is the state a
    // killed program leaves.
    CDemoReader reader;
    std::string error;
    ASSERT_TRUE(reader.Load(path.string(), error)) << error;
    EXPECT_TRUE(reader.Damaged());
    EXPECT_GE(reader.Length(), 400);  // the changes up to slice 400 were flushed at slice 500
    DemoInput input{};
    for (int64_t slice = 0; reader.Next(input); ++slice) ASSERT_EQ(input, m_slices[slice]) << slice;
    EXPECT_TRUE(writer.Finish());
    std::error_code ec;
    // TearDown removes just m_path, so this second file is removed here.
    fs::remove(path, ec);
}

TEST_F(DemoFileTest, ARecordThatCannotBeOneEndsTheDemoThere) {
    std::vector<uint8_t> bytes = m_bytes;
    const size_t firstRecord = 57 + 4 * 3;
    // The mask lies at offsets 1 to 3, low byte first, so the top bit of its third byte is 16 + 7
    // = 23.
    bytes[firstRecord + 3] = 0x80;  // the first record's change mask (after its 1-byte count): bit 23
    CDemoReader reader;
    std::string error;
    ASSERT_TRUE(reader.LoadBytes(bytes, error));
    EXPECT_TRUE(reader.Damaged());
    EXPECT_EQ(reader.Length(), 0);
    DemoInput input{};
    EXPECT_FALSE(reader.Next(input));
}

TEST_F(DemoFileTest, WhatIsNotADemoIsRefused) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        // Bytes to keep from the front; 0 leaves the file at its full length.
        size_t keep;
        const char* message;
    };
    // The two cut cases write 'L', the magic's own first byte, so that the length alone is wrong.
    // 50 bytes end inside the 57-byte fixed part; 60 bytes hold that part but 3 of the 12 checksum
    // bytes.
    const Case cases[] = {
        {"another magic", 0, 'X', 0, "Not a Lumenfold demo file"},
        {"another version", 4, 2, 0, "Demo file of an unknown version"},
        {"a header size that is not its own", 6, 200, 0, "Damaged demo file"},
        {"a header cut short", 0, 'L', 50, "Not a Lumenfold demo file"},
        {"ROM checksums cut short", 0, 'L', 60, "Damaged demo file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = m_bytes;
        bytes[c.offset] = c.value;
        if (c.keep) bytes.resize(c.keep);
        CDemoReader reader;
        std::string error;
        EXPECT_FALSE(reader.LoadBytes(bytes, error));
        EXPECT_EQ(error, c.message);
    }
    CDemoReader reader;
    std::string error;
    EXPECT_FALSE(reader.Load((m_path.string() + ".missing"), error));
    EXPECT_EQ(error, "Can't open demo file " + m_path.string() + ".missing");
}

}  // namespace
