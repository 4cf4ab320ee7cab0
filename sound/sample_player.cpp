/*
 * Turns recorded samples into sound: loads copy 8-bit data from a resource or file into a slot's
 * buffer, the control calls change the slot's voice, and Mix, called back by the audio device,
 * adds the voices up, limits the sum and writes 16-bit output. Slot records and voices are shared
 * under m_mixLock, while loading and device recovery are serialised by m_loadLock. Where both are
 * needed, m_loadLock is taken first. m_mixLock is not recursive, so it must be free whenever a
 * helper that takes it, or RecoverIfLost, is called.
 */
#include "sound/sample_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/app_settings.h"
#include "core/file_access.h"
#include "core/program_dir.h"
#include "platform/alert.h"
#include "resources/resources.h"

namespace sound {

// Statics in one source are initialised in order, so this object is constructed before kGains
// below. Its constructor must therefore not read a gain.
CSamplePlayer g_samplePlayer;

namespace {

constexpr int kDefaultVolume = 255;
constexpr int kRate22k = 22050;
constexpr int kRate11k = 11025;
// The range of playback rates a voice accepts.
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 200000;
constexpr size_t kMaxBufferBytes = kMaxSampleBufferBytes;
// How often a lost device is tried again when reopening fails.
constexpr auto kReopenInterval = std::chrono::milliseconds(500);

// One gain per level, computed once so Play does no arithmetic beyond a load.
struct GainTable {
    // Level 0 is set to exactly 0 because the formula would give -100 dB, a gain of 0.00001, which
    // is not silence. Level 255 gives -0.04 dB, a gain of about 0.995.
    std::array<float, 256> gain{};
    GainTable() {
        for (int level = 0; level < 256; ++level) {
            gain[level] = level == 0 ? 0.0f
                                     : static_cast<float>(std::pow(10.0, VolumeHundredthsDb(level) / 2000.0));
        }
    }
};
const GainTable kGains;

int ClampLevel(int level) { return std::clamp(level, 0, 255); }

bool SoundOn() { return core::g_appSettings.soundOn.load() != 0; }

// The bytes of the first "data" chunk: found by scanning from the first byte
// for the tag, its length cut to what the image really holds. Empty (and
// `found` false) when there is no tag with a whole length field after it.
std::span<const uint8_t> FindDataChunk(std::span<const uint8_t> image, bool& found) {
    // The tag is matched at any byte offset rather than by walking from chunk to chunk, and the
    // first match wins. The result is a view into `image`, so the image must outlive it. A chunk
    // that claims 1000 bytes when 600 remain yields 600.
    found = false;
    for (size_t i = 0; i + 8 <= image.size(); ++i) {
        if (std::memcmp(image.data() + i, "data", 4) != 0) continue;
        const uint8_t* p = image.data() + i + 4;
        const size_t length = static_cast<size_t>(p[0]) | (static_cast<size_t>(p[1]) << 8) |
                              (static_cast<size_t>(p[2]) << 16) | (static_cast<size_t>(p[3]) << 24);
        const size_t available = image.size() - (i + 8);
        found = true;
        return image.subspan(i + 8, std::min(length, available));
    }
    return {};
}

// The channel count and rate of a WAVE image's format chunk; false when it
// has none or is not 8-bit mono or stereo PCM.
bool FindFormat(std::span<const uint8_t> image, int& channels, int& rate) {
    // Starts after the 12 bytes of the RIFF header. The 24 bytes required are the chunk's tag and
    // length (8) plus the 16 bytes of format fields read below, so none of these reads passes the
    // end of the image.
    for (size_t i = 12; i + 24 <= image.size(); ++i) {
        if (std::memcmp(image.data() + i, "fmt ", 4) != 0) continue;
        const uint8_t* f = image.data() + i + 8;
        const int format = f[0] | (f[1] << 8);
        channels = f[2] | (f[3] << 8);
        rate = static_cast<int>(f[4] | (f[5] << 8) | (f[6] << 16) | (static_cast<uint32_t>(f[7]) << 24));
        const int bits = f[14] | (f[15] << 8);
        // Only the first format chunk is judged: if it is unsuitable the answer is false, without
        // looking for another. The positive rate and the channel count of 1 or 2 are what the
        // divisions and the mixer later depend on.
        return format == 1 && bits == 8 && (channels == 1 || channels == 2) && rate > 0;
    }
    return false;
}

// A sample buffer of `bytes` bytes, as the sound hardware would make one: it
// must hold at least one whole frame and not exceed the largest buffer.
template <typename Buffer>
std::unique_ptr<Buffer> CreateBuffer(size_t bytes, int rate, int channels) {
    // Requiring one whole frame gives every buffer at least one frame, so the mixer's end position
    // is not zero when a loop takes a remainder by it. Callers treat null as a refusal and report
    // `failed`, whether the size or the memory was the cause.
    if (bytes < static_cast<size_t>(channels) || bytes > kMaxBufferBytes) return nullptr;
    try {
        auto buffer = std::make_unique<Buffer>();
        buffer->bytes.resize(bytes);
        buffer->rate = rate;
        buffer->channels = channels;
        // Rounds down: 5 bytes of stereo make 2 frames, and the odd last byte is not played.
        buffer->frames = static_cast<int64_t>(bytes / channels);
        return buffer;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// Multiplies before dividing so that the integer arithmetic keeps the fraction until the end:
// level 128 gives 50176 / 10 = 5017, less 10000 = -4983, or -49.83 dB.
int VolumeHundredthsDb(int level) { return ClampLevel(level) * 392 / 10 - 10000; }

float VolumeGain(int level) { return kGains.gain[ClampLevel(level)]; }

CSamplePlayer::CSamplePlayer() : m_lookup(resources::FindWaveResource) {}

CSamplePlayer::~CSamplePlayer() { ReleaseAll(); }

void CSamplePlayer::SetWaveResourceLookup(WaveResourceLookup lookup) {
    // BuildResourceBuffer calls the lookup while LoadSlot holds this lock, so the function cannot
    // be replaced in the middle of a load.
    std::lock_guard load(m_loadLock);
    m_lookup = std::move(lookup);
}

// ---- device ----

bool CSamplePlayer::Create(std::unique_ptr<platform::CAudioDevice> device) {
    std::lock_guard load(m_loadLock);
    m_device = std::move(device);
    m_liveDevice = m_device.get();
    if (!m_device || !OpenDevice()) {
        // Disabling comes before the release, and ReleaseAll does not undo it, so later loads and
        // plays return at their first test. ReleaseAll takes m_loadLock again, which works because
        // that mutex is recursive.
        Disable();
        ReleaseAll();
        return false;
    }
    return true;
}

bool CSamplePlayer::OpenDevice() {
    platform::AudioFormat wanted;
    wanted.sampleRate = kMixRate;
    wanted.channels = kMixChannels;
    wanted.bufferFrames = kMixBlockFrames;
    // Both callbacks capture this object, so the device has to be closed before the player goes
    // away; the destructor does so through ReleaseAll. The loss callback only sets a flag, leaving
    // the reopening to a later control call on another thread.
    const bool opened = m_device->Open(
        wanted, [this](int16_t* out, int frameCount) { Mix(out, frameCount); },
        [this] { m_deviceLost = true; });
    if (!opened) return false;
    const platform::AudioFormat format = m_device->Format();
    std::lock_guard mix(m_mixLock);
    // The device may have granted another format than the one asked for. StepFor divides by this
    // rate and Mix lays out its frames by the channel count, so a value that is not positive falls
    // back to the requested one.
    m_outputRate = format.sampleRate > 0 ? format.sampleRate : kMixRate;
    m_outputChannels = format.channels > 0 ? format.channels : kMixChannels;
    return true;
}

void CSamplePlayer::ReleaseAll() {
    std::lock_guard load(m_loadLock);
    // Closing first: no mixer callback runs after this.
    if (m_device) m_device->Close();
    // Collects the buffers so that their memory is freed when the function ends, after m_mixLock
    // has been given up.
    std::array<std::unique_ptr<SampleBuffer>, kSampleSlotCount> released;
    {
        std::lock_guard mix(m_mixLock);
        for (int i = 0; i < kSampleSlotCount; ++i) {
            released[i] = std::move(m_voices[i].buffer);
            m_voices[i] = Voice{};
            SlotRecord& slot = m_slots[i];
            slot.resourceId = 0;
            slot.fileName.clear();
            slot.inUse = false;
        }
    }
    // Cleared before the device is destroyed, so that a later DeviceLost finds null instead of a
    // dangling pointer.
    m_liveDevice = nullptr;
    m_device.reset();
    m_deviceLost = false;
}

void CSamplePlayer::Disable() { m_disabled = true; }

bool CSamplePlayer::DeviceLost() const {
    // The flag covers a loss reported by callback and a reopening that failed; asking the device
    // covers a loss that it has not reported yet. The atomic pointer lets this run without waiting
    // for a load.
    if (m_deviceLost.load()) return true;
    platform::CAudioDevice* device = m_liveDevice.load();
    return device && device->IsLost();
}

void CSamplePlayer::RecoverIfLost() {
    // Must be called without m_mixLock, since the reload takes it for each slot. It can also empty
    // a slot or replace its buffer, so callers look at the voice again afterwards.
    if (m_disabled.load() || !DeviceLost()) return;
    RestoreAll();
}

void CSamplePlayer::RestoreAll() {
    std::lock_guard load(m_loadLock);
    if (!m_device || m_disabled.load()) return;
    // Another thread may have restored the device while this one waited.
    if (!m_deviceLost.load() && !m_device->IsLost()) return;
    const auto now = std::chrono::steady_clock::now();
    // Control calls can come many times a second, and each would otherwise try to open a missing
    // device. An attempt 200 ms after a failed one returns here; one 500 ms after it goes ahead.
    if (m_lastReopen && now - *m_lastReopen < kReopenInterval) return;
    m_lastReopen = now;

    // Set even when only the device reported the loss, so that the state survives Close and a
    // failed OpenDevice and a later call tries again.
    m_deviceLost = true;
    m_device->Close();
    if (!OpenDevice()) return;  // still lost; tried again at a later status read
    m_deviceLost = false;
    // A successful reopening forgets the time of the attempt, so the next loss is handled at once.
    m_lastReopen.reset();
    // Reloading installs fresh, stopped voices at position 0. Sounds that were playing stay silent
    // until they are played again, but the levels and frequencies in the slot records remain.
    for (int slot = 0; slot < kSampleSlotCount; ++slot) LoadSlot(slot);
}

// ---- loading ----

void CSamplePlayer::ReleaseBuffer(int slot) {
    std::unique_ptr<SampleBuffer> old;
    {
        std::lock_guard mix(m_mixLock);
        old = std::move(m_voices[slot].buffer);
        // Resetting the whole voice also ends its fading tail, which reads the same buffer and
        // would otherwise be left with none.
        m_voices[slot] = Voice{};
    }
}

void CSamplePlayer::InstallBuffer(int slot, std::unique_ptr<SampleBuffer> buffer) {
    std::unique_ptr<SampleBuffer> old;
    {
        std::lock_guard mix(m_mixLock);
        old = std::move(m_voices[slot].buffer);
        // The position and tail belong to the old buffer and could lie past the end of a shorter
        // new one, so they are reset in the same locked step that swaps the buffer.
        m_voices[slot] = Voice{};
        m_voices[slot].buffer = std::move(buffer);
    }
    // `old` is freed here, outside the mixer's lock.
}

void CSamplePlayer::LoadResourceSample(int slot, int resourceId) { LoadResource(slot, resourceId, false); }

void CSamplePlayer::LoadRecordedResource(int slot, int resourceId) { LoadResource(slot, resourceId, true); }

void CSamplePlayer::LoadResource(int slot, int resourceId, bool asRecorded) {
    if (m_disabled.load()) return;
    std::lock_guard load(m_loadLock);
    {
        std::lock_guard mix(m_mixLock);
        SlotRecord& record = m_slots[slot];
        record.resourceId = resourceId;
        record.asRecorded = asRecorded;
        record.fileName.clear();
        record.volume = kDefaultVolume;
        record.inUse = true;
        // Zero means the buffer's own rate, so a pitch set for the slot's previous sound does not
        // carry over to this one.
        record.frequency = 0;
    }
    // The old sound is dropped before the new one is built. Until LoadSlot finishes, the slot has
    // no buffer and Play ignores it, so the old sample cannot play under the new record.
    ReleaseBuffer(slot);
    LoadSlot(slot);
}

void CSamplePlayer::LoadFileSample(int slot, const std::string& path) {
    if (m_disabled.load()) return;
    std::lock_guard load(m_loadLock);
    {
        std::lock_guard mix(m_mixLock);
        SlotRecord& record = m_slots[slot];
        record.resourceId = 0;
        record.asRecorded = false;
        record.fileName = path.substr(0, core::kPathSize - 1);
        record.volume = kDefaultVolume;
        record.inUse = true;
    }
    ReleaseBuffer(slot);
    LoadSlot(slot);
}

bool CSamplePlayer::LoadSlot(int slot) {
    if (m_disabled.load()) return false;
    std::lock_guard load(m_loadLock);
    SlotRecord source;
    {
        std::lock_guard mix(m_mixLock);
        // Works from a copy, so that reading and converting the sample happens without m_mixLock
        // and does not hold up the audio callback.
        source = m_slots[slot];
    }
    if (!source.inUse) return true;

    bool failed = false;
    // Resource id 0 marks a file source. If LoadResource is given id 0, the file name it has just
    // cleared leads to BuildFileBuffer's empty-name case, and the slot becomes unused.
    std::unique_ptr<SampleBuffer> buffer =
        source.resourceId != 0 ? BuildResourceBuffer(source.resourceId, source.asRecorded, failed)
                               : BuildFileBuffer(source.fileName, failed);
    if (failed) {
        // The sound hardware refused a buffer: all sound stops working.
        Disable();
        if (source.resourceId == 0) {
            std::lock_guard mix(m_mixLock);
            m_slots[slot].inUse = false;
        }
        return false;
    }
    if (!buffer) {
        // Nothing to play from this source (no file, no resource, no data).
        ReleaseBuffer(slot);
        // Taken only now because ReleaseBuffer locks the same mutex itself.
        std::lock_guard mix(m_mixLock);
        m_slots[slot].inUse = false;
        return false;
    }
    InstallBuffer(slot, std::move(buffer));
    return true;
}

std::unique_ptr<CSamplePlayer::SampleBuffer> CSamplePlayer::BuildResourceBuffer(int resourceId, bool asRecorded,
                                                                               bool& failed) const {
    // Null with `failed` clear means that there is nothing to play and costs only this slot. Null
    // with `failed` set means that the buffer was refused, and LoadSlot then disables the whole
    // player.
    failed = false;
    const std::span<const uint8_t> image = m_lookup ? m_lookup(resourceId) : std::span<const uint8_t>{};
    bool found = false;
    const std::span<const uint8_t> data = FindDataChunk(image, found);
    if (!found) return nullptr;
    if (asRecorded) {
        int channels = 0, rate = 0;
        if (!FindFormat(image, channels, rate)) return nullptr;
        // Cuts the data to whole frames: 9 bytes of stereo become 8.
        auto buffer = CreateBuffer<SampleBuffer>(data.size() - data.size() % channels, rate, channels);
        if (!buffer) {
            failed = true;
            return nullptr;
        }
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(buffer->bytes.size()),
                  buffer->bytes.begin());
        return buffer;
    }

    const bool full = core::g_appSettings.sampleRate22k.load() != 0;
    // At 11025 Hz every other recorded byte is taken, with no filtering.
    const size_t size = full ? data.size() : (data.size() & ~size_t{1}) / 2;
    auto buffer = CreateBuffer<SampleBuffer>(size, full ? kRate22k : kRate11k, 1);
    if (!buffer) {
        failed = true;
        return nullptr;
    }
    for (size_t i = 0; i < size; ++i) buffer->bytes[i] = full ? data[i] : data[2 * i];
    return buffer;
}

std::unique_ptr<CSamplePlayer::SampleBuffer> CSamplePlayer::BuildFileBuffer(const std::string& fileName,
                                                                           bool& failed) const {
    failed = false;
    if (fileName.empty()) return nullptr;
    // Only a regular file: a FIFO or a device would block the read for ever.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(core::OpenRegularFile(core::ResolvePath(fileName)),
                                                         &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const long size = std::ftell(file.get());
    // The file holds the sample and its headers, so one longer than the
    // largest buffer cannot give a sample that fits: it is left unread, like
    // a missing file, rather than read whole only to be refused.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxBufferBytes) return nullptr;
    std::vector<uint8_t> whole;
    try {
        whole.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        platform::ShowWarning("Out of memory");
        std::exit(EXIT_FAILURE);
    }
    std::rewind(file.get());
    // Shrinks the image to what was really read, so a short read does not leave zero bytes to be
    // searched or played as sound.
    whole.resize(std::fread(whole.data(), 1, whole.size(), file.get()));

    bool found = false;
    const std::span<const uint8_t> data = FindDataChunk(whole, found);
    if (!found) return nullptr;
    // The format is fixed here rather than taken from the file's header, so a file recorded in
    // another format plays at the wrong pitch or speed.
    auto buffer = CreateBuffer<SampleBuffer>(data.size(), kRate22k, 2);
    if (!buffer) {
        failed = true;
        return nullptr;
    }
    std::copy(data.begin(), data.end(), buffer->bytes.begin());
    return buffer;
}

// ---- playback control ----

uint64_t CSamplePlayer::StepFor(const Voice& voice, uint32_t hertz) const {
    // Gives source frames per output frame in 32.32 fixed point: a 22050 Hz buffer on a 44100 Hz
    // device gives 0x80000000, half a frame. Only an explicit frequency is clamped; a buffer's own
    // rate is used as it is. The voice must have a buffer.
    const uint64_t rate = hertz == 0 ? static_cast<uint64_t>(voice.buffer->rate)
                                     : std::clamp(hertz, kMinFrequency, kMaxFrequency);
    return (rate << 32) / static_cast<uint64_t>(m_outputRate);
}

bool CSamplePlayer::HasBuffer(int slot) const {
    std::lock_guard mix(m_mixLock);
    return m_slots[slot].inUse && m_voices[slot].buffer;
}

void CSamplePlayer::Play(int slot, bool loop, bool restart) {
    if (m_disabled.load() || !SoundOn()) return;
    // An empty slot leaves before the device is queried or reopened. The same test is repeated
    // under the lock below because recovery may have emptied the slot in the meantime.
    if (!HasBuffer(slot)) return;
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    Voice& voice = m_voices[slot];
    if (!m_slots[slot].inUse || !voice.buffer) return;
    if (voice.playing) {
        // A playing sound keeps its looping mode; restart only rewinds it.
        if (restart) voice.position = 0;
        return;
    }
    // Not rewound: a sound stopped by StopAll resumes where it stopped. A
    // loop fades in, since it may resume anywhere in its waveform.
    const float gain = kGains.gain[m_slots[slot].volume];
    if (loop) {
        voice.gain.JumpTo(0.0f);
        voice.gain.GlideTo(gain);
    } else {
        // A sound played once keeps its recorded attack. If an earlier stop is still fading, its
        // tail goes on beside the new sound, since it has its own position and gain.
        voice.gain.JumpTo(gain);
    }
    voice.step = StepFor(voice, m_slots[slot].frequency);
    voice.looping = loop;
    voice.playing = true;
}

void CSamplePlayer::Stop(int slot) {
    if (m_disabled.load() || !SoundOn()) return;
    if (!HasBuffer(slot)) return;
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    Voice& voice = m_voices[slot];
    if (voice.playing) {
        // The tail copies the current position, so the fade must be started before the voice is
        // rewound.
        FadeOut(voice);
        voice.position = 0;
    }
}

void CSamplePlayer::FadeOut(Voice& voice) {
    voice.playing = false;
    voice.tailPlaying = true;
    voice.tailLooping = voice.looping;
    voice.tailPosition = voice.position;
    // Copies the gain as it stands, even halfway through a glide, so the fade begins at the level
    // being heard. The tail still uses the voice's buffer and step.
    voice.tailGain = voice.gain;
    voice.tailGain.GlideTo(0.0f);
}

void CSamplePlayer::StopAll() {
    // Does not test `soundOn`, so running voices can still be silenced after the setting has been
    // cleared, when Stop would do nothing.
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    for (int slot = 0; slot < kSampleSlotCount; ++slot) {
        Voice& voice = m_voices[slot];
        if (m_slots[slot].inUse && voice.buffer && voice.playing) FadeOut(voice);
    }
}

void CSamplePlayer::SetVolume(int slot, int level) {
    if (m_disabled.load() || !SoundOn()) return;
    {
        std::lock_guard mix(m_mixLock);
        if (!m_slots[slot].inUse) return;
        // Stored before recovery and even when nothing is playing; the next Play reads it from
        // here. The lock is then given up, because RecoverIfLost may need it to reload slots.
        m_slots[slot].volume = ClampLevel(level);
    }
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    Voice& voice = m_voices[slot];
    if (voice.buffer && voice.playing) voice.gain.GlideTo(kGains.gain[m_slots[slot].volume]);
}

void CSamplePlayer::SetFrequency(int slot, uint32_t hertz) {
    if (m_disabled.load() || !SoundOn()) return;
    {
        std::lock_guard mix(m_mixLock);
        if (!m_slots[slot].inUse) return;
        m_slots[slot].frequency = hertz;
    }
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    Voice& voice = m_voices[slot];
    // Only the step changes. The position stays, so the pitch shifts from the current point in the
    // sample.
    if (voice.buffer && voice.playing) voice.step = StepFor(voice, hertz);
}

bool CSamplePlayer::IsPlaying(int slot) const {
    if (m_disabled.load()) return false;
    // A lost device is only reported here, not reopened, so this call does not start a reload.
    if (DeviceLost()) return false;  // a lost device plays nothing
    std::lock_guard mix(m_mixLock);
    return m_slots[slot].inUse && m_voices[slot].buffer && m_voices[slot].playing;
}

CSamplePlayer::VoiceState CSamplePlayer::SaveVoice(int slot) const {
    std::lock_guard mix(m_mixLock);
    const SlotRecord& record = m_slots[slot];
    const Voice& voice = m_voices[slot];
    VoiceState state;
    state.playing = record.inUse && voice.buffer && voice.playing;
    state.looping = voice.looping;
    // Fits a byte because each place that stores a level keeps it within 0 to 255.
    state.volume = static_cast<uint8_t>(record.volume);
    state.frequency = record.frequency;
    state.position = voice.position;
    return state;
}

void CSamplePlayer::RestoreVoice(int slot, const VoiceState& state) {
    if (m_disabled.load() || !SoundOn()) return;
    RecoverIfLost();
    std::lock_guard mix(m_mixLock);
    SlotRecord& record = m_slots[slot];
    Voice& voice = m_voices[slot];
    if (!record.inUse || !voice.buffer) return;
    record.volume = state.volume;
    record.frequency = state.frequency;
    // The sound being replaced fades out as a tail while the restored one fades in, so the two
    // overlap briefly instead of jumping.
    if (voice.playing) FadeOut(voice);
    voice.position = 0;
    if (!state.playing) return;
    const uint64_t end = static_cast<uint64_t>(voice.buffer->frames) << 32;
    // The state may have been saved with a longer buffer in the slot, and the mixer reads at the
    // position without a bounds check. With 1000 frames loaded, a saved position of frame 1500
    // starts from 0.
    voice.position = state.position < end ? state.position : 0;
    voice.gain.JumpTo(0.0f);
    voice.gain.GlideTo(kGains.gain[record.volume]);
    voice.step = StepFor(voice, record.frequency);
    voice.looping = state.looping != 0;
    voice.playing = true;
}

CSamplePlayer::SlotInfo CSamplePlayer::Slot(int slot) const {
    std::lock_guard mix(m_mixLock);
    const SlotRecord& record = m_slots[slot];
    const Voice& voice = m_voices[slot];
    SlotInfo info;
    info.resourceId = record.resourceId;
    info.fileName = record.fileName;
    info.volume = record.volume;
    info.inUse = record.inUse;
    info.frequency = record.frequency;
    info.hasBuffer = voice.buffer != nullptr;
    if (voice.buffer) {
        info.bufferBytes = static_cast<int>(voice.buffer->bytes.size());
        info.bufferRate = voice.buffer->rate;
        info.bufferChannels = voice.buffer->channels;
    }
    return info;
}

// ---- the mixer ----

namespace {

int16_t Clip(float value) {
    const float clipped = std::clamp(value, -32768.0f, 32767.0f);
    // Adding or subtracting a half before the cast rounds to the nearest integer: 100.6 becomes
    // 101 and -100.6 becomes -101. Clamping first keeps the cast within the range of int16_t.
    return static_cast<int16_t>(clipped >= 0 ? clipped + 0.5f : clipped - 0.5f);
}

// Adds `frameCount` output frames of one voice to the stereo accumulator,
// resampling linearly, and moves the voice on; a sound played once stops at
// its end and is rewound, a looped one wraps around. While the gain glides
// it moves on frame by frame.
template <int Channels, bool Gliding, typename Ramp>
void MixVoice(const uint8_t* bytes, int64_t frames, bool& playing, bool looping, uint64_t& position,
              uint64_t step, Ramp& gain, float* acc, int frameCount) {
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    // The factor 256 brings 8-bit samples to 16-bit range: the lowest byte, 0, becomes -128 and
    // then -32768 at full gain.
    float scale = 256.0f * gain.now;
    for (int f = 0; f < frameCount; ++f) {
        // The position must be below `end` on entry, as nothing here checks the index. Each way of
        // setting it keeps to this: new buffers start at 0, restored positions are checked, and
        // the end of this loop wraps or rewinds.
        const int64_t index = static_cast<int64_t>(position >> 32);
        int64_t next = index + 1;
        // The last frame has no successor: a loop blends into its first frame so that the seam is
        // smooth, and a sound played once holds its last value.
        if (next >= frames) next = looping ? 0 : index;
        const float t = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        if constexpr (Gliding) scale = 256.0f * gain.now;
        for (int c = 0; c < Channels; ++c) {
            const float a = static_cast<float>(bytes[index * Channels + c]) - 128.0f;
            const float b = static_cast<float>(bytes[next * Channels + c]) - 128.0f;
            // Halfway between bytes 128 and 192, a is 0, b is 64 and t is 0.5, giving 32, which is
            // 8192 at full gain.
            const float value = (a + (b - a) * t) * scale;
            if (Channels == 1) {
                acc[2 * f] += value;
                acc[2 * f + 1] += value;
            } else {
                acc[2 * f + c] += value;
            }
        }
        if constexpr (Gliding) gain.Advance();
        position += step;
        if (position >= end) {
            if (!looping) {
                playing = false;
                position = 0;
                return;
            }
            // A remainder rather than a subtraction, because one step can pass the end of a very
            // short loop more than once.
            position %= end;
        }
    }
}

template <typename Ramp>
void MixBuffer(const std::vector<uint8_t>& bytes, int channels, int64_t frames, bool& playing, bool looping,
               uint64_t& position, uint64_t step, Ramp& gain, float* acc, int frameCount) {
    // Decided once per call. The caller holds m_mixLock, so no new glide can begin during the
    // block; a glide that ends within it just goes on adding zero.
    const bool gliding = !gain.Settled();
    if (channels == 2) {
        (gliding ? MixVoice<2, true, Ramp> : MixVoice<2, false, Ramp>)(bytes.data(), frames, playing, looping,
                                                                       position, step, gain, acc, frameCount);
    } else {
        (gliding ? MixVoice<1, true, Ramp> : MixVoice<1, false, Ramp>)(bytes.data(), frames, playing, looping,
                                                                       position, step, gain, acc, frameCount);
    }
}

// Frames until a fading tail is silent.
template <typename Ramp>
int TailFramesLeft(const Ramp& gain) {
    // A gain that is not falling has nothing left to fade, for instance when a sound was stopped
    // at gain 0. The caller then mixes no frames and ends the tail.
    if (gain.perFrame >= 0.0f) return 0;
    return static_cast<int>(std::ceil(gain.now / -gain.perFrame)) + 1;
}

// The limiter gives back its gain with a time constant of 50 ms.
constexpr float kLimiterRelease = 1.0f / (0.05f * kMixRate);

}  // namespace

void CSamplePlayer::GainRamp::GlideTo(float value) {
    target = value;
    // Starts from the present gain, so a new target in the middle of a glide causes no jump. A
    // fall from 1 to 0 takes 1/220 off per frame. A zero step is what Settled looks for.
    perFrame = (target - now) / static_cast<float>(kRampFrames);
    if (perFrame == 0.0f) now = target;
}

void CSamplePlayer::Limit(float* acc, int frameCount) {
    float gain = m_limiterGain;
    // The quick path needs a gain of exactly 1. While the limiter is recovering, even quiet blocks
    // take the loop below, so that the gain keeps rising.
    if (gain == 1.0f) {
        float peak = 0.0f;
        for (int i = 0; i < 2 * frameCount; ++i) peak = std::max(peak, std::abs(acc[i]));
        if (peak <= kLimiterCeiling) return;  // the usual case: nothing to do
    }
    for (int f = 0; f < frameCount; ++f) {
        const float peak = std::max(std::abs(acc[2 * f]), std::abs(acc[2 * f + 1]));
        const float allowed = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
        // Falls at once and rises slowly, but not above what this frame allows. A peak of 62000
        // sets the gain to 0.5; a quiet frame after it adds 0.5/2205. Both sides share one gain,
        // which preserves the stereo balance.
        gain = allowed < gain ? allowed : std::min(allowed, gain + (1.0f - gain) * kLimiterRelease);
        acc[2 * f] *= gain;
        acc[2 * f + 1] *= gain;
    }
    // The rise covers a fraction of the remaining distance each frame and would only creep towards
    // 1, so it is finished here.
    m_limiterGain = gain > 0.9999f ? 1.0f : gain;  // back to the quick path once recovered
}

void CSamplePlayer::Mix(int16_t* out, int frameCount) {
    constexpr int kChunk = kMixBlockFrames;
    std::array<float, kChunk * 2> acc;
    std::lock_guard mix(m_mixLock);
    const int channels = m_outputChannels;
    // The accumulator holds one chunk, so a longer request is split: 600 frames are mixed as 256,
    // 256 and 88.
    for (int done = 0; done < frameCount; done += kChunk) {
        const int count = std::min(kChunk, frameCount - done);
        std::fill(acc.begin(), acc.begin() + 2 * count, 0.0f);
        for (Voice& voice : m_voices) {
            if (!voice.buffer) continue;
            const SampleBuffer& b = *voice.buffer;
            if (voice.playing) {
                MixBuffer(b.bytes, b.channels, b.frames, voice.playing, voice.looping, voice.position, voice.step,
                          voice.gain, acc.data(), count);
            }
            if (voice.tailPlaying) {
                // The tail ends when its fade does, or with a sound played once.
                const int fading = std::min(count, TailFramesLeft(voice.tailGain));
                // Limited to the frames the fade still needs; from full gain that is about 221,
                // less than one chunk.
                MixBuffer(b.bytes, b.channels, b.frames, voice.tailPlaying, voice.tailLooping, voice.tailPosition,
                          voice.step, voice.tailGain, acc.data(), fading);
                if (voice.tailGain.Settled()) voice.tailPlaying = false;
            }
        }
        Limit(acc.data(), count);
        // Silenced only after mixing, so positions, fades and the limiter move on as if heard.
        if (m_muted) std::fill(acc.begin(), acc.begin() + 2 * count, 0.0f);
        int16_t* block = out + static_cast<size_t>(done) * channels;
        for (int f = 0; f < count; ++f) {
            if (channels == 1) {
                // A mono device gets the average of both sides, so a mono sample, which was added
                // equally to each, keeps its level.
                block[f] = Clip((acc[2 * f] + acc[2 * f + 1]) * 0.5f);
            } else {
                block[f * channels] = Clip(acc[2 * f]);
                block[f * channels + 1] = Clip(acc[2 * f + 1]);
                for (int c = 2; c < channels; ++c) block[f * channels + c] = 0;
            }
        }
    }
}

}  // namespace sound
