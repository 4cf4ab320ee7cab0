// The headless runner's options: ranges, overflow, and capture frames.
#include <gtest/gtest.h>

#include <sstream>

#include "headless/headless_options.h"

namespace {

// Checks ParseHeadlessOptions from both sides: one test feeds it command lines it must refuse and
// compares the error text, the other feeds it values at the limits and compares the filled-in
// fields. Both go through Parse, which splits a line at whitespace into an argv behind a program
// name and --headless, so a value containing a space can't be expressed here. The pointers in argv
// are taken only once words is complete, because growing that vector could move the strings and
// leave them dangling.
bool Parse(const std::string& line, HeadlessOptions& options, std::string& error) {
    std::vector<std::string> words = {"lumenfold", "--headless"};
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseHeadlessOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(HeadlessOptions, RefusesValuesOutOfRangeOrOverflowing) {
    struct Case {
        const char* line;
        const char* message;  // start of the one-line message
    };
    // Several numbers are chosen to look valid if they were cut to a narrower type:
    // 18446744073709551617 is 2^64 + 1 and would wrap to frame 1, and 4294967298 is 2^32 + 2 and
    // would wrap to the smallest allowed width, 2. The capture limit holds against the default of
    // 600 frames as well as a given count, and also when --frames follows --capture-at, so it
    // can't be checked until the whole line is read.
    const Case cases[] = {
        {"--machine Tempest --frames 0", "Bad frame count (1 to 100000000): 0"},
        {"--machine Tempest --frames 100000001", "Bad frame count (1 to 100000000): 100000001"},
        {"--machine Tempest --frames 9223372036854775808", "Bad frame count"},  // overflows 64 bits
        {"--machine Tempest --frames 99999999999999999999999", "Bad frame count"},
        {"--machine Tempest --frames -5", "Bad frame count"},
        {"--machine Tempest --frames 12abc", "Bad frame count"},
        {"--machine Tempest --frames 0x", "Bad frame count"},
        {"--machine Tempest --capture-at 0", "Bad capture frame (1 to 100000000): 0"},
        {"--machine Tempest --capture-at 601", "Capture frame 601 is beyond the last frame (--frames 600)"},
        {"--machine Tempest --frames 50 --capture-at 51", "Capture frame 51 is beyond the last frame (--frames 50)"},
        {"--machine Tempest --capture-at 40 --frames 39", "Capture frame 40 is beyond the last frame (--frames 39)"},
        {"--machine Tempest --capture-at 18446744073709551617", "Bad capture frame"},
        {"--machine Tempest --press Q@9-3", "Bad key press"},
        {"--machine Tempest --press Q@0-3", "Bad key press"},
        {"--machine Tempest --press Q@1-100000001", "Bad key press"},
        {"--machine Tempest --press 0x100@1-2", "Bad key press"},
        {"--machine Tempest --press NOKEY@1-2", "Bad key press"},
        {"--machine Tempest --press Q@1-9223372036854775808", "Bad key press"},
        {"--machine Tempest --quality-lines 4", "Bad line quality (0 to 3): 4"},
        {"--machine Tempest --quality-lines 4294967296", "Bad line quality"},  // would wrap to 0 in an int
        {"--machine Tempest --quality-dots 5", "Bad dot quality (0 to 4): 5"},
        {"--machine Tempest --quality-dots -1", "Bad dot quality"},
        {"--machine Tempest --size 10", "Bad size (WxH, 2 to 8192 each): 10"},
        {"--machine Tempest --size 1x100", "Bad size"},
        {"--machine Tempest --size 8193x100", "Bad size"},
        {"--machine Tempest --size 4294967298x100", "Bad size"},
        {"--machine Tempest --frame-skip 11", "Bad frame skip (0 to 10): 11"},
        {"--machine Tempest --frame-skip -1", "Bad frame skip"},
        {"--machine Tempest --capture-at-slice 0", "Bad capture slice (1 to 1000000000): 0"},
        {"--machine Tempest --capture-at-slice 1000000001", "Bad capture slice"},
        {"--machine Tempest --record a.lfd --playback b.lfd", "--record and --playback exclude each other"},
        {"--machine Tempest --playback", "Missing value for --playback"},
        {"--machine Tempest --wobble 1", "Unknown option: --wobble"},
        {"--machine Tempest Asteroids", "Unknown option: Asteroids"},
        {"--machine Tempest --frames", "Missing value for --frames"},
        {"--frames 10", "No machine given (--machine NAME)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so that no value or message from an earlier line can satisfy a
        // later one.
        HeadlessOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.line, options, error));
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test; the table can leave out the end of a message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(HeadlessOptions, TakesTheValuesAtTheEdgesOfTheirRanges) {
    HeadlessOptions options;
    std::string error;
    // The capture at 100000000 equals the frame count, so the last frame itself still counts as
    // within the run.
    ASSERT_TRUE(Parse("--machine Tempest --frames 100000000 --capture-at 100000000 --capture-at 1 "
                      "--press 0x31@1-100000000 --press SPACEBAR@7-7 --quality-lines 3 --quality-dots 0 "
                      "--size 8192x2 --romdir roms --no-throttle --png",
                      options, error))
        << error;
    EXPECT_EQ(options.machine, "Tempest");
    EXPECT_EQ(options.frames, 100000000);
    // Captures keep the order of the command line; they are not sorted.
    EXPECT_EQ(options.captures, (std::vector<int64_t>{100000000, 1}));
    // Must stop the test on failure, since the lines below index both elements.
    ASSERT_EQ(options.presses.size(), 2u);
    EXPECT_EQ(options.presses[0].code, 0x31);
    EXPECT_EQ(options.presses[0].last, 100000000);
    // A key may be given by name as well as by hexadecimal code: SPACEBAR becomes 0x20.
    EXPECT_EQ(options.presses[1].code, 0x20);
    // 7-7 is a valid range of a single frame; only a last frame before the first is refused.
    EXPECT_EQ(options.presses[1].first, 7);
    EXPECT_EQ(options.lineQuality, 3);
    EXPECT_EQ(options.dotQuality, 0);
    EXPECT_EQ(options.width, 8192);
    EXPECT_EQ(options.height, 2);
    EXPECT_EQ(options.romDir, "roms");
    EXPECT_FALSE(options.throttle);
    EXPECT_TRUE(options.pngCaptures);

    HeadlessOptions decimal;
    // Read as octal, 010 would be 8, and the capture at 0xA, frame 10, would then be refused as
    // beyond the last frame.
    ASSERT_TRUE(Parse("--machine Tempest --frames 010 --capture-at 0xA", decimal, error)) << error;
    EXPECT_EQ(decimal.frames, 10);  // decimal, not octal
    EXPECT_EQ(decimal.captures, (std::vector<int64_t>{10}));
    EXPECT_FALSE(decimal.pngCaptures) << "BMP unless asked";
    EXPECT_TRUE(decimal.framesGiven);

    HeadlessOptions demo;
    // Slice captures are not held to the frame count: slice 1000000000 is accepted although no
    // --frames is given.
    ASSERT_TRUE(Parse("--machine Tempest --frame-skip 10 --capture-at-slice 1000000000 --capture-at-slice 1 "
                      "--playback a.lfd",
                      demo, error))
        << error;
    EXPECT_EQ(demo.frameSkip, 10);
    EXPECT_EQ(demo.sliceCaptures, (std::vector<int64_t>{1000000000, 1}));
    EXPECT_EQ(demo.playbackPath, "a.lfd");
    EXPECT_FALSE(demo.recordPath);
    // Tells a default frame count from one the user asked for, which the number alone could not.
    EXPECT_FALSE(demo.framesGiven);
}

}  // namespace
