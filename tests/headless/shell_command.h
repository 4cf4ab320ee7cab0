// Runs a shell command as a user would in a terminal, for the tests of the
// headless runner: its exit code and what it printed (standard output, and
// standard error where the command sends it there with 2>&1).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct Result {
    int exitCode;
    std::string output;
};

inline Result RunShellCommand(const std::string& command) {
    Result result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
