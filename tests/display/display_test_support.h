// Shared helpers of the display tests: a canvas to rasterise into, a
// display fed from a plain vector list, settings reset per test, and a
// temporary program directory.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "display/rasterisers.h"
#include "display/vector_display.h"

namespace display_test {

// A small 16-bit buffer with a rasteriser target over it.
struct Canvas {
    int width, height;
    std::vector<uint16_t> pixels;
    Canvas(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(w * h, fill) {}
    display::RasterTarget Target() { return {pixels.data(), width, height}; }
    uint16_t& At(int x, int y) { return pixels[y * width + x]; }
    // Every pixel that differs from `background`, as (x, y) pairs.
    std::vector<std::pair<int, int>> Lit(uint16_t background = 0) const {
        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[y * width + x] != background) lit.emplace_back(x, y);
        return lit;
    }
};

inline int Red5(uint16_t p) { return (p >> 10) & 31; }
inline int Green5(uint16_t p) { return (p >> 5) & 31; }
inline int Blue5(uint16_t p) { return p & 31; }
inline uint16_t Grey5(int v) { return static_cast<uint16_t>((v << 10) | (v << 5) | v); }

// A display whose generator run appends the vectors it was given.
class CListDisplay : public display::CVectorDisplay {
public:
    struct Vector {
        int x0, y0, x1, y1, value;
    };
    std::vector<Vector> next;
    void RunVectorGenerator() override {
        BeginDisplayList();
        for (const Vector& v : next) AddVector(v.x0, v.y0, v.x1, v.y1, v.value);
        EndDisplayList();
    }
};

// Resets the global settings before and after each test.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { core::g_appSettings.SetDefaults(); }
    void TearDown() override { core::g_appSettings.SetDefaults(); }
};

// A fresh temporary program directory for the test's files.
class TempProgramDir {
public:
    TempProgramDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("lumenfold-display-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                  info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        m_previous = core::ProgramDirectory();
        core::SetProgramDirectory(m_path.string());
    }
    ~TempProgramDir() {
        core::SetProgramDirectory(m_previous);
        std::filesystem::remove_all(m_path);
    }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    std::string m_previous;
};

}  // namespace display_test
