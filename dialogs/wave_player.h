// CWavePlayer: plays one WAVE file image from memory, asynchronously, on an
// audio device of its own (so a sound already playing elsewhere goes on).
// Used by the splash dialog before the sample player exists. Without an
// audio device nothing is heard and nothing is reported.
#pragma once

#include <cstdint>
#include <span>

namespace dialogs {

class CWavePlayer {
public:
    CWavePlayer() = default;
    ~CWavePlayer();
    CWavePlayer(const CWavePlayer&) = delete;
    CWavePlayer& operator=(const CWavePlayer&) = delete;

    // Starts playing; false when the image is no WAVE or no device opens.
    bool Play(std::span<const uint8_t> waveImage);
    void Stop();
    bool IsPlaying() const;

private:
    uint32_t m_device = 0;
    bool m_audioInitialised = false;
};

}  // namespace dialogs
