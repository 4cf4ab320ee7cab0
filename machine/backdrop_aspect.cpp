#include "machine/backdrop_aspect.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/data_file.h"
#include "core/program_dir.h"

std::optional<float> BackdropAspect(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::FILE* f = std::fopen(core::ResolvePath(path).c_str(), "rb");
    if (!f) return std::nullopt;
    // File header (14 bytes), then the size field of the info header and,
    // for every header but the old 12-byte core header, 32-bit width and height.
    unsigned char header[26] = {};
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (got < sizeof header || header[0] != 'B' || header[1] != 'M') return std::nullopt;
    const uint32_t infoSize = core::GetLe32(header + 14);
    int64_t width = 0;
    int64_t height = 0;
    if (infoSize == 12) {
        width = core::GetLe16(header + 18);
        height = core::GetLe16(header + 20);
    } else if (infoSize >= 40) {
        width = static_cast<int32_t>(core::GetLe32(header + 18));
        height = std::llabs(static_cast<int32_t>(core::GetLe32(header + 22)));  // top-down is negative
    } else {
        return std::nullopt;
    }
    if (width < 2 || height < 2) return std::nullopt;
    return static_cast<float>(width - 1) / static_cast<float>(height - 1);
}
