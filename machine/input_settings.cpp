/*
 * Turns analog control settings into name=number text and back, and keeps that text in one file
 * per machine. Loading starts from the defaults and overwrites just what the text gives. Writing
 * and parsing share the name constants, so a saved setting is found again.
 */
#include "machine/input_settings.h"

#include <algorithm>
#include <sstream>

#include "core/program_dir.h"
#include "core/settings_text.h"

namespace machine {

namespace {

constexpr const char* kDirectory = "Configuration";
constexpr const char* kMouseSensitivityName = "mouse-sensitivity";
constexpr const char* kDeadZoneName = "dead-zone";

}  // namespace

std::string InputSettingsPath(const std::string& machineName) {
    return core::JoinPath(core::ResolvePath(kDirectory), machineName + ".input");
}

std::string FormatInputSettings(const InputSettings& settings) {
    std::ostringstream text;
    // Values are written as given; the ranges are enforced when the text is parsed.
    text << "# Lumenfold analog controls\n"
         << kMouseSensitivityName << '=' << settings.mouseSensitivity << '\n'
         << kDeadZoneName << '=' << settings.deadZone << '\n';
    return text.str();
}

InputSettings ParseInputSettings(const std::string& text) {
    InputSettings settings;
    for (const auto& [name, value] : core::ParseSettingsLines(text)) {
        int number = 0;
        // A value that does not parse leaves the setting as it stands, and the remaining lines
        // still count.
        if (!core::ParseSettingsNumber(value, number)) continue;
        if (name == kMouseSensitivityName) {
            // 1000 becomes 400 and 0 becomes 10.
            settings.mouseSensitivity = std::clamp(number, kMinMouseSensitivity, kMaxMouseSensitivity);
        } else if (name == kDeadZoneName) {
            settings.deadZone = std::clamp(number, kMinDeadZone, kMaxDeadZone);
        }
    }
    return settings;
}

InputSettings LoadInputSettings(const std::string& machineName) {
    std::string text;
    if (!core::ReadSettingsText(InputSettingsPath(machineName), text)) return InputSettings{};
    return ParseInputSettings(text);
}

bool SaveInputSettings(const std::string& machineName, const InputSettings& settings) {
    return core::WriteSettingsText(InputSettingsPath(machineName), FormatInputSettings(settings));
}

}  // namespace machine
