// The registry's descriptor answers, the ROM file lists and the form of the
// game information and switch settings texts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "drivers/registry.h"

namespace {

// Expected answers for one machine. The maker is not among them, because the test compares it with
// one literal for every index.
struct Descriptor {
    const char* name;
    const char* year;
    float aspect;
    DisplayBlock displayDefaults;
};

// The position in this table is the machine index, so the order must match the registry's. The
// array takes its size from kMachineCount: a higher count without a new row would leave a null
// name here.
const Descriptor kDescriptors[kMachineCount] = {
    {"Lunar Lander", "1979", 1024.0f / 850.0f, {0.8f, 0.8f, 0, -50, 2}},
    {"Asteroids", "1979", 4.0f / 3.0f, {0.95f, 0.95f, 0, 0, 2}},
    {"Asteroids Deluxe", "1980", 4.0f / 3.0f, {0.95f, 0.95f, 0, 0, 2}},
    {"Battlezone", "1980", 4.0f / 3.0f, {0.95f, 0.95f, 0, 0, 2}},
    {"Red Baron", "1981", 4.0f / 3.0f, {0.95f, 0.95f, 0, 0, 2}},
    {"Tempest", "1981", 3.0f / 4.0f, {1.0f, 0.8f, 0, -27, 2}},
};

TEST(Registry, DescriptorsInIndexOrder) {
    for (int i = 0; i < kMachineCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(GetMachineName(i), kDescriptors[i].name);
        EXPECT_STREQ(GetMachineMaker(i), "Atari");
        EXPECT_STREQ(GetMachineYear(i), kDescriptors[i].year);
        EXPECT_EQ(FindMachineIndex(kDescriptors[i].name), i);

        CMachine* machine = CreateMachine(i);
        // Only this check ends the test early. Those below are EXPECTs, so a wrong field is
        // reported and the machine still reaches DestroyMachine.
        ASSERT_NE(machine, nullptr);
        EXPECT_STREQ(machine->m_name, kDescriptors[i].name);
        EXPECT_EQ(machine->m_gameInfo, GetMachineGameInfo(i));
        EXPECT_EQ(machine->m_switchInfo, GetMachineSwitchInfo(i));
        EXPECT_FLOAT_EQ(machine->m_machineAspect, kDescriptors[i].aspect);
        EXPECT_FLOAT_EQ(machine->m_backdropAspect, kDescriptors[i].aspect);
        // Construction leaves every other field at its initial value.
        EXPECT_EQ(machine->m_resetRequest, 1);
        EXPECT_EQ(machine->m_redrawRequest, 1);
        EXPECT_EQ(machine->m_geometryRequest, 1);
        EXPECT_EQ(machine->m_aspectLock, 2);
        EXPECT_FLOAT_EQ(machine->m_sizeX, 1.0f);
        EXPECT_EQ(machine->DeviceList(), "none loaded");
        // No Init has run, so there is no memory image yet.
        EXPECT_EQ(machine->Memory(), nullptr);

        // The defaults are not applied by construction (m_sizeX was 1 just above), so they must be
        // set before the block is read. Lunar Lander then has to give sizes 0.8 and 0.8 and
        // offsets 0 and -50. The fifth value of the block is not compared.
        machine->SetDisplayDefaults();
        const DisplayBlock block = machine->GetDisplayBlock();
        EXPECT_FLOAT_EQ(block.sizeX, kDescriptors[i].displayDefaults.sizeX);
        EXPECT_FLOAT_EQ(block.sizeY, kDescriptors[i].displayDefaults.sizeY);
        EXPECT_EQ(block.offsetX, kDescriptors[i].displayDefaults.offsetX);
        EXPECT_EQ(block.offsetY, kDescriptors[i].displayDefaults.offsetY);
        DestroyMachine(i, machine);
    }
}

TEST(Registry, BadIndicesAnswerQuestionMarkOrNull) {
    // One index below the range, the first one past Tempest's 5, and one far outside.
    for (int bad : {-1, 6, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_STREQ(GetMachineName(bad), "?");
        EXPECT_STREQ(GetMachineMaker(bad), "?");
        EXPECT_STREQ(GetMachineYear(bad), "?");
        EXPECT_STREQ(GetMachineGameInfo(bad), "?");
        EXPECT_STREQ(GetMachineSwitchInfo(bad), "?");
        EXPECT_EQ(GetRomFileList(bad), "?");
        EXPECT_EQ(CreateMachine(bad), nullptr);
        EXPECT_EQ(GetMachineDescription(bad), nullptr);
        DestroyMachine(bad, nullptr);  // does nothing
    }
    // An unknown name gives -1, which is itself one of the bad indices above, so passing it on
    // unchecked yields "?" or null.
    EXPECT_EQ(FindMachineIndex("Pong"), -1);
}

TEST(Registry, RomFileListsLeaveOutTheVectorCopy) {
    // Names stand in list order, one per line. Asteroids loads 035143.02 a second time for its
    // vectors, yet the name appears once; Red Baron's 037587.01 stays twice, because both of its
    // loads are listed. Dropping repeated names would therefore give the wrong list.
    const std::vector<std::string> expected = {
        "ROM image files required for \"Lunar Lander\"\r\n\r\n"
        "034599.01\r\n034598.01\r\n034597.01\r\n034572.02\r\n034571.02\r\n034570.02\r\n034569.02\r\n",
        "ROM image files required for \"Asteroids\"\r\n\r\n"
        "035127.02\r\n035145.02\r\n035144.02\r\n035143.02\r\n",
        "ROM image files required for \"Asteroids Deluxe\"\r\n\r\n"
        "036800.02\r\n036799.01\r\n036430.02\r\n036431.02\r\n036432.02\r\n036433.03\r\n",
        "ROM image files required for \"Battlezone\"\r\n\r\n"
        "036414.01\r\n036413.01\r\n036412.01\r\n036411.01\r\n036410.01\r\n036409.01\r\n036422.01\r\n"
        "036421.01\r\n",
        "ROM image files required for \"Red Baron\"\r\n\r\n"
        "037587.01\r\n037587.01\r\n037000.01E\r\n036998.01E\r\n036997.01E\r\n036996.01E\r\n036995.01E\r\n"
        "037006.01E\r\n037007.01E\r\n",
        "ROM image files required for \"Tempest\"\r\n\r\n"
        "136002.113\r\n136002.114\r\n136002.115\r\n136002.116\r\n136002.117\r\n136002.118\r\n"
        "136002.119\r\n136002.120\r\n136002.121\r\n136002.122\r\n136002.123\r\n136002.124\r\n",
    };
    for (int i = 0; i < kMachineCount; ++i) EXPECT_EQ(GetRomFileList(i), expected[i]) << i;
}

// ---- the texts --------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // Text after the last line break counts as a line only if there is some: "a\r\n\r\nb"
            // gives "a", "" and "b", while "a\r\n" gives just "a".
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// Looks at the first eight characters only, so the separator and meaning may follow. Both cases of
// X count, as Lunar Lander's legend uses the small one. The header "87654321" fails at its first
// character, and a legend line fails at the blank after its 0.
bool IsPattern(const std::string& s) {
    if (s.size() < 8) return false;
    for (int i = 0; i < 8; ++i) {
        const char c = s[i];
        if (c != '0' && c != '1' && c != 'X' && c != 'x') return false;
    }
    return true;
}

// Checked from both sides: a line feed needs a carriage return before it, and a carriage return
// needs a line feed after it.
TEST(MachineTexts, EveryLineEndsInCarriageReturnLineFeed) {
    for (int i = 0; i < kMachineCount; ++i) {
        for (const std::string text : {GetMachineGameInfo(i), GetMachineSwitchInfo(i)}) {
            for (size_t p = 0; p < text.size(); ++p) {
                if (text[p] == '\n') {
                    // The index is unsigned, so p - 1 would wrap round at 0; the assertion stops
                    // the test before that read.
                    ASSERT_GT(p, 0u);
                    EXPECT_EQ(text[p - 1], '\r') << GetMachineName(i) << " at " << p;
                }
                if (text[p] == '\r') {
                    ASSERT_LT(p + 1, text.size());
                    EXPECT_EQ(text[p + 1], '\n') << GetMachineName(i) << " at " << p;
                }
            }
        }
    }
}

TEST(MachineTexts, HeadingsAndNotAvailableTexts) {
    for (int i = 0; i < kMachineCount; ++i) {
        const std::string name = GetMachineName(i);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the whole text.
        EXPECT_EQ(std::string(GetMachineGameInfo(i)).rfind("Game Information for " + name + "\r\n\r\n", 0), 0u);
        EXPECT_EQ(std::string(GetMachineSwitchInfo(i)).rfind("Switch Settings for " + name + "\r\n\r\n", 0), 0u);
    }
    // Battlezone lacks only the game information, whereas Red Baron lacks both texts.
    EXPECT_STREQ(GetMachineGameInfo(3), "Game Information for Battlezone\r\n\r\nNot Available");
    EXPECT_STREQ(GetMachineGameInfo(4), "Game Information for Red Baron\r\n\r\nNot Available");
    EXPECT_STREQ(GetMachineSwitchInfo(4), "Switch Settings for Red Baron\r\n\r\nNot Available");
    // The other game information texts use the 0xF9 bullet for their lists.
    for (int i : {0, 1, 2, 5}) {
        EXPECT_NE(std::string(GetMachineGameInfo(i)).find("\r\n\xF9 "), std::string::npos) << i;
    }
}

TEST(MachineTexts, LegendLines) {
    // Compared to the letter, as the texts differ in small ways: Lunar Lander has a small x, and
    // Asteroids has a single blank before the dollar sign.
    const std::vector<std::string> legends = {
        "0 = OFF  1 = ON  x = Don't Care  $ = Suggested",
        "0 = OFF  1 = ON  X = Don't Care $ = Suggested",
        "0 = OFF  1 = ON  X = Don't Care  $ = Suggested",
        "0 = OFF  1 = ON  X = Don't Care  $ = Suggested",
        "",
        "0 = OFF  1 = ON  X = Don't Care  $ = Suggested",
    };
    for (int i = 0; i < kMachineCount; ++i) {
        if (legends[i].empty()) continue;
        const std::vector<std::string> lines = Lines(GetMachineSwitchInfo(i));
        // Heading, blank line, legend: the legend is the third line, so three must exist before
        // index 2 is read.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], legends[i]) << i;
    }
}

// Every switch bank block: header, rule, then pattern lines of eight
// characters, a separator (three blanks; Tempest a tab) and a meaning. The
// settings marked " $" must be what the driver's default switch byte reads
// as, with 1 = ON = a 0 bit, so the defaults are the suggested settings.
TEST(MachineTexts, SwitchBlocksAgreeWithTheDefaultSwitches) {
    for (int i = 0; i < kMachineCount; ++i) {
        if (i == 4) continue;  // Red Baron: not available
        SCOPED_TRACE(GetMachineName(i));
        const MachineDescription* d = GetMachineDescription(i);
        const bool tempest = i == 5;
        const std::vector<std::string> lines = Lines(GetMachineSwitchInfo(i));
        // Stays at -1 until the first header, so a pattern line ahead of any header is caught
        // below before bank is used as an index.
        int bank = -1;
        int patternLines = 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            if (line == "87654321") {
                ++bank;
                ASSERT_LT(n + 1, lines.size());
                EXPECT_EQ(lines[n + 1], std::string(8, tempest ? '=' : '-'));
                continue;
            }
            if (!IsPattern(line)) continue;
            ASSERT_GE(bank, 0) << line;
            ++patternLines;
            const std::string separator = tempest ? "\t" : "   ";
            // IsPattern has made sure of eight characters, so substr cannot throw here, even for a
            // line that ends right after its pattern.
            EXPECT_EQ(line.substr(8, separator.size()), separator) << line;
            const bool suggested = line.size() >= 2 && line.compare(line.size() - 2, 2, " $") == 0;
            if (!suggested) continue;
            const uint8_t value = d->defaultSwitches[bank];
            const bool reversed = d->settingsDialog.banks[bank].reversed;
            for (int c = 0; c < 8; ++c) {
                const int switchNumber = 8 - c;
                // The leftmost character is switch 8. In a normal bank it is bit 7 and switch 1 is
                // bit 0; in a reversed bank switch 8 is bit 0 and switch 1 is bit 7.
                const int bit = reversed ? 8 - switchNumber : switchNumber - 1;
                // A cleared bit means ON: a default byte of 0xFE in a normal bank has switch 1 on
                // and the other seven off.
                const bool on = ((value >> bit) & 1) == 0;
                // Columns marked X or x are left unchecked, since either position suits the
                // setting.
                if (line[c] == '1') {
                    EXPECT_TRUE(on) << line;
                }
                if (line[c] == '0') {
                    EXPECT_FALSE(on) << line;
                }
            }
        }
        // Counting from -1, bank + 1 is the number of headers found. The texts describe at most
        // two banks, even where the machine has more switch bytes.
        EXPECT_EQ(bank + 1, d->config.switchCount > 2 ? 2 : d->config.switchCount);
        // Guards against passing on nothing: if the pattern lines were no longer recognised, the
        // loop above would check none of them.
        EXPECT_GT(patternLines, 8);
    }
}

}  // namespace
