// CSdlAudioDevice: the audio device on SDL2's default output.
//
// Open starts SDL's audio subsystem and opens the default playback device in
// exactly the format asked for (SDL converts for the hardware), with the
// block size as SDL's buffer, and starts playing at once. SDL calls the pull
// callback on its audio thread. When SDL reports the device removed, IsLost
// turns true and the lost handler runs (on the thread that noticed). Close
// stops the callback, closes the device and releases the subsystem.
//
// The program hands one to the sample player at start-up:
//     sound::g_samplePlayer.Create(std::make_unique<platform::CSdlAudioDevice>());
// and calls g_samplePlayer.ReleaseAll() before it exits.
//
// The SDL audio driver can be chosen with SDL_AUDIODRIVER as usual; tests use
// the "disk" driver (SDL_DISKAUDIOFILE names the raw output file).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/audio_device.h"

namespace platform {

class CSdlAudioDevice : public CAudioDevice {
public:
    ~CSdlAudioDevice() override;
    bool Open(const AudioFormat& wanted, AudioPullCallback pull, AudioLostHandler onLost = nullptr) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsLost() const override;
    AudioFormat Format() const override;
    // SDL's id of the open device; 0 when closed.
    uint32_t SdlDeviceId() const { return m_deviceId.load(); }

    // Called by SDL; public only so that the C callbacks can reach it.
    void FillStream(uint8_t* stream, int length);
    void NoticeRemoval(uint32_t deviceId);

private:
    mutable std::mutex m_mutex;  // Open/Close and the fields they set
    std::atomic<uint32_t> m_deviceId{0};
    std::atomic<bool> m_lost{false};
    AudioFormat m_format;
    AudioPullCallback m_pull;
    AudioLostHandler m_onLost;
};

}  // namespace platform
