// CSamplePlayer: every sound the program makes is a recorded sample held in
// one of 30 slots and played on demand by our own software mixer.
//
// Manual
// - There is one player, g_samplePlayer, alive for the whole process.
// - Create(device) once, before any load: opens the audio device (44100 Hz
//   stereo, 256-frame blocks). No device → the player is disabled, silently,
//   and Create returns false; the caller tells the user.
// - Slots 0..15 belong to the running machine's driver, 16..25 to the cabinet
//   (the kSlot… constants), 26 to the splash screen, 27..29 are unused. Slot
//   numbers are not checked.
// - LoadResourceSample(slot, id): a WAVE resource, 8-bit unsigned mono, kept
//   at 22050 Hz or halved to 11025 Hz by taking every other byte, as
//   `sampleRate22k` says at load time. LoadFileSample(slot, path): a wave
//   file taken as 8-bit stereo at 22050 Hz (the ambient background). A
//   missing file leaves the slot unused, with no message; so does a file
//   longer than kMaxSampleBufferBytes, which is not read at all.
// - Play(slot, loop, restart): a sound already playing is restarted from its
//   beginning only when `restart` is set, keeping its looping mode; a sound
//   not playing starts (looped or once) at its current position with the
//   slot's stored level and frequency. Stop rewinds; StopAll does not, so the
//   next Play resumes where StopAll left each sound.
// - SetVolume(slot, 0..255): level × 39.2 − 10000 hundredths of a decibel
//   (255 → −0.04 dB, 0 → silence), applied to a playing sound at once, else
//   at the next Play.
// - So that nothing clicks, the mixer glides where the waveform would jump:
//   a volume change of a playing sound, the start of a looped sound and
//   every stop (Stop, StopAll) take kRampFrames (5 ms) to reach their level.
//   For the program they happen at once: IsPlaying answers false right
//   after a stop, and a stopped sound's fading tail is the mixer's own. A
//   sound played once starts at its full level, and a restart rewinds at
//   once. The sum of the voices goes through a limiter (kLimiterCeiling)
//   instead of being clipped at full scale. SetFrequency(slot, Hz): playback rate, 0 = the slot's
//   own rate; the voice is resampled.
// - While the global setting `soundOn` is 0, Play, Stop, SetVolume and
//   SetFrequency do nothing; StopAll and IsPlaying still work.
// - SetMuted(true) silences the output while the voices play on unheard
//   (fast-forward); SetMuted(false) lets them be heard again.
// - Any failure to build a sample buffer disables the player for good: every
//   operation except ReleaseAll and StopAll then does nothing and IsPlaying
//   answers false.
// - A lost audio device is noticed at the next status read (Play, Stop,
//   StopAll, SetVolume, SetFrequency): the device is reopened and every
//   loaded slot reloaded from its source.
//
// Threads: loads run on the interface thread; Play, Stop, StopAll, SetVolume,
// SetFrequency and IsPlaying may be called from any thread. The mixer runs on
// the audio device's thread and shares only a short lock with the callers;
// Play allocates nothing.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_device.h"

namespace sound {

constexpr int kSampleSlotCount = 30;
// The largest sample buffer the player makes (256 MB less one byte).
constexpr size_t kMaxSampleBufferBytes = 0x0FFFFFFF;

// The cabinet's own sounds, loaded by the main frame.
constexpr int kSlotCoinCounter = 16;
constexpr int kSlotCoinDrop = 17;
constexpr int kSlotCoilNoise = 18;
constexpr int kSlotSupplyNoise = 19;
constexpr int kSlotButtonDown = 20;
constexpr int kSlotButtonUp = 21;
constexpr int kSlotCapture = 22;
constexpr int kSlotPowerOn = 23;
constexpr int kSlotPowerOff = 24;
constexpr int kSlotAmbient = 25;
// The splash screen's sound, played before any machine exists.
constexpr int kSlotSplash = 26;

// Their WAVE resource ids.
constexpr int kWaveCoinCounter = 145;
constexpr int kWaveCoinDrop = 245;
constexpr int kWaveCoilNoise = 233;
constexpr int kWaveSupplyNoise = 234;
constexpr int kWaveButtonDown = 247;
constexpr int kWaveButtonUp = 248;
constexpr int kWaveCapture = 249;
constexpr int kWavePowerOn = 265;
constexpr int kWavePowerOff = 266;

// The mixer's output format.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixBlockFrames = 256;
// Changes of level glide over 5 ms instead of jumping, which would click.
constexpr int kRampFrames = kMixRate / 200;
// The limiter keeps the sum of all voices at or below this output level; it
// takes the gain down at once and gives it back with a 50 ms time constant.
constexpr float kLimiterCeiling = 31000.0f;

// Level 0..255 → hundredths of a decibel: trunc(level × 39.2) − 10000.
int VolumeHundredthsDb(int level);
// The linear gain of a level (0 for level 0, which is silence).
float VolumeGain(int level);

// Finds a WAVE resource image by id; an empty span when there is none.
using WaveResourceLookup = std::function<std::span<const uint8_t>(int id)>;

class CSamplePlayer {
public:
    // One slot's bookkeeping, as the program sees it.
    struct SlotInfo {
        int resourceId = 0;
        std::string fileName;
        int volume = 255;
        bool inUse = false;
        uint32_t frequency = 0;
        bool hasBuffer = false;
        int bufferBytes = 0;     // size of the sample buffer
        int bufferRate = 0;      // the rate the buffer was made for
        int bufferChannels = 0;
    };

    CSamplePlayer();
    ~CSamplePlayer();
    CSamplePlayer(const CSamplePlayer&) = delete;
    CSamplePlayer& operator=(const CSamplePlayer&) = delete;

    // Takes the device and opens it. False (and disabled) when it cannot be
    // opened or when no device is given.
    bool Create(std::unique_ptr<platform::CAudioDevice> device);
    // Frees every buffer, closes and drops the device, empties every slot
    // (volume and frequency are kept).
    void ReleaseAll();

    void LoadResourceSample(int slot, int resourceId);
    // A WAVE resource played as it was recorded: 8-bit mono or stereo at
    // the rate its header gives, whatever `sampleRate22k` says.
    void LoadRecordedResource(int slot, int resourceId);
    void LoadFileSample(int slot, const std::string& path);
    // Builds the slot's buffer from its source; true for a slot not in use.
    bool LoadSlot(int slot);

    void Play(int slot, bool loop, bool restart);
    void Stop(int slot);
    void StopAll();
    void SetVolume(int slot, int level);
    void SetMuted(bool muted) { m_muted = muted; }
    bool Muted() const { return m_muted.load(); }
    void SetFrequency(int slot, uint32_t hertz);
    bool IsPlaying(int slot) const;

    // What one slot's sound is doing, to put it back so later (a rewound
    // machine's sounds go on as they were at the moment it went back to).
    struct VoiceState {
        uint8_t playing = 0;
        uint8_t looping = 0;
        uint8_t volume = 255;
        uint8_t reserved = 0;
        uint32_t frequency = 0;
        uint64_t position = 0;  // frames, 32.32 fixed point
    };
    VoiceState SaveVoice(int slot) const;
    // Stops the slot's sound and, when the state was playing, plays it on
    // from the state's position with its level and frequency, fading in as a
    // resumed loop does. Does nothing while sound is off.
    void RestoreVoice(int slot, const VoiceState& state);

    bool IsDisabled() const { return m_disabled.load(); }
    SlotInfo Slot(int slot) const;
    // The device in use, for whoever must pump or inspect it (tests); null
    // before Create and after ReleaseAll.
    platform::CAudioDevice* Device() const { return m_device.get(); }

    // Where WAVE resources come from (the program's own by default).
    void SetWaveResourceLookup(WaveResourceLookup lookup);

private:
    // A gain that glides to its target over kRampFrames output frames.
    struct GainRamp {
        float now = 1.0f;
        float target = 1.0f;
        float perFrame = 0.0f;
        // Sets the target, reached kRampFrames frames from now.
        void GlideTo(float value);
        void JumpTo(float value) { now = target = value; perFrame = 0.0f; }
        bool Settled() const { return perFrame == 0.0f; }
        void Advance() {
            now += perFrame;
            if ((perFrame > 0.0f && now >= target) || (perFrame < 0.0f && now <= target)) JumpTo(target);
        }
    };
    // The sample bytes of a slot in the mixer's hands.
    struct SampleBuffer {
        std::vector<uint8_t> bytes;
        int rate = 0;
        int channels = 1;
        int64_t frames = 0;
    };
    // One voice of the mixer per slot; guarded by m_mixLock.
    struct Voice {
        std::unique_ptr<SampleBuffer> buffer;
        bool playing = false;
        bool looping = false;
        uint64_t position = 0;   // frames, 32.32 fixed point
        uint64_t step = 0;       // frames per output frame, 32.32 fixed point
        GainRamp gain;
        // The last moments of a stopped sound, fading out from where it
        // stopped while the voice itself is already stopped (and rewound).
        bool tailPlaying = false;
        bool tailLooping = false;
        uint64_t tailPosition = 0;
        GainRamp tailGain;
    };
    struct SlotRecord {
        int resourceId = 0;
        bool asRecorded = false;  // the resource in its own format
        std::string fileName;
        int volume = 255;
        bool inUse = false;
        uint32_t frequency = 0;
    };

    void LoadResource(int slot, int resourceId, bool asRecorded);
    std::unique_ptr<SampleBuffer> BuildResourceBuffer(int resourceId, bool asRecorded, bool& failed) const;
    std::unique_ptr<SampleBuffer> BuildFileBuffer(const std::string& fileName, bool& failed) const;
    void InstallBuffer(int slot, std::unique_ptr<SampleBuffer> buffer);
    void ReleaseBuffer(int slot);
    void Disable();

    bool HasBuffer(int slot) const;
    // A status read: a lost device is reopened and every slot reloaded.
    void RecoverIfLost();
    bool DeviceLost() const;
    void RestoreAll();
    bool OpenDevice();

    uint64_t StepFor(const Voice& voice, uint32_t hertz) const;
    // Stops a voice at once for the program, handing its sound to the tail.
    static void FadeOut(Voice& voice);
    void Mix(int16_t* out, int frameCount);
    // Brings the mixed frames under full scale without clipping them.
    void Limit(float* acc, int frameCount);

    std::atomic<bool> m_disabled{false};
    std::atomic<bool> m_deviceLost{false};
    std::unique_ptr<platform::CAudioDevice> m_device;
    // The same device for the status reads of the playing threads, which do
    // not take the load lock. ReleaseAll must not run while others play.
    std::atomic<platform::CAudioDevice*> m_liveDevice{nullptr};
    int m_outputRate = kMixRate;         // guarded by m_mixLock
    int m_outputChannels = kMixChannels; // guarded by m_mixLock
    float m_limiterGain = 1.0f;          // guarded by m_mixLock
    std::optional<std::chrono::steady_clock::time_point> m_lastReopen;

    // Serialises loads, Create, ReleaseAll and recovery (the slow paths).
    mutable std::recursive_mutex m_loadLock;
    // Short lock shared with the mixer: slot records and voices.
    mutable std::mutex m_mixLock;
    std::atomic<bool> m_muted{false};
    std::array<SlotRecord, kSampleSlotCount> m_slots;
    std::array<Voice, kSampleSlotCount> m_voices;
    WaveResourceLookup m_lookup;
};

// The one player of the program.
extern CSamplePlayer g_samplePlayer;

}  // namespace sound
