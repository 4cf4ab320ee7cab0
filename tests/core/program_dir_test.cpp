// The choice of the program directory and the ROM directory, with temporary
// folders standing for the install prefix, the build tree, the user's data
// folder and the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/program_dir.h"

namespace {

namespace fs = std::filesystem;

// Every path a test uses hangs off m_root, a fresh folder per test, and the environment is passed
// in as a core::PathEnvironment value, so the real home, executable and working directory play no
// part in the expected results.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two draws in the name keep runs at the same time out of each other's folders. m_root has
        // to be set before the first Path call, which joins onto it.
        std::random_device random;
        m_root = fs::temp_directory_path() / ("lumenfold-dirs-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(Path("prefix/bin"));
        fs::create_directories(Path("prefix/share/lumenfold/Panels"));
        fs::create_directories(Path("prefix/share/lumenfold/Backdrops"));
        fs::create_directories(Path("prefix/share/lumenfold/DemoRoms"));
        fs::create_directories(Path("build/app"));
        fs::create_directories(Path("build/home/DemoRoms"));
        fs::create_directories(Path("users/ann"));
        fs::create_directories(Path("xdg"));
        fs::create_directories(Path("work"));
        fs::create_directories(Path("chosen"));
        Write("prefix/share/lumenfold/Panels/Tempest.bmp", "shipped panel");
        Write("prefix/share/lumenfold/Backdrops/Tempest.bmp", "shipped backdrop");
        Write("prefix/share/lumenfold/DemoRoms/136002.113", "shipped rom");
        Write("a-file", "not a folder");
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns. The parent folder must already exist, since a stream does not create one.
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so comparing it with a non-empty text
    // fails the test.
    std::string Read(const std::string& relative) const {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // An installed program started by user ann in work/.
    core::PathEnvironment Installed() const {
        // lumenfoldHome and xdgDataHome keep their initial state, which stands for variables that
        // are not set. The executable is only a path here; just its folder exists.
        core::PathEnvironment environment;
        environment.home = Path("users/ann");
        environment.executable = Path("prefix/bin/lumenfold");
        environment.currentDirectory = Path("work");
        return environment;
    }
    core::PathEnvironment BuildTree() const {
        // Only the executable differs from Installed. Ann's home stays filled in, so a result of
        // work/ shows that a build tree does not turn to the user's data folder.
        core::PathEnvironment environment = Installed();
        environment.executable = Path("build/app/lumenfold");
        return environment;
    }

    fs::path m_root;
};

TEST_F(ProgramDirTest, ChoosesTheProgramDirectoryForEachKindOfStart) {
    struct Case {
        const char* what;
        core::PathEnvironment environment;
        std::string programDirectory;
        std::string shippedDirectory;
        bool installed;
    };
    core::PathEnvironment installedWithHome = Installed();
    installedWithHome.lumenfoldHome = Path("chosen");
    core::PathEnvironment installedWithXdg = Installed();
    installedWithXdg.xdgDataHome = Path("xdg");
    core::PathEnvironment installedWithRelativeXdg = Installed();
    installedWithRelativeXdg.xdgDataHome = "xdg";  // not absolute: ignored, as the XDG rules say
    core::PathEnvironment installedWithEmptyHome = Installed();
    installedWithEmptyHome.lumenfoldHome = "";  // empty counts as unset
    core::PathEnvironment buildTreeWithRelativeHome = BuildTree();
    // Resolved against currentDirectory: work/ plus ../chosen/ must come out as chosen, with the
    // dots and the closing slash gone.
    buildTreeWithRelativeHome.lumenfoldHome = "../chosen/";
    core::PathEnvironment unknownExecutable = BuildTree();
    // The elsewhere folder is never created, so there is neither a share/lumenfold nor a home
    // folder to be found from it, and the expected shipped directory is empty.
    unknownExecutable.executable = Path("elsewhere/lumenfold");

    // The shipped directory and the installed flag follow the executable alone: LUMENFOLD_HOME and
    // XDG_DATA_HOME move only the program directory. The expected user folder does not exist yet,
    // so resolving must not depend on its presence.
    const Case cases[] = {
        {"LUMENFOLD_HOME wins", installedWithHome, Path("chosen"), Path("prefix/share/lumenfold"), true},
        {"installed: XDG_DATA_HOME", installedWithXdg, Path("xdg/Lumenfold"), Path("prefix/share/lumenfold"), true},
        {"installed: ~/.local/share", Installed(), Path("users/ann/.local/share/Lumenfold"),
         Path("prefix/share/lumenfold"), true},
        {"installed: relative XDG_DATA_HOME", installedWithRelativeXdg, Path("users/ann/.local/share/Lumenfold"),
         Path("prefix/share/lumenfold"), true},
        {"installed: empty LUMENFOLD_HOME", installedWithEmptyHome, Path("users/ann/.local/share/Lumenfold"),
         Path("prefix/share/lumenfold"), true},
        {"build tree: current directory", BuildTree(), Path("work"), Path("build/home"), false},
        {"build tree: relative LUMENFOLD_HOME", buildTreeWithRelativeHome, Path("chosen"), Path("build/home"), false},
        {"neither: current directory, nothing shipped", unknownExecutable, Path("work"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ProgramPaths paths;
        std::string error;
        ASSERT_TRUE(core::ResolveProgramPaths(c.environment, paths, error)) << error;
        EXPECT_EQ(paths.programDirectory, c.programDirectory);
        EXPECT_EQ(paths.shippedDirectory, c.shippedDirectory);
        EXPECT_EQ(paths.installed, c.installed);
    }
}

TEST_F(ProgramDirTest, LumenfoldHomeThatIsNoFolderIsAnError) {
    // A path with nothing there and a path to an ordinary file must be refused alike, with the
    // same message quoting the path.
    for (const std::string& home : {Path("missing"), Path("a-file")}) {
        SCOPED_TRACE(home);
        core::PathEnvironment environment = Installed();
        environment.lumenfoldHome = home;
        core::ProgramPaths paths;
        std::string error;
        EXPECT_FALSE(core::ResolveProgramPaths(environment, paths, error));
        EXPECT_EQ(error, "LUMENFOLD_HOME does not name a folder: " + home);
        EXPECT_FALSE(core::SetUpProgramDirectory(environment, error));
    }
}

TEST_F(ProgramDirTest, InstalledProgramFillsTheUserFolderWithoutReplacingFiles) {
    // Only Panels exists beforehand, so the setup has to create Backdrops and DemoRoms itself
    // while merging into a folder that already holds a file.
    fs::create_directories(Path("users/ann/.local/share/Lumenfold/Panels"));
    Write("users/ann/.local/share/Lumenfold/Panels/Tempest.bmp", "the user's own panel");
    // The program directory is shared by the whole process, so the earlier value is kept here and
    // put back by the last line.
    const std::string before = core::ProgramDirectory();
    std::string error;
    ASSERT_TRUE(core::SetUpProgramDirectory(Installed(), error)) << error;
    EXPECT_EQ(core::ProgramDirectory(), Path("users/ann/.local/share/Lumenfold"));
    EXPECT_TRUE(core::CurrentProgramPaths().installed);
    EXPECT_EQ(Read("users/ann/.local/share/Lumenfold/Panels/Tempest.bmp"), "the user's own panel");
    EXPECT_EQ(Read("users/ann/.local/share/Lumenfold/Backdrops/Tempest.bmp"), "shipped backdrop");
    EXPECT_EQ(Read("users/ann/.local/share/Lumenfold/DemoRoms/136002.113"), "shipped rom");

    // A build tree and LUMENFOLD_HOME copy nothing anywhere.
    core::PathEnvironment withHome = Installed();
    withHome.lumenfoldHome = Path("chosen");
    ASSERT_TRUE(core::SetUpProgramDirectory(withHome, error)) << error;
    ASSERT_TRUE(core::SetUpProgramDirectory(BuildTree(), error)) << error;
    // The last successful setup decides: the build tree's work/ has replaced the chosen/ of the
    // call before it.
    EXPECT_EQ(core::ProgramDirectory(), Path("work"));
    EXPECT_TRUE(fs::is_empty(Path("chosen")));
    EXPECT_TRUE(fs::is_empty(Path("work")));
    core::SetProgramDirectory(before);
}

TEST_F(ProgramDirTest, ChoosesTheRomDirectory) {
    core::ProgramPaths installed{Path("users/ann/.local/share/Lumenfold"), Path("prefix/share/lumenfold"), true};
    core::ProgramPaths buildTree{Path("work"), Path("build/home"), false};
    core::ProgramPaths bare{Path("work"), "", false};
    // This folder makes the installed row below answer "DemoRoms/", relative to the program
    // directory. work/ has no such folder, so the build tree row falls through to the shipped set.
    fs::create_directories(Path("users/ann/.local/share/Lumenfold/DemoRoms"));
    struct Case {
        const char* what;
        std::string given, stored;
        const core::ProgramPaths& paths;
        std::string expected;
    };
    // A given directory wins over a stored one, becomes absolute, gets forward slashes and ends in
    // one slash, but an inner "./" stays. A stored one is passed through untouched, backslash
    // included. Only when both are empty are the demo sets looked for.
    const Case cases[] = {
        {"given relative: against the current directory", "roms", "Old/", installed, Path("work/roms") + "/"},
        {"given with ./ and a slash", "./roms/", "", installed, Path("work") + "/./roms/"},
        {"given absolute", "/data/roms", "", installed, "/data/roms/"},
        {"given with backslashes", "my\\roms\\", "", bare, Path("work") + "/my/roms/"},
        {"stored kept as it is", "", "Roms\\", installed, "Roms\\"},
        {"empty: the program directory's demo set", "", "", installed, "DemoRoms/"},
        {"empty: the shipped demo set", "", "", buildTree, Path("build/home/DemoRoms") + "/"},
        {"empty and nothing shipped: the program directory", "", "", bare, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker text shows that the empty result of the last row was really written and not
        // just left over.
        std::string romDirectory = "unchanged";
        std::string error;
        ASSERT_TRUE(core::ChooseRomDirectory(c.given, c.stored, c.paths, Path("work"), romDirectory, error)) << error;
        EXPECT_EQ(romDirectory, c.expected);
    }
    std::string romDirectory = "unchanged";
    std::string error;
    // The slash and 258 letters make 259 characters, and the closing slash would make 260, one
    // more than is allowed. A refusal must leave the output string as it was.
    EXPECT_FALSE(core::ChooseRomDirectory("/" + std::string(258, 'r'), "", bare, Path("work"), romDirectory, error));
    EXPECT_EQ(romDirectory, "unchanged");
    EXPECT_NE(error.find("ROM directory path too long"), std::string::npos) << error;
    // One letter fewer gives 258 characters, and 259 with the closing slash, which is the longest
    // accepted result.
    EXPECT_TRUE(core::ChooseRomDirectory("/" + std::string(257, 'r'), "", bare, Path("work"), romDirectory, error));
    EXPECT_EQ(romDirectory.size(), 259u);
}

}  // namespace
