// Settings files of our own beside the fixed-size records: short text files
// of "name=value" lines, read and written whole.
//
// ParseSettingsLines gives every line that has a name, an '=' and a value
// (spaces around either are dropped), in file order; lines starting with
// '#' and anything else are skipped, so a file written by a later version
// still reads. ParseSettingsNumber accepts a whole decimal int only.
// ReadSettingsText reads a regular file (false when missing or unreadable);
// WriteSettingsText creates the folder and writes the new text beside the
// old file, renaming it over the old one when complete.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace core {

std::vector<std::pair<std::string, std::string>> ParseSettingsLines(const std::string& text);
bool ParseSettingsNumber(const std::string& text, int& value);
bool ReadSettingsText(const std::string& path, std::string& text);
bool WriteSettingsText(const std::string& path, const std::string& text);

}  // namespace core
