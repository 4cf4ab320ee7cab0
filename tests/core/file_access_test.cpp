// Writing files whole or not at all, and reading only regular files, on real
// files in a temporary program directory. A writer that runs out of room is
// a child process with a file-size limit (file_size_limit.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/data_file.h"
#include "core/file_access.h"
#include "core/program_dir.h"
#include "file_size_limit.h"
#include "platform/alert.h"

namespace {

namespace fs = std::filesystem;

// Exercises writing, opening and reading of data files against a real folder tree, and checks both
// the returned status and the exact alert text. Each test gets its own randomly named home, set as
// the program directory, so the relative paths given to the helpers and the folder and name pairs
// given to core:: reach the same files. The helpers build and inspect files with the standard
// library, apart from the code under test. The alert sink and core::g_appSettings are state the
// tests act on: alerts add up until Clear, and the settings are global, so SetUp resets them.
class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        m_home = fs::temp_directory_path() / ("lumenfold-files-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(m_home);
        core::SetProgramDirectory(m_home.string());
        core::g_appSettings.SetDefaults();
    }
    void TearDown() override {
        // The error codes keep a failed clean-up from throwing out of TearDown. Owner rights are
        // added back first, since a folder without them can't be emptied; this touches m_home
        // itself, not what is below it.
        std::error_code ec;
        fs::permissions(m_home, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_home, ec);
    }

    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const fs::path path = m_home / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes can be read back as soon as Write returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& relative) {
        std::ifstream in(m_home / relative, std::ios::binary);
        // A file that can't be opened gives an empty vector, not an error, so a comparison with
        // expected bytes is what shows it.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Path(const std::string& relative) { return (m_home / relative).string(); }
    void MakeFifo(const std::string& relative) {
        fs::create_directories((m_home / relative).parent_path());
        // ASSERT_EQ returns only from this helper; after a failure the calling test still runs on.
        ASSERT_EQ(mkfifo(Path(relative).c_str(), 0644), 0);
    }
    // Every name in a folder, to see that no temporary file is left behind.
    std::vector<std::string> Names(const std::string& relative) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_home / relative)) names.push_back(entry.path().filename());
        // directory_iterator gives no fixed order, so the names are sorted for comparison with
        // literal lists. Names starting with a dot come before letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_home;
    platform::RecordingAlertSink m_alerts;
    // Must stay declared after m_alerts: members are built in order and destroyed in reverse, so
    // the sink outlives the scope that refers to it.
    platform::ScopedAlertSink m_scope{m_alerts};
};

using test_support::LimitAction;
using test_support::RunWithFileSizeLimit;

// Bytes step by 7 and wrap at 256: seed 1 gives 1, 8, 15 and so on. Two different seeds differ at
// every position, so a file mixing old and new content can't equal either pattern.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TEST_F(FileAccessTest, AWriterOutOfRoomLeavesThePreviousFileWhole) {
    struct Case {
        LimitAction action;
        int result;
    };
    // The killed case comes last because its leftover temporary file is needed by the clean-up
    // check after the loop.
    for (const Case& c : {Case{LimitAction::kWritesFail, 1}, Case{LimitAction::kKilled, -SIGXFSZ}}) {
        SCOPED_TRACE(c.result);
        const std::vector<uint8_t> before = Pattern(688, 1);
        Write("Configuration/Lumenfold.cfg", before);
        // The limit of 100 bytes lies well inside the 688 to be written, so the write can't
        // finish. The body runs in a forked child: its alerts stay in the child's memory, so the
        // text is compared there and only the exit status comes back. The body returns false,
        // status 1, when the write failed with exactly the expected message; a success or a wrong
        // message gives 0.
        const int result = RunWithFileSizeLimit(100, c.action, [] {
            platform::RecordingAlertSink alerts;
            platform::ScopedAlertSink scope(alerts);
            const std::vector<uint8_t> after = Pattern(688, 2);
            const bool written = core::WriteDataFile("Configuration", "Lumenfold.cfg", after.size(), after.data());
            // The failure is reported with the file's own message.
            return written || alerts.Texts() != std::vector<std::string>{
                                                    "Error writing configuration file: " +
                                                    core::DataFilePath("Configuration", "Lumenfold.cfg")};
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Read("Configuration/Lumenfold.cfg"), before);
        if (c.action == LimitAction::kWritesFail) {
            EXPECT_EQ(Names("Configuration"), std::vector<std::string>{"Lumenfold.cfg"});  // no temporary left
        } else {
            EXPECT_EQ(Names("Configuration").size(), 2u);  // the killed writer's temporary file
        }
    }
    // The next write of the file clears away what the killed writer left,
    // but not the temporary file of a writer still alive, nor other files.
    Write("Configuration/.Lumenfold.cfg." + std::to_string(getppid()) + "-0.tmp", {1});
    // The process number is beyond what Linux hands out, so no live writer explains why this file
    // stays: it belongs to another target name.
    Write("Configuration/.Other.cfg.999999999-0.tmp", {1});
    const std::vector<uint8_t> after = Pattern(688, 5);
    ASSERT_TRUE(core::WriteDataFile("Configuration", "Lumenfold.cfg", after.size(), after.data()));
    EXPECT_EQ(Read("Configuration/Lumenfold.cfg"), after);
    EXPECT_EQ(Names("Configuration"),
              (std::vector<std::string>{".Lumenfold.cfg." + std::to_string(getppid()) + "-0.tmp",
                                        ".Other.cfg.999999999-0.tmp", "Lumenfold.cfg"}));
}

TEST_F(FileAccessTest, SettingsSavedWithoutRoomKeepTheOldFile) {
    core::g_appSettings.frameSkip = 4;
    ASSERT_TRUE(core::SaveAppSettings());
    const std::vector<uint8_t> before = Read("Configuration/Lumenfold.cfg");
    const int result = RunWithFileSizeLimit(300, LimitAction::kWritesFail, [] {
        // Changes only the child's copy of the settings; the parent still holds 4.
        core::g_appSettings.frameSkip = 9;
        return core::SaveAppSettings();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Read("Configuration/Lumenfold.cfg"), before);
    core::LoadAppSettings();
    EXPECT_EQ(core::g_appSettings.frameSkip, 4);
}

TEST_F(FileAccessTest, AWriteReplacesTheFileWholeAndKeepsItsPermissionsAndLinks) {
    Write("Palettes/real.pal", Pattern(64, 1));
    fs::permissions(m_home / "Palettes/real.pal", fs::perms(0640));
    // The link target is relative, so it resolves inside Palettes. The write goes through the
    // link's name and must change real.pal, leaving the link a link.
    fs::create_symlink("real.pal", m_home / "Palettes/link.pal");
    const std::vector<uint8_t> after = Pattern(64, 9);
    ASSERT_TRUE(core::WriteDataFile("Palettes", "link.pal", after.size(), after.data()));
    EXPECT_TRUE(fs::is_symlink(m_home / "Palettes/link.pal"));
    EXPECT_EQ(Read("Palettes/real.pal"), after);
    EXPECT_EQ(fs::status(m_home / "Palettes/real.pal").permissions(), fs::perms(0640));
    EXPECT_EQ(Names("Palettes"), (std::vector<std::string>{"link.pal", "real.pal"}));
    EXPECT_TRUE(m_alerts.Texts().empty());
}

TEST_F(FileAccessTest, SomethingOtherThanAFileIsNeverWrittenOver) {
    MakeFifo("Configuration/fifo.cfg");
    fs::create_directories(m_home / "Configuration/folder.cfg");
    const uint8_t data[4] = {1, 2, 3, 4};
    // Both names are refused before any data is written, hence "Error creating file" here and not
    // the message of a write that ran out of room.
    for (const char* name : {"fifo.cfg", "folder.cfg"}) {
        m_alerts.Clear();
        EXPECT_FALSE(core::WriteDataFile("Configuration", name, sizeof data, data));
        EXPECT_EQ(m_alerts.Texts(),
                  std::vector<std::string>{"Error creating file: " + Path(std::string("Configuration/") + name)});
    }
    EXPECT_TRUE(fs::is_fifo(m_home / "Configuration/fifo.cfg"));
    EXPECT_TRUE(fs::is_directory(m_home / "Configuration/folder.cfg"));
    EXPECT_EQ(Names("Configuration"), (std::vector<std::string>{"fifo.cfg", "folder.cfg"}));
}

TEST_F(FileAccessTest, OnlyRegularFilesAreOpened) {
    Write("file.bin", {1, 2, 3});
    MakeFifo("fifo.bin");
    fs::create_directories(m_home / "folder.bin");
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {Path("file.bin"), 0},
        {Path("none.bin"), ENOENT},
        {Path("fifo.bin"), core::kNotRegularFile},  // opening it plainly would wait for a writer for ever
        {Path("folder.bin"), core::kNotRegularFile},
        {"/dev/null", core::kNotRegularFile},
        {Path("file.bin/inside"), ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A start value that no case expects, so the successful open must itself store 0.
        int error = 12345;
        std::FILE* f = core::OpenRegularFile(c.path, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(f != nullptr, c.error == 0);
        if (f) {
            uint8_t bytes[4] = {};
            // The buffer has room for 4 bytes and the file holds 3, so the count also shows that
            // reading stops at the end of the file.
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 3u);  // reads as usual once open
            std::fclose(f);
        }
    }
    EXPECT_EQ(core::FileErrorText(core::kNotRegularFile), "not a regular file");
}

TEST_F(FileAccessTest, ReadDataFileTellsMissingShortAndUnreadableApart) {
    Write("Configuration/short.cfg", {1, 2});
    Write("Configuration/whole.cfg", {1, 2, 3, 4});
    MakeFifo("Configuration/fifo.cfg");
    fs::create_directories(m_home / "Configuration/folder.cfg");
    struct Case {
        const char* name;
        core::DataFileStatus status;
        int error;
    };
    // A path that runs through a regular file (ENOTDIR) counts as missing, just like ENOENT. A
    // short file has error 0, because no system call failed: only the status tells it from a full
    // read.
    const Case cases[] = {
        {"whole.cfg", core::DataFileStatus::kRead, 0},
        {"none.cfg", core::DataFileStatus::kMissing, ENOENT},
        {"whole.cfg/inside.cfg", core::DataFileStatus::kMissing, ENOTDIR},
        {"short.cfg", core::DataFileStatus::kShort, 0},
        {"fifo.cfg", core::DataFileStatus::kUnreadable, core::kNotRegularFile},
        {"folder.cfg", core::DataFileStatus::kUnreadable, core::kNotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t buffer[4] = {};
        int error = -99;
        EXPECT_EQ(core::ReadDataFileStatus("Configuration", c.name, sizeof buffer, buffer, error), c.status);
        EXPECT_EQ(error, c.error);
    }
    m_alerts.Clear();
    uint8_t buffer[4] = {};
    EXPECT_FALSE(core::ReadDataFile("Configuration", "fifo.cfg", sizeof buffer, buffer));
    EXPECT_EQ(m_alerts.Texts(),
              std::vector<std::string>{"Can't read file: " + Path("Configuration/fifo.cfg") + " (not a regular file)"});
}

// A settings file that is there but unreadable is not missing: the program
// runs with the defaults, says why, and never writes over it.
TEST_F(FileAccessTest, UnreadableSettingsFileIsKeptAndNeverWrittenOver) {
    // Runs in step with reasons: entry i of one belongs to entry i of the other, so both must grow
    // together.
    std::vector<std::function<void()>> makeUnreadable = {
        [this] { MakeFifo("Configuration/Lumenfold.cfg"); },
        [this] { fs::create_directories(m_home / "Configuration/Lumenfold.cfg"); },
    };
    std::vector<std::string> reasons = {"not a regular file", "not a regular file"};
    if (geteuid() != 0) {  // permissions do not stop the superuser
        makeUnreadable.push_back([this] {
            Write("Configuration/Lumenfold.cfg", Pattern(688, 3));
            fs::permissions(m_home / "Configuration/Lumenfold.cfg", fs::perms::none);
        });
        reasons.push_back(std::strerror(EACCES));
    }
    for (size_t i = 0; i < makeUnreadable.size(); ++i) {
        SCOPED_TRACE(i);
        std::error_code ec;
        fs::remove_all(m_home / "Configuration", ec);
        makeUnreadable[i]();
        // symlink_status looks at the entry without opening it, so it works on a FIFO and on a
        // file with no permissions.
        const auto typeBefore = fs::symlink_status(m_home / "Configuration/Lumenfold.cfg").type();
        m_alerts.Clear();
        // Neither the default nor a saved value, so the 0 expected below proves that the failed
        // load reset the settings.
        core::g_appSettings.frameSkip = 7;
        core::LoadAppSettings();
        EXPECT_EQ(core::g_appSettings.frameSkip, 0);  // the defaults
        EXPECT_EQ(m_alerts.Texts(), std::vector<std::string>{
                                        "Can't read file: " + Path("Configuration/Lumenfold.cfg") + " (" + reasons[i] +
                                        ")\n\nThe defaults are used, and the file is not written over."});
        // The save at exit leaves it alone too.
        core::g_appSettings.frameSkip = 5;
        // In the no-permissions case the folder is still writable, and a new file could take the
        // old one's place; the save has to refuse for the unreadable file to survive.
        EXPECT_FALSE(core::SaveAppSettings());
        EXPECT_EQ(fs::symlink_status(m_home / "Configuration/Lumenfold.cfg").type(), typeBefore);
        EXPECT_EQ(Names("Configuration"), std::vector<std::string>{"Lumenfold.cfg"});
        if (typeBefore == fs::file_type::regular) {
            // The owner needs read permission back before the test can compare the contents.
            fs::permissions(m_home / "Configuration/Lumenfold.cfg", fs::perms::owner_read);
            EXPECT_EQ(Read("Configuration/Lumenfold.cfg"), Pattern(688, 3));
        }
    }
    // Once the file can be read again, it is read and saved as usual.
    std::error_code ec;
    fs::remove_all(m_home / "Configuration", ec);
    m_alerts.Clear();
    // With the folder gone the file is merely missing: the load raises no alert, and the save that
    // was refused before now succeeds.
    core::LoadAppSettings();
    EXPECT_TRUE(m_alerts.Texts().empty());
    core::g_appSettings.frameSkip = 5;
    EXPECT_TRUE(core::SaveAppSettings());
    // frameSkip is stored as a little-endian 32-bit value at byte 328. The vector returned by Read
    // lives until the end of the full expression, long enough for GetLe32 to use the pointer.
    EXPECT_EQ(core::GetLe32(&Read("Configuration/Lumenfold.cfg")[328]), 5u);
}

}  // namespace
