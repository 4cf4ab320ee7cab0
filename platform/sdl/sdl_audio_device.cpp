/*
 * Plays sound by letting SDL's audio thread pull blocks of 16-bit samples from a callback given at
 * opening. SDL reaches the object through two plain C functions, one filling blocks and one
 * watching for a removed device. The mutex serialises opening, closing and reading the format,
 * while the device id and the lost flag are atomics because the event watch uses them without it.
 */
#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/sdl/sdl_init.h"

namespace platform {

namespace {

constexpr uint32_t kAudioSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

void SDLCALL AudioCallback(void* userdata, Uint8* stream, int length) {
    static_cast<CSdlAudioDevice*>(userdata)->FillStream(stream, length);
}

// Sees every event as it is queued, on the queuing thread, so a removed
// device is noticed even when nobody drains the event queue.
int SDLCALL WatchEvents(void* userdata, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture) {
        static_cast<CSdlAudioDevice*>(userdata)->NoticeRemoval(event->adevice.which);
    }
    return 1;
}

}  // namespace

CSdlAudioDevice::~CSdlAudioDevice() { Close(); }

bool CSdlAudioDevice::Open(const AudioFormat& wanted, AudioPullCallback pull, AudioLostHandler onLost) {
    // Before the lock, because Close takes the same mutex, which is not recursive.
    Close();
    std::lock_guard lock(m_mutex);
    if (!sdl::AcquireSubsystems(kAudioSubsystems)) return false;

    SDL_AudioSpec want{};
    want.freq = wanted.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(wanted.channels);
    want.samples = static_cast<Uint16>(wanted.bufferFrames);
    want.callback = AudioCallback;
    want.userdata = this;
    m_pull = std::move(pull);
    m_onLost = std::move(onLost);
    m_format = wanted;
    m_lost = false;

    SDL_AudioSpec have{};
    // The last 0 allows SDL no deviation from the wanted format. The device opens paused, so no
    // block is pulled until the unpause below, after the id is stored.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        m_pull = nullptr;
        m_onLost = nullptr;
        sdl::ReleaseSubsystems(kAudioSubsystems);
        return false;
    }
    m_format.bufferFrames = have.samples;
    m_deviceId = id;
    SDL_AddEventWatch(WatchEvents, this);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void CSdlAudioDevice::Close() {
    std::lock_guard lock(m_mutex);
    // Swapping in 0 makes a second Close do nothing, so the subsystems are released once per
    // successful Open.
    const uint32_t id = m_deviceId.exchange(0);
    if (id == 0) return;
    SDL_DelEventWatch(WatchEvents, this);
    SDL_CloseAudioDevice(id);  // waits for a running callback
    m_pull = nullptr;
    m_onLost = nullptr;
    m_lost = false;
    sdl::ReleaseSubsystems(kAudioSubsystems);
}

bool CSdlAudioDevice::IsOpen() const { return m_deviceId.load() != 0; }

bool CSdlAudioDevice::IsLost() const {
    const uint32_t id = m_deviceId.load();
    if (id == 0) return false;
    return m_lost.load() || SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED;
}

AudioFormat CSdlAudioDevice::Format() const {
    std::lock_guard lock(m_mutex);
    return m_format;
}

void CSdlAudioDevice::FillStream(uint8_t* stream, int length) {
    // The format and callback are fixed while the device is open, and SDL
    // runs no callback outside Open..Close.
    const int frameBytes = static_cast<int>(sizeof(int16_t)) * m_format.channels;
    if (!m_pull || frameBytes <= 0) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    // length counts bytes while the callback counts frames: with two channels a frame is 4 bytes,
    // so 4096 bytes ask for 1024 frames.
    m_pull(reinterpret_cast<int16_t*>(stream), length / frameBytes);
}

void CSdlAudioDevice::NoticeRemoval(uint32_t deviceId) {
    // The exchange lets only the first notice through, so the handler runs at most once per
    // opening; ids of other devices are ignored.
    if (deviceId != m_deviceId.load() || m_lost.exchange(true)) return;
    if (m_onLost) m_onLost();
}

}  // namespace platform
