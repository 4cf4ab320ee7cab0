/*
 * Reads, splits and writes small "name=value" files. A caller loads the whole text with
 * ReadSettingsText, splits it with ParseSettingsLines and converts single values with
 * ParseSettingsNumber; WriteSettingsText replaces the whole file. Failures come back as false.
 */
#include "core/settings_text.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "core/file_access.h"
#include "core/program_dir.h"

namespace core {

namespace {

// Dropping '\r' lets files with Windows line ends read the same.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseSettingsLines(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (Trimmed(line).starts_with('#')) continue;
        // Splits at the first '=', so a value may hold more of them: "a = b=c" gives "a" and
        // "b=c".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = Trimmed(line.substr(0, equals));
        std::string value = Trimmed(line.substr(equals + 1));
        if (!name.empty() && !value.empty()) lines.emplace_back(std::move(name), std::move(value));
    }
    return lines;
}

// The whole text must be used up: "12x", "+5", " 5" and numbers too large for an int are refused,
// and value then keeps what it had.
bool ParseSettingsNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    int parsed = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || error != std::errc() || stop != end) return false;
    value = parsed;
    return true;
}

bool ReadSettingsText(const std::string& path, std::string& text) {
    std::FILE* file = OpenRegularFile(path);
    if (!file) return false;
    text.clear();
    char buffer[512];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteSettingsText(const std::string& path, const std::string& text) {
    if (const std::string folder = FolderOf(path); !folder.empty()) MakeDirectories(folder);
    CAtomicFile file(path);
    // Each step runs only when the one before succeeded, so Commit isn't reached after a short
    // write.
    return file.Create() && file.Write(text.data(), text.size()) && file.Finish() && file.Commit();
}

}  // namespace core
