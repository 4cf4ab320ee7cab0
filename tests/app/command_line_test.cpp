/*
 * Checks how a command line becomes a machine index and a set of settings. A table drives
 * app::ApplyCommandLine over whole strings, and the other tests cover the steps around it: joining
 * argv into such a string, taking the ROM path pair out of the arguments, and naming the first
 * argument that is not accepted. A machine counts only when its name stands in double quotes,
 * which is why joining has to restore the quotes a shell strips.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// A name's position here is the index ApplyCommandLine returns, so reordering the list changes the
// machine column of kCases. "Asteroids Deluxe" must give 2, not 1, although it begins with another
// entry's name.
const std::vector<std::string> kNames = {"Lunar Lander", "Asteroids", "Asteroids Deluxe",
                                         "Battlezone",   "Red Baron", "Tempest"};

// A machine of -1 means that none was named. Quality options are stored one below the number
// typed, so -dotquality5 gives 4, while frameSkip keeps its number.
struct Case {
    const char* line;
    int machine;
    int fullScreen, showPanel, soundOn, dotQuality, vectorQuality, frameSkip;
};

// Settings before each case: fullScreen 0, showPanel 1, soundOn 1, dotQuality 1,
// vectorQuality 0, frameSkip 0 (the defaults).
constexpr Case kCases[] = {
    {"", -1, 0, 1, 1, 1, 0, 0},
    {"\"Tempest\"", 5, 0, 1, 1, 1, 0, 0},
    {"\"TEMPEST\" -fullscreen", 5, 1, 1, 1, 1, 0, 0},
    {"tempest", -1, 0, 1, 1, 1, 0, 0},  // not in quotes
    {"\"Asteroids Deluxe\"", 2, 0, 1, 1, 1, 0, 0},
    {"\"asteroids\" \"battlezone\"", 1, 0, 1, 1, 1, 0, 0},  // registry order decides
    {"\"Red Baron\" \"Lunar Lander\"", 0, 0, 1, 1, 1, 0, 0},
    {"-fullscreen -windowed", -1, 0, 1, 1, 1, 0, 0},
    {"-windowed -fullscreen", -1, 0, 1, 1, 1, 0, 0},  // "-windowed" is tested later
    {"-nopanel", -1, 0, 0, 1, 1, 0, 0},
    {"-nopanel -panel", -1, 0, 0, 1, 1, 0, 0},
    {"-sound -nosound", -1, 0, 1, 0, 1, 0, 0},
    {"-nosound -sound", -1, 0, 1, 0, 1, 0, 0},
    {"-dotquality5", -1, 0, 1, 1, 4, 0, 0},
    {"-DOTQUALITY1 -vectorquality4", -1, 0, 1, 1, 0, 3, 0},
    {"-vectorquality2", -1, 0, 1, 1, 1, 1, 0},
    {"-frameskip10", -1, 0, 1, 1, 1, 0, 10},
    {"-frameskip1", -1, 0, 1, 1, 1, 0, 1},
    {"-frameskip9 -frameskip3", -1, 0, 1, 1, 1, 0, 9},
    {"-frameskip0", -1, 0, 1, 1, 1, 0, 0},
    {"-frameskip10 -frameskip4", -1, 0, 1, 1, 1, 0, 10},
    {"xx\"battlezone\"yy-nosound", 3, 0, 1, 0, 1, 0, 0},
};

TEST(CommandLine, AppliesTheTableOfOptions) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        // A new object for each row keeps one row's options out of the next. The four settings not
        // assigned here take their starting values from construction.
        core::AppSettings settings;
        settings.fullScreen = 0;
        settings.frameSkip = 0;
        const int machine = app::ApplyCommandLine(c.line, kNames, settings);
        EXPECT_EQ(machine, c.machine);
        EXPECT_EQ(settings.fullScreen, c.fullScreen);
        EXPECT_EQ(settings.showPanel, c.showPanel);
        EXPECT_EQ(settings.soundOn, c.soundOn);
        EXPECT_EQ(settings.dotQuality, c.dotQuality);
        EXPECT_EQ(settings.vectorQuality, c.vectorQuality);
        EXPECT_EQ(settings.frameSkip, c.frameSkip);
    }
}

TEST(CommandLine, ShellArgumentsGetTheirQuotesBack) {
    const char* argv[] = {"lumenfold", "Tempest", "-nosound", "Red Baron", "\"Asteroids\""};
    // The program name is dropped, options stay bare, and an argument that already carries quotes
    // is not quoted twice.
    EXPECT_EQ(app::JoinArguments(5, argv), "\"Tempest\" -nosound \"Red Baron\" \"Asteroids\"");
    core::AppSettings settings;
    // Three machines are named, at 5, 4 and 1; the lowest index wins, not the first one typed.
    EXPECT_EQ(app::ApplyCommandLine(app::JoinArguments(5, argv), kNames, settings), 1);
    EXPECT_EQ(settings.soundOn, 0);
}

TEST(CommandLine, RomPathOptionIsTakenOutOfTheArguments) {
    std::vector<const char*> arguments = {"lumenfold", "--rom-path", "/data/roms", "-nosound"};
    // The folder gains a closing slash, and both the option and its value leave the vector, so
    // four arguments become two.
    EXPECT_EQ(app::TakeRomPathOption(arguments), "/data/roms/");
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_STREQ(arguments[1], "-nosound");
    std::vector<const char*> none = {"lumenfold", "-panel"};
    EXPECT_EQ(app::TakeRomPathOption(none), "");
    EXPECT_EQ(none.size(), 2u);
}

TEST(CommandLine, ArgumentsThatAreNoOptionAreNamed) {
    struct ArgumentCase {
        std::vector<const char*> arguments;
        std::string message;
    };
    // The bounds are tested from both sides: 5 passes and 6 fails for dot quality, 10 passes and
    // 11 fails for frame skip.
    const ArgumentCase cases[] = {
        {{"lumenfold"}, ""},
        {{"lumenfold", "Tempest", "-FullScreen", "-nopanel", "-NOSOUND", "-sound", "-windowed", "-panel"}, ""},
        {{"lumenfold", "-dotquality1", "-dotquality5", "-vectorquality4", "-frameskip0", "-frameskip10"}, ""},
        {{"lumenfold", "Red Baron", "\"Asteroids\""}, ""},
        {{"lumenfold", "-dotquality6"}, "Unknown option: -dotquality6"},
        {{"lumenfold", "-frameskip11"}, "Unknown option: -frameskip11"},
        {{"lumenfold", "-soundx"}, "Unknown option: -soundx"},
        {{"lumenfold", "Tempest", "--bogus", "-wobble"}, "Unknown option: --bogus"},
        {{"lumenfold", "-"}, "Unknown option: -"},
        {{"lumenfold", "--rom-path", "/roms", "Tempest"}, ""},
        {{"lumenfold", "--rom-path", "-roms-", "-panel"}, ""},  // the folder may start with '-'
        {{"lumenfold", "-nosound", "--rom-path"}, "Missing folder for --rom-path"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(app::CheckArguments(c.arguments), c.message);
    }
}

}  // namespace
