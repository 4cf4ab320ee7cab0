// Builds RIFF/WAVE file images in memory for the sound tests.
#pragma once

#include <cstdint>
#include <vector>

namespace soundtest {

inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (const char* c = tag; *c; ++c) out.push_back(static_cast<uint8_t>(*c));
}
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A wave image of 8-bit PCM; `declaredLength` is written as the data
// chunk's length (the bytes given are the ones actually stored).
inline std::vector<uint8_t> WaveImage(const std::vector<uint8_t>& samples, int channels = 1, int rate = 22050,
                                      int64_t declaredLength = -1) {
    std::vector<uint8_t> out;
    const uint32_t length = declaredLength < 0 ? static_cast<uint32_t>(samples.size())
                                               : static_cast<uint32_t>(declaredLength);
    PutTag(out, "RIFF");
    PutLe32(out, static_cast<uint32_t>(36 + samples.size()));
    PutTag(out, "WAVEfmt ");
    PutLe32(out, 16);
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint32_t>(channels));
    PutLe32(out, static_cast<uint32_t>(rate));
    PutLe32(out, static_cast<uint32_t>(rate * channels));
    PutLe16(out, static_cast<uint32_t>(channels));
    PutLe16(out, 8);
    PutTag(out, "data");
    PutLe32(out, length);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// The 16-bit output value of an 8-bit sample at full gain.
inline double SampleLevel(uint8_t byte) { return (static_cast<int>(byte) - 128) * 256.0; }

}  // namespace soundtest
