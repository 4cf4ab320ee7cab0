// The program directory: every data file (configuration, palettes, saved
// games, captures, backdrops, panels, ROMs given relatively) lives below it.
// The windowed program and the headless runner choose it, and the ROM
// directory, through the same functions below, so both halves of one
// installation find the same files.
//
// Which directory (ResolveProgramPaths):
// 1. LUMENFOLD_HOME, when it is set and not empty. It must name an existing
//    folder; anything else is an error (the program says so and ends), never
//    a silent fall-back.
// 2. Otherwise, for an installed program, the user's data folder
//    $XDG_DATA_HOME/Lumenfold, or ~/.local/share/Lumenfold when
//    XDG_DATA_HOME is unset, empty or not absolute (as the XDG base directory
//    rules say). It is created when missing, and the shipped files it lacks
//    (panels, backdrops, the demo ROM set) are copied into it; files already
//    there are never replaced.
// 3. Otherwise (a program run from its build tree) the current directory.
//
// How "installed" is told: `cmake --install` puts the executable into
// PREFIX/<bindir> and the shipped files into PREFIX/<datadir>/lumenfold
// (bin and share unless the build chose otherwise; both are compiled in).
// The program is installed when the real location of its executable
// (/proc/self/exe, symbolic links followed) is a folder named like <bindir>
// whose prefix holds <datadir>/lumenfold/Panels. A build tree has no such
// folder beside its executables: there the shipped files are in home/ of the
// build tree, found as ../home from the executable's folder.
//
// The ROM directory (ChooseRomDirectory): a directory given on the command
// line wins and is made absolute against the current directory at start; an
// empty stored `romPath` means the bundled demo ROM set (DemoRoms/ of the
// program directory when it has one, else the shipped one); any other stored
// value is kept and read relative to the program directory.
//
// The process's current directory is never changed: relative paths are
// resolved against the program directory instead, so two threads opening
// files cannot race. Stored paths may use backslashes (files written on
// Windows); they are read as the same path with slashes.
#pragma once

#include <optional>
#include <string>

namespace core {

// What the choice depends on; CurrentPathEnvironment reads the real ones.
struct PathEnvironment {
    std::optional<std::string> lumenfoldHome;  // LUMENFOLD_HOME
    std::optional<std::string> xdgDataHome;    // XDG_DATA_HOME
    std::optional<std::string> home;           // HOME
    std::string executable;                    // the executable's real path
    std::string currentDirectory;
};

struct ProgramPaths {
    std::string programDirectory;
    std::string shippedDirectory;  // panels, backdrops, DemoRoms as shipped; empty when none found
    bool installed = false;
};

PathEnvironment CurrentPathEnvironment();

// The choice described above; false with a message in `error` when
// LUMENFOLD_HOME does not name a folder or no user data folder can be
// named. Touches no file.
bool ResolveProgramPaths(const PathEnvironment& environment, ProgramPaths& paths, std::string& error);

// Resolves, creates and fills the user's data folder of an installed
// program, and records the program directory. False with a message in
// `error` when that fails.
bool SetUpProgramDirectory(const PathEnvironment& environment, std::string& error);
// The paths chosen by the last SetUpProgramDirectory.
ProgramPaths CurrentProgramPaths();

// The ROM directory text to store in `romPath` (with a trailing slash, or
// empty): from the command line (`given`, empty when not given), else
// `stored`, else the bundled demo set. False with a message when the result
// does not fit the 259 characters of the field.
bool ChooseRomDirectory(const std::string& given, const std::string& stored, const ProgramPaths& paths,
                        const std::string& currentDirectory, std::string& romDirectory, std::string& error);

// Records the program directory from LUMENFOLD_HOME or the current directory
// (a program directory for tools and tests that have no installation).
void InitProgramDirectory();
// Sets it explicitly (tests, the headless runner).
void SetProgramDirectory(const std::string& dir);
// The program directory, without a trailing slash.
std::string ProgramDirectory();

// Backslashes become slashes.
std::string NormalizeSlashes(const std::string& path);
// An absolute path stays as it is; a relative one is joined to the program
// directory. Both come back with slashes.
std::string ResolvePath(const std::string& path);
// "dir" + "name" joined with exactly one slash (either may be empty).
std::string JoinPath(const std::string& dir, const std::string& name);
// Creates the directory and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

// A directory path as the settings keep it (the ROM directory): cut to
// `maxLength` characters; a path that is not empty and does not end with a
// separator ('/', or '\\' as files written on Windows have it) gets a '/'
// appended when there is room for it. Without room it is kept as it is,
// which names the same directory, since paths are joined with a slash.
std::string WithTrailingSeparator(const std::string& path, size_t maxLength);

}  // namespace core
