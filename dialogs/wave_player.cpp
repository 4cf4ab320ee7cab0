/*
 * Decodes a WAVE image with SDL and queues its samples on a device opened for that one sound. Play
 * begins with Stop, and Stop undoes just what the two members record, so it serves restarts,
 * failed starts and destruction alike.
 */
#include "dialogs/wave_player.h"

#include <SDL.h>

#include "platform/sdl/sdl_init.h"

namespace dialogs {

CWavePlayer::~CWavePlayer() { Stop(); }

bool CWavePlayer::Play(std::span<const uint8_t> waveImage) {
    Stop();
    if (waveImage.empty()) return false;
    if (!platform::sdl::AcquireSubsystems(SDL_INIT_AUDIO)) return false;
    m_audioInitialised = true;
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(waveImage.data(), static_cast<int>(waveImage.size()));
    if (!SDL_LoadWAV_RW(source, 1, &format, &samples, &length)) {
        Stop();
        return false;
    }
    // Without a callback SDL expects the samples through SDL_QueueAudio.
    format.callback = nullptr;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (m_device != 0) {
        SDL_QueueAudio(m_device, samples, length);
        SDL_PauseAudioDevice(m_device, 0);
    }
    // SDL_QueueAudio has copied the samples, so the decoded buffer can go while the sound still
    // plays.
    SDL_FreeWAV(samples);
    if (m_device == 0) {
        Stop();
        return false;
    }
    return true;
}

void CWavePlayer::Stop() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioInitialised) {
        platform::sdl::ReleaseSubsystems(SDL_INIT_AUDIO);
        m_audioInitialised = false;
    }
}

bool CWavePlayer::IsPlaying() const { return m_device != 0 && SDL_GetQueuedAudioSize(m_device) > 0; }

}  // namespace dialogs
