// What the fuzz targets share: a program directory of their own, an alert
// sink that keeps quiet, and a way of cutting one input into several files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/program_dir.h"
#include "platform/alert.h"

namespace fuzz {

// Every alert is dropped (thousands a second would say nothing).
class CQuietAlertSink : public platform::AlertSink {
public:
    bool Show(platform::AlertKind, const std::string&) override { return false; }
};

// Makes a fresh temporary program directory, once per process, and installs
// the quiet sink; returns the directory.
inline const std::filesystem::path& SetUpProgramDirectory() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumenfold-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        core::SetProgramDirectory(pattern);
        static CQuietAlertSink quiet;
        platform::SetAlertSink(&quiet);
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Writes the file below the program directory (making its folder), or
// removes it when `bytes` is empty.
inline void PutFile(const std::string& relative, const std::optional<std::span<const uint8_t>>& bytes) {
    const std::filesystem::path path = SetUpProgramDirectory() / relative;
    std::error_code ignored;
    if (!bytes) {
        std::filesystem::remove(path, ignored);
        return;
    }
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

// Reads an input as a row of parts: each part is a 16-bit little-endian
// length and that many bytes (cut at the end of the input); the length
// 0xFFFF stands for "no such file". Parts the input does not reach are
// absent.
class CInputParts {
public:
    CInputParts(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::optional<std::span<const uint8_t>> Part() {
        if (m_at + 2 > m_size) {
            m_at = m_size;
            return std::nullopt;
        }
        const size_t length = m_data[m_at] | (m_data[m_at + 1] << 8);
        m_at += 2;
        if (length == 0xFFFF) return std::nullopt;
        const size_t taken = std::min(length, m_size - m_at);
        std::span<const uint8_t> part(m_data + m_at, taken);
        m_at += taken;
        return part;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace fuzz
