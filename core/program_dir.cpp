#include "core/program_dir.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace core {
namespace {

std::mutex g_mutex;
std::string g_programDir;
bool g_initialised = false;

std::string StripTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

void InitProgramDirectory() {
    std::string dir;
    const char* home = std::getenv("LUMENFOLD_HOME");
    std::error_code ec;
    if (home && *home && std::filesystem::is_directory(home, ec)) {
        dir = home;
    } else {
        dir = std::filesystem::current_path(ec).string();
    }
    SetProgramDirectory(dir);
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

std::string WithTrailingSeparator(const std::string& path, size_t maxLength) {
    std::string result = path.substr(0, maxLength);
    const bool endsWithSeparator = !result.empty() && (result.back() == '/' || result.back() == '\\');
    if (!result.empty() && !endsWithSeparator && result.size() < maxLength) result += '/';
    return result;
}

bool MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace core
