// Shared fixture of the machine tests: a fresh temporary program directory
// per test, a recording alert sink, default global settings, and helpers to
// write ROM and data files into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/registry.h"
#include "platform/alert.h"

namespace machine_test {

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Home() const { return m_home; }
    std::string HomePath(const std::string& relative) const { return (m_home / relative).string(); }
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // Every ROM of the machine, each filled with its own byte pattern
    // (PatternByte), into the ROM directory given (relative to the home).
    void WriteRomSet(int index, const std::string& romDir = "") const;
    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }
    void ClearAlerts() { m_alerts.Clear(); }

    // The byte a synthetic ROM file holds at an offset: distinct per file.
    static uint8_t PatternByte(const std::string& fileName, size_t offset);
    static std::vector<uint8_t> RomPattern(const std::string& fileName, size_t size);

    // Creates, sets up and returns a machine with all its ROMs present.
    CMachine* CreateReadyMachine(int index);

private:
    std::filesystem::path m_home;
    platform::RecordingAlertSink m_alerts;
    platform::ScopedAlertSink* m_scope = nullptr;
    std::vector<std::pair<int, CMachine*>> m_machines;
};

}  // namespace machine_test
