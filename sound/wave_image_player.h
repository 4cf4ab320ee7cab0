// CWaveImagePlayer: plays one RIFF/WAVE file image from memory, once and
// asynchronously, on an audio device of its own, outside the sample player's
// slots (the splash dialog's sound, which plays before the sample player
// exists).
//
// Manual
// - Play(image, device): reads the image's "fmt " and "data" chunks (PCM,
//   8-bit unsigned or 16-bit signed, mono or stereo, any rate), opens the
//   device and starts the sound. A sound of this player that is still
//   playing is not interrupted: Play then returns false and changes nothing.
//   False too for an image that is not such a wave, or when the device
//   cannot be opened (silently, like the rest of the program's sound).
// - IsPlaying() turns false when the sound has ended. The device stays open
//   (playing silence) until Stop, the next Play or the destructor, because a
//   device cannot be closed from inside its own callback.
// Interface thread only, apart from the device's callback.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio_device.h"

namespace sound {

// The PCM content of a wave image, as 16-bit interleaved frames.
struct WaveImage {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;  // frames × channels
};

// False when the image holds no PCM "fmt " and "data" chunk pair.
bool ParseWaveImage(std::span<const uint8_t> image, WaveImage& out);

class CWaveImagePlayer {
public:
    CWaveImagePlayer() = default;
    ~CWaveImagePlayer();
    CWaveImagePlayer(const CWaveImagePlayer&) = delete;
    CWaveImagePlayer& operator=(const CWaveImagePlayer&) = delete;

    bool Play(std::span<const uint8_t> image, std::unique_ptr<platform::CAudioDevice> device);
    bool IsPlaying() const;
    void Stop();

private:
    void Mix(int16_t* out, int frameCount);

    std::unique_ptr<platform::CAudioDevice> m_device;
    mutable std::mutex m_mutex;  // the sound and its position, shared with Mix
    WaveImage m_sound;
    uint64_t m_position = 0;  // frames, 32.32 fixed point
    uint64_t m_step = 0;
    int m_outputChannels = 2;
    bool m_playing = false;
};

}  // namespace sound
