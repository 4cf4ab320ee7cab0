// The command line of the windowed program.
//
// The whole line is lower-cased and searched for substrings, so options may
// stand anywhere and in any order: a machine name in double quotes picks the
// machine that is loaded and started at the first show, and the options set
// fields of AppSettings, tested in a fixed order so that a later match
// overrides an earlier one ("-nosound" beats "-sound", "-frameskip10" is
// tested before "-frameskip1" and then stops it).
//
// On Linux the shell removes the quotes a user types around a machine name,
// so JoinArguments puts every argument that is not an option (does not start
// with '-') back in double quotes, giving the line a Windows program would
// have received.
#pragma once

#include <string>
#include <vector>

#include "core/app_settings.h"

namespace app {

// The command line from argv[1..], arguments separated by blanks.
std::string JoinArguments(int argc, const char* const* argv);

// Removes "--rom-path DIR" from the arguments (our own addition, so a
// start script can name the ROM directory); returns DIR with a trailing
// slash, or empty when not given.
std::string TakeRomPathOption(std::vector<const char*>& arguments);

// The first argument after argv[0] that is not an option of the window (an
// argument starting with '-' that is none of the options in any case, or
// "--rom-path" without its folder), as a one-line message; empty when all
// are good. Arguments not starting with '-' are machine names; the one after
// "--rom-path" is its folder.
std::string CheckArguments(const std::vector<const char*>& arguments);

// Applies the options to `settings`; returns the index of the first machine
// (in registry order) whose quoted name occurs, or -1.
int ApplyCommandLine(const std::string& line, const std::vector<std::string>& machineNames,
                     core::AppSettings& settings);

}  // namespace app
