// Writes a RIFF/WAVE file of 8-bit unsigned PCM: the "RIFF" header, a 16-byte
// "fmt " chunk and the "data" chunk (padded to an even length as RIFF asks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavegen {

// `samples` holds interleaved frames for `channels` channels.
std::vector<uint8_t> WaveFileImage(const std::vector<uint8_t>& samples, int channels, int rate);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace wavegen
