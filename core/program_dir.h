// The program directory: every data file (configuration, palettes, saved
// games, captures, backdrops, panels, ROMs given relatively) lives below it.
//
// It is the current directory when the program starts, or the directory named
// by the environment variable LUMENFOLD_HOME when that is set. The process's
// current directory is never changed: relative paths are resolved against the
// program directory instead, so two threads opening files cannot race.
//
// Stored paths may use backslashes (files written on Windows); they are read
// as the same path with slashes.
#pragma once

#include <string>

namespace core {

// Records the program directory from LUMENFOLD_HOME or the current directory.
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
