// Audio output device: where the sample player's mixer sends its sound.
//
// A device is opened with the output format the mixer wants and a pull
// callback. While open, the device calls the callback from its own thread
// (or, for the headless device, from whoever calls Pull) whenever it needs
// the next block of frames; the callback must fill every frame it is given
// and must not block for long. Frames are interleaved signed 16-bit samples,
// `channels` per frame.
//
// A device can be lost while open (the sound hardware was unplugged or taken
// by the system). Loss is reported two ways: IsLost() answers true from then
// on, and the `onLost` handler given to Open is called once, from whatever
// thread noticed it (keep it short: set a flag). The owner then closes the
// device and opens it again, which picks the current default device.
//
// Open, Close and IsLost may be called from any thread, but Open and Close
// never from inside the pull callback. Close waits until a running callback
// has returned, so no callback runs after Close.
//
// Implementations: CHeadlessAudioDevice here (tests pull frames from it by
// hand), CSilentAudioDevice (pulls in real time and throws the sound away,
// for the headless runner) and the SDL2 device in platform/sdl/.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

struct AudioFormat {
    int sampleRate = 44100;   // frames per second
    int channels = 2;         // interleaved
    int bufferFrames = 256;   // frames per callback block (the latency unit)
};

// Fills `frameCount` frames of `format.channels` interleaved samples.
using AudioPullCallback = std::function<void(int16_t* frames, int frameCount)>;
using AudioLostHandler = std::function<void()>;

class CAudioDevice {
public:
    virtual ~CAudioDevice() = default;
    // Opens the default output device. False when there is none; then the
    // device stays closed.
    virtual bool Open(const AudioFormat& wanted, AudioPullCallback pull,
                      AudioLostHandler onLost = nullptr) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // True once an open device has gone away; false when closed.
    virtual bool IsLost() const = 0;
    // The format in use while open (the callback is always given this one).
    virtual AudioFormat Format() const = 0;
};

// A device without hardware. Open succeeds unless told to fail; the sound is
// produced only when Pull is called, so tests read exactly what the mixer
// made. Loss can be simulated.
class CHeadlessAudioDevice : public CAudioDevice {
public:
    bool Open(const AudioFormat& wanted, AudioPullCallback pull,
              AudioLostHandler onLost = nullptr) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsLost() const override;
    AudioFormat Format() const override;

    // Runs the callback for `frameCount` frames into `out` (frameCount ×
    // channels samples). When closed or lost, fills silence and returns false.
    bool Pull(int16_t* out, int frameCount);

    // Next Open calls fail while set (no sound hardware).
    void SetFailOpen(bool fail);
    // The device goes away: IsLost turns true, the lost handler runs.
    void SimulateLoss();
    // How many times Open succeeded.
    int OpenCount() const;

private:
    mutable std::mutex m_mutex;     // guards everything below except the callback run
    std::mutex m_pullMutex;         // held while the callback runs; Close waits on it
    AudioFormat m_format;
    AudioPullCallback m_pull;
    AudioLostHandler m_onLost;
    bool m_open = false;
    bool m_lost = false;
    bool m_failOpen = false;
    int m_openCount = 0;
};

// A headless device that pulls on its own thread at the real rate and
// discards the sound, so that played sounds end on time as they would with
// hardware (for the headless runner).
class CSilentAudioDevice : public CAudioDevice {
public:
    ~CSilentAudioDevice() override;
    bool Open(const AudioFormat& wanted, AudioPullCallback pull,
              AudioLostHandler onLost = nullptr) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsLost() const override;
    AudioFormat Format() const override;

private:
    void Clock();

    CHeadlessAudioDevice m_inner;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

}  // namespace platform
