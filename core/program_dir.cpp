/*
 * Picks the folder that relative data paths are resolved against and, for an installed program,
 * fills it with the shipped files. ResolveProgramPaths turns a PathEnvironment snapshot into a
 * decision without writing anything; SetUpProgramDirectory acts on it, copying first and
 * publishing the result last. The published values are globals behind one mutex that is not
 * recursive, so code holding it must not call another function here that locks it.
 * ProgramDirectory initialises itself at first use, so an installed program has to run
 * SetUpProgramDirectory before it resolves its first path.
 */
#include "core/program_dir.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/app_settings.h"

#ifndef LUMENFOLD_DATA_FROM_BINDIR
// Relative to the executable's folder, so an installation moved as a whole still finds its data:
// /usr/bin leads to /usr/bin/../share/lumenfold, which is /usr/share/lumenfold.
#define LUMENFOLD_DATA_FROM_BINDIR "../share/lumenfold"
#endif

namespace core {
namespace {

namespace fs = std::filesystem;

// Where the shipped files are, seen from the folder of the executable.
constexpr const char* kInstalledDataFromExecutable = LUMENFOLD_DATA_FROM_BINDIR;
constexpr const char* kBuildTreeDataFromExecutable = "../home";
constexpr const char* kUserFolderName = "Lumenfold";
constexpr const char* kDemoRomFolder = "DemoRoms";

// Guards the three variables below; each read or write of them takes it.
std::mutex g_mutex;
std::string g_programDir;
// Kept apart from g_programDir because an empty string there can't tell "not set yet" from a value
// that was set.
bool g_initialised = false;
ProgramPaths g_paths;

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::string StripTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty string); the callers
// test for both.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Follows symbolic links as far as the path exists, and falls back to removing "." and ".." as
// text when the file system reports an error.
std::string Canonical(const fs::path& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

// The user's data folder for Lumenfold, or empty when none can be named.
std::string UserDataFolder(const PathEnvironment& environment) {
    if (environment.xdgDataHome && !environment.xdgDataHome->empty() && environment.xdgDataHome->front() == '/') {
        return JoinPath(*environment.xdgDataHome, kUserFolderName);
    }
    if (environment.home && !environment.home->empty()) {
        return JoinPath(JoinPath(*environment.home, ".local/share"), kUserFolderName);
    }
    return {};
}

// Copies every file of `from` that `to` lacks, folders included.
bool CopyMissing(const fs::path& from, const fs::path& to, std::string& error) {
    // The result is judged by the is_directory test below, not by this code, so a folder that
    // already exists counts as success.
    std::error_code code;
    fs::create_directories(to, code);
    if (!fs::is_directory(to, code)) {
        error = "Can't create the folder " + to.string();
        return false;
    }
    for (const auto& entry : fs::directory_iterator(from, code)) {
        const fs::path target = to / entry.path().filename();
        // Descends even when the target folder exists, so a single file missing deep inside a
        // folder the user already has is still supplied.
        if (entry.is_directory(code)) {
            if (!CopyMissing(entry.path(), target, error)) return false;
        } else if (entry.is_regular_file(code) && !fs::exists(target, code)) {
            fs::copy_file(entry.path(), target, code);
            // The first failed copy ends the whole walk. Files copied before it stay, and the next
            // start skips them and goes on with those still missing.
            if (code) {
                error = "Can't copy " + entry.path().string() + " to " + target.string() + ": " + code.message();
                return false;
            }
        }
    }
    return true;
}

}  // namespace

PathEnvironment CurrentPathEnvironment() {
    PathEnvironment environment;
    environment.lumenfoldHome = Environment("LUMENFOLD_HOME");
    environment.xdgDataHome = Environment("XDG_DATA_HOME");
    environment.home = Environment("HOME");
    std::error_code error;
    // When a lookup here fails, its path comes back empty. An empty executable makes
    // ResolveProgramPaths skip both searches for shipped files.
    environment.executable = fs::read_symlink("/proc/self/exe", error).string();
    environment.currentDirectory = fs::current_path(error).string();
    return environment;
}

bool ResolveProgramPaths(const PathEnvironment& environment, ProgramPaths& paths, std::string& error) {
    // Clears what the caller passed in, so no folder from an earlier call survives a failure or an
    // unmatched case.
    paths = ProgramPaths{};
    const fs::path executableFolder = fs::path(environment.executable).parent_path();
    const fs::path installedData = executableFolder / kInstalledDataFromExecutable;
    const fs::path buildTreeData = executableFolder / kBuildTreeDataFromExecutable;
    // Tests for Panels inside the data folder, not just the folder itself, and comes before the
    // build tree test, so an installation wins when both exist.
    if (!environment.executable.empty() && IsFolder(installedData / "Panels")) {
        paths.installed = true;
        paths.shippedDirectory = Canonical(installedData);
    } else if (!environment.executable.empty() && IsFolder(buildTreeData)) {
        paths.shippedDirectory = Canonical(buildTreeData);
    }

    // Comes after the search for shipped files, so shippedDirectory is known even when
    // LUMENFOLD_HOME decides the program directory.
    if (environment.lumenfoldHome && !environment.lumenfoldHome->empty()) {
        const std::string& home = *environment.lumenfoldHome;
        const fs::path folder = fs::path(environment.currentDirectory) / home;  // an absolute home stays
        if (!IsFolder(folder)) {
            error = "LUMENFOLD_HOME does not name a folder: " + home;
            return false;
        }
        // Cleans the path as text only, so symbolic links in it keep the name the user gave. From
        // /work, "data/" gives /work/data.
        paths.programDirectory = StripTrailingSlash(NormalizeSlashes(folder.lexically_normal().string()));
        return true;
    }
    if (paths.installed) {
        paths.programDirectory = UserDataFolder(environment);
        if (paths.programDirectory.empty()) {
            error = "Neither XDG_DATA_HOME nor HOME is set: no folder for Lumenfold's files";
            return false;
        }
        return true;
    }
    paths.programDirectory = StripTrailingSlash(environment.currentDirectory);
    return true;
}

bool SetUpProgramDirectory(const PathEnvironment& environment, std::string& error) {
    ProgramPaths paths;
    if (!ResolveProgramPaths(environment, paths, error)) return false;
    // A folder named by LUMENFOLD_HOME is used as it stands: nothing is copied into it, even for
    // an installed program.
    const bool userFolder = paths.installed && !(environment.lumenfoldHome && !environment.lumenfoldHome->empty());
    if (userFolder && !CopyMissing(paths.shippedDirectory, paths.programDirectory, error)) return false;
    {
        // The inner block releases the mutex before SetProgramDirectory, which locks it again and
        // would otherwise deadlock.
        std::lock_guard lock(g_mutex);
        g_paths = paths;
    }
    SetProgramDirectory(paths.programDirectory);
    return true;
}

ProgramPaths CurrentProgramPaths() {
    std::lock_guard lock(g_mutex);
    return g_paths;
}

bool ChooseRomDirectory(const std::string& given, const std::string& stored, const ProgramPaths& paths,
                        const std::string& currentDirectory, std::string& romDirectory, std::string& error) {
    // Stays empty when none of the four cases below applies; the empty text is then a valid result
    // and gets no slash.
    std::string dir;
    if (!given.empty()) {
        dir = NormalizeSlashes(given);
        if (dir.front() != '/') dir = JoinPath(currentDirectory, dir);
    } else if (!stored.empty()) {
        // Taken over unchanged, backslashes included, which is why the separator test below
        // accepts both kinds.
        dir = stored;
    } else if (IsFolder(fs::path(paths.programDirectory) / kDemoRomFolder)) {
        // Left relative on purpose: ResolvePath later joins it to the program directory, where the
        // folder was just found. The shipped set lies elsewhere and needs its full path.
        dir = kDemoRomFolder;
    } else if (!paths.shippedDirectory.empty() && IsFolder(fs::path(paths.shippedDirectory) / kDemoRomFolder)) {
        dir = JoinPath(paths.shippedDirectory, kDemoRomFolder);
    }
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    // Measured after the slash is added: 259 characters without a slash become 260 and are
    // refused.
    if (dir.size() >= static_cast<size_t>(kPathSize)) {
        error = "ROM directory path too long (at most " + std::to_string(kPathSize - 1) + " characters): " + dir;
        return false;
    }
    romDirectory = dir;
    return true;
}

void InitProgramDirectory() {
    PathEnvironment environment = CurrentPathEnvironment();
    environment.executable.clear();  // no installation: LUMENFOLD_HOME or the current directory
    ProgramPaths paths;
    std::string error;
    SetProgramDirectory(ResolveProgramPaths(environment, paths, error) ? paths.programDirectory
                                                                        : environment.currentDirectory);
}

void SetProgramDirectory(const std::string& dir) {
    std::lock_guard lock(g_mutex);
    g_programDir = StripTrailingSlash(NormalizeSlashes(dir));
    g_initialised = true;
}

std::string ProgramDirectory() {
    {
        std::lock_guard lock(g_mutex);
        if (g_initialised) return g_programDir;
    }
    // Called with the mutex released, since it ends in SetProgramDirectory, which locks it.
    InitProgramDirectory();
    std::lock_guard lock(g_mutex);
    return g_programDir;
}

std::string NormalizeSlashes(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

// An empty part returns the other unchanged. Otherwise the slashes at the seam are dropped and one
// is put back, so "a/" and "/b" give "a/b", and the root "/" with "x" gives "/x".
std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    std::string d = dir;
    std::string n = name;
    while (!d.empty() && d.back() == '/') d.pop_back();
    size_t start = 0;
    while (start < n.size() && n[start] == '/') ++start;
    return d + "/" + n.substr(start);
}

std::string ResolvePath(const std::string& path) {
    std::string p = NormalizeSlashes(path);
    if (!p.empty() && p.front() == '/') return p;
    return JoinPath(ProgramDirectory(), p);
}

// With "roms", a maxLength of 5 gives "roms/" and a maxLength of 4 gives "roms".
std::string WithTrailingSeparator(const std::string& path, size_t maxLength) {
    std::string result = path.substr(0, maxLength);
    const bool endsWithSeparator = !result.empty() && (result.back() == '/' || result.back() == '\\');
    if (!result.empty() && !endsWithSeparator && result.size() < maxLength) result += '/';
    return result;
}

bool MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Asks the file system again because create_directories returns false for a folder that was
    // already there.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace core
