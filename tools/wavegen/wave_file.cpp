/*
 * Lays out a complete WAVE file in memory, then writes bytes to disk as a separate step. The size
 * fields are computed before anything is appended, so the header never needs patching.
 */
#include "tools/wavegen/wave_file.h"

#include <cstdio>

namespace wavegen {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first, as RIFF requires, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WaveFileImage(const std::vector<uint8_t>& samples, int channels, int rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size());
    const uint32_t padded = dataSize + (dataSize & 1);
    std::vector<uint8_t> out;
    out.reserve(44 + padded);
    PutTag(out, "RIFF");
    // Counts everything after this field: 3 samples pad to 4, giving 40 here and a 48-byte file.
    Put32(out, 4 + 8 + 16 + 8 + padded);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels));  // bytes per second
    Put16(out, static_cast<uint32_t>(channels));         // bytes per frame
    Put16(out, 8);
    PutTag(out, "data");
    // The unpadded size, so that a reader does not play the pad byte.
    Put32(out, dataSize);
    out.insert(out.end(), samples.begin(), samples.end());
    if (dataSize & 1) out.push_back(128);
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the test so that it happens even after a short write; it can also
    // report a failed flush.
    return std::fclose(f) == 0 && ok;
}

}  // namespace wavegen
