#include "machine/input_settings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "core/program_dir.h"

namespace machine {

namespace {

constexpr const char* kDirectory = "Configuration";
constexpr const char* kMouseSensitivityName = "mouse-sensitivity";
constexpr const char* kDeadZoneName = "dead-zone";

// "name=number" (spaces around either allowed); false for anything else.
bool ParseLine(const std::string& line, std::string& name, int& value) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    auto trim = [](std::string s) {
        const size_t first = s.find_first_not_of(" \t\r");
        const size_t last = s.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    name = trim(line.substr(0, equals));
    const std::string number = trim(line.substr(equals + 1));
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    return !name.empty() && !number.empty() && error == std::errc() && stop == end;
}

}  // namespace

std::string InputSettingsPath(const std::string& machineName) {
    return core::JoinPath(core::ResolvePath(kDirectory), machineName + ".input");
}

std::string FormatInputSettings(const InputSettings& settings) {
    std::ostringstream text;
    text << "# Lumenfold analog controls\n"
         << kMouseSensitivityName << '=' << settings.mouseSensitivity << '\n'
         << kDeadZoneName << '=' << settings.deadZone << '\n';
    return text.str();
}

InputSettings ParseInputSettings(const std::string& text) {
    InputSettings settings;
    std::istringstream lines(text);
    std::string line, name;
    int value = 0;
    while (std::getline(lines, line)) {
        if (!ParseLine(line, name, value)) continue;
        if (name == kMouseSensitivityName) {
            settings.mouseSensitivity = std::clamp(value, kMinMouseSensitivity, kMaxMouseSensitivity);
        } else if (name == kDeadZoneName) {
            settings.deadZone = std::clamp(value, kMinDeadZone, kMaxDeadZone);
        }
    }
    return settings;
}

InputSettings LoadInputSettings(const std::string& machineName) {
    std::ifstream file(InputSettingsPath(machineName), std::ios::binary);
    if (!file) return InputSettings{};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseInputSettings(text.str());
}

bool SaveInputSettings(const std::string& machineName, const InputSettings& settings) {
    core::MakeDirectories(core::ResolvePath(kDirectory));
    std::ofstream file(InputSettingsPath(machineName), std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << FormatInputSettings(settings);
    return static_cast<bool>(file.flush());
}

}  // namespace machine
