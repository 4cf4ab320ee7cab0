/*
 * Plays one in-memory wave image once, on an audio device of its own. Play has ParseWaveImage turn
 * the image into 16-bit samples, stores them under m_mutex and opens the device, whose callback
 * runs Mix to resample them to the device's rate. Mix clears m_playing when the samples run out,
 * which IsPlaying reports, but the device stays open until Stop, a later accepted Play or the
 * destructor closes it.
 */
#include "sound/wave_image_player.h"

#include <algorithm>
#include <cstring>

#include "sound/sample_player.h"

namespace sound {

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kPcmFormat = 1;

}  // namespace

bool ParseWaveImage(std::span<const uint8_t> image, WaveImage& out) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= image.size()) {
        const uint8_t* chunk = image.data() + at;
        // Cuts an overlong length to the bytes present; the loop condition keeps the subtraction
        // from wrapping.
        const size_t length = std::min<size_t>(Le32(chunk + 4), image.size() - at - 8);
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            if (Le16(body) != kPcmFormat) return false;
            channels = Le16(body + 2);
            rate = static_cast<int>(Le32(body + 4));
            bits = Le16(body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that comes before a usable fmt chunk fails here, since channels is
            // still 0.
            if ((channels != 1 && channels != 2) || rate <= 0 || (bits != 8 && bits != 16)) return false;
            const size_t bytesPerSample = static_cast<size_t>(bits / 8);
            // Rounds down to whole frames: 10 bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples.
            const size_t count = length / (bytesPerSample * channels) * channels;
            out.channels = channels;
            out.sampleRate = rate;
            out.samples.resize(count);
            for (size_t i = 0; i < count; ++i) {
                // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
                out.samples[i] = bits == 8 ? static_cast<int16_t>((body[i] - 128) * 256)
                                           : static_cast<int16_t>(Le16(body + 2 * i));
            }
            return count > 0;
        }
        // A 5-byte chunk advances by 14: header, body and one pad byte.
        at += 8 + length + (length & 1);  // chunks are padded to even sizes
    }
    return false;
}

CWaveImagePlayer::~CWaveImagePlayer() { Stop(); }

bool CWaveImagePlayer::Play(std::span<const uint8_t> image, std::unique_ptr<platform::CAudioDevice> device) {
    if (IsPlaying()) return false;
    WaveImage sound;
    if (!ParseWaveImage(image, sound) || !device) return false;
    Stop();
    {
        // The sound is in place before Open, as the callback may run at once.
        std::lock_guard lock(m_mutex);
        m_sound = std::move(sound);
        m_position = 0;
        m_playing = true;
    }
    platform::AudioFormat wanted;
    wanted.sampleRate = kMixRate;
    wanted.channels = kMixChannels;
    wanted.bufferFrames = kMixBlockFrames;
    m_device = std::move(device);
    if (!m_device->Open(wanted, [this](int16_t* out, int frameCount) { Mix(out, frameCount); })) {
        m_device.reset();
        std::lock_guard lock(m_mutex);
        m_playing = false;
        return false;
    }
    const platform::AudioFormat format = m_device->Format();
    std::lock_guard lock(m_mutex);
    m_step = (static_cast<uint64_t>(m_sound.sampleRate) << 32) / static_cast<uint64_t>(format.sampleRate);
    m_outputChannels = format.channels;
    return true;
}

bool CWaveImagePlayer::IsPlaying() const {
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void CWaveImagePlayer::Stop() {
    // Closed before taking m_mutex, because a running Mix needs that lock to finish.
    if (m_device) m_device->Close();
    m_device.reset();
    std::lock_guard lock(m_mutex);
    m_playing = false;
}

void CWaveImagePlayer::Mix(int16_t* out, int frameCount) {
    std::lock_guard lock(m_mutex);
    const int outChannels = m_outputChannels;
    // Silence goes in first, so the early returns below leave no stale output.
    std::fill(out, out + static_cast<size_t>(frameCount) * outChannels, int16_t{0});
    if (!m_playing || m_step == 0) return;
    const int channels = m_sound.channels;
    const int64_t frames = static_cast<int64_t>(m_sound.samples.size()) / channels;
    for (int f = 0; f < frameCount; ++f) {
        const int64_t index = static_cast<int64_t>(m_position >> 32);
        if (index >= frames) {
            m_playing = false;
            return;
        }
        const int64_t next = std::min(index + 1, frames - 1);
        const float t = static_cast<float>(m_position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        for (int c = 0; c < outChannels; ++c) {
            // A mono sample goes to each output channel; with stereo on four channels, outputs 2
            // and 3 repeat the second source channel.
            const int source = std::min(c, channels - 1);
            const float a = m_sound.samples[index * channels + source];
            const float b = m_sound.samples[next * channels + source];
            // Interpolation stays between two 16-bit samples, so no clipping is needed.
            out[f * outChannels + c] = static_cast<int16_t>(a + (b - a) * t);
        }
        m_position += m_step;
    }
}

}  // namespace sound
