// The sample player through the headless audio device: the frames the mixer
// produces are pulled and compared with the sample bytes that went in.
#include "sound/sample_player.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "platform/alert.h"
#include "tests/sound/wave_image.h"

namespace {

using soundtest::SampleLevel;
using soundtest::WaveImage;

// Settings the player reads, restored after every test.
class SettingsGuard {
public:
    // The values are read when the fixture is built, before SetUp overwrites them. Restoring is
    // left to the destructor, so a derived fixture can replace TearDown without losing it.
    SettingsGuard() : m_soundOn(core::g_appSettings.soundOn), m_rate(core::g_appSettings.sampleRate22k) {}
    ~SettingsGuard() {
        core::g_appSettings.soundOn = m_soundOn;
        core::g_appSettings.sampleRate22k = m_rate;
    }

private:
    int m_soundOn;
    int m_rate;
};

class SamplePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::g_appSettings.soundOn = 1;
        core::g_appSettings.sampleRate22k = 1;
        player.SetWaveResourceLookup([this](int id) -> std::span<const uint8_t> {
            auto it = waves.find(id);
            // An empty span stands for an id that does not exist. Tests use this for a resource
            // that can't be found.
            if (it == waves.end()) return {};
            return it->second;
        });
        auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
        // Ownership goes to the player on the next line. The plain pointer is kept for pulling
        // frames and for simulating a lost device.
        device = owned.get();
        ASSERT_TRUE(player.Create(std::move(owned)));
    }

    // Pulls `frames` stereo frames from the device.
    std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        device->Pull(out.data(), frames);
        return out;
    }
    // The left channel of `frames` frames.
    std::vector<double> PullLeft(int frames) {
        std::vector<int16_t> all = Pull(frames);
        std::vector<double> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = all[2 * i];
        return left;
    }
    // Lets the mixer's glides (fade-ins, fade-outs, level changes) end.
    void PassRamp() { Pull(sound::kRampFrames); }
    static bool Silent(const std::vector<double>& v) {
        for (double s : v)
            if (s != 0) return false;
        return true;
    }

    void AddWave(int id, const std::vector<uint8_t>& samples, int64_t declared = -1) {
        // A declared length other than -1 goes into the data chunk's header in place of the real
        // one, which lets a test build a wave whose header promises too much.
        waves[id] = WaveImage(samples, 1, 22050, declared);
    }

    // Declared first, so it is built before the other members and restores the settings after the
    // player is gone.
    SettingsGuard settings;
    std::map<int, std::vector<uint8_t>> waves;
    sound::CSamplePlayer player;
    platform::CHeadlessAudioDevice* device = nullptr;
};

// A ramp whose bytes are all different, so a position can be read back.
std::vector<uint8_t> Ramp(int count, int first = 20) {
    std::vector<uint8_t> out;
    // Values wrap at 256, so they are all different only up to 256 entries. Ramp(200) runs from 20
    // to 219 without wrapping.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(first + i));
    return out;
}

TEST(VolumeLaw, HundredthsOfADecibel) {
    struct Case {
        int level;
        int hundredths;
    };
    // The expected values equal level times 39.2, cut to a whole number, minus 10000. Level 128
    // gives 5017 - 10000 = -4983, and level 255 gives 9996 - 10000 = -4.
    for (Case c : {Case{255, -4}, Case{208, -1847}, Case{0, -10000}, Case{1, -9961}, Case{128, -4983}}) {
        EXPECT_EQ(sound::VolumeHundredthsDb(c.level), c.hundredths) << "level " << c.level;
    }
    // Level 0 is true silence. The decibel formula alone would still leave a gain of 0.00001 at
    // -100 dB.
    EXPECT_EQ(sound::VolumeGain(0), 0.0f);
    EXPECT_NEAR(sound::VolumeGain(255), std::pow(10.0, -4 / 2000.0), 1e-6);
}

TEST_F(SamplePlayerTest, VolumeIsARealGainOnTheOutput) {
    AddWave(300, std::vector<uint8_t>(64, 228));  // constant +100 steps
    player.LoadResourceSample(0, 300);
    for (int level : {255, 208, 128, 40, 0}) {
        player.SetVolume(0, level);  // not playing: only stored
        player.Play(0, true, false);
        PassRamp();
        const std::vector<double> out = PullLeft(200);
        const double expected = SampleLevel(228) * std::pow(10.0, sound::VolumeHundredthsDb(level) / 2000.0);
        for (double s : out) ASSERT_NEAR(s, level == 0 ? 0.0 : expected, 1.0) << "level " << level;
        player.Stop(0);
        PassRamp();
    }
    // Full level is not unity: -0.04 dB.
    player.SetVolume(0, 255);
    player.Play(0, true, false);
    PassRamp();
    EXPECT_LT(PullLeft(10)[5], SampleLevel(228) - 100);
}

// A looped sound fades in, and a level change glides to the new level within
// the ramp, frame by frame, with no jump on the way.
TEST_F(SamplePlayerTest, LevelChangesOfAPlayingSoundGlideWithoutJumps) {
    AddWave(300, std::vector<uint8_t>(64, 228));
    player.LoadResourceSample(0, 300);
    const double full = SampleLevel(228) * sound::VolumeGain(255);
    const double lower = SampleLevel(228) * sound::VolumeGain(208);
    const auto expectGlide = [](const std::vector<double>& out, double from, double to) {
        const double largestStep = std::abs(to - from) / sound::kRampFrames + 1.0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = std::min(1.0, static_cast<double>(i) / sound::kRampFrames);
            ASSERT_NEAR(out[i], from + (to - from) * t, 2.0) << "frame " << i;
            if (i > 0) ASSERT_LE(std::abs(out[i] - out[i - 1]), largestStep) << "frame " << i;
        }
    };
    player.Play(0, true, false);
    expectGlide(PullLeft(sound::kRampFrames + 20), 0.0, full);
    player.SetVolume(0, 208);
    EXPECT_EQ(player.Slot(0).volume, 208) << "stored at once";
    expectGlide(PullLeft(sound::kRampFrames + 20), full, lower);
    // Stopped, the sound fades out from where it was; for the program it
    // has stopped at once.
    player.Stop(0);
    EXPECT_FALSE(player.IsPlaying(0));
    expectGlide(PullLeft(sound::kRampFrames + 20), lower, 0.0);
    EXPECT_TRUE(Silent(PullLeft(50)));
}

TEST_F(SamplePlayerTest, FullRateResourceKeepsEveryByte) {
    const std::vector<uint8_t> bytes = {200, 60, 180, 90, 150};
    // Five bytes make an odd length, which must survive at the full rate. The half-rate path would
    // drop the last one.
    AddWave(301, bytes);
    player.LoadResourceSample(3, 301);
    const auto info = player.Slot(3);
    EXPECT_EQ(info.bufferBytes, 5);
    EXPECT_EQ(info.bufferRate, 22050);
    EXPECT_EQ(info.bufferChannels, 1);
    player.Play(3, false, false);
    // 22050 Hz into 44100 Hz: every even output frame is a recorded byte.
    const std::vector<double> out = PullLeft(16);
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_NEAR(out[2 * i], SampleLevel(bytes[i]) * sound::VolumeGain(255), 1.0) << i;
    EXPECT_EQ(out[10], 0);  // played once: over after five recorded bytes
    // The voice ends by itself once its last byte has been mixed, without a call to Stop.
    EXPECT_FALSE(player.IsPlaying(3));
}

TEST_F(SamplePlayerTest, HalfRateResourceTakesTheEvenBytes) {
    core::g_appSettings.sampleRate22k = 0;
    // Five recorded bytes give a two-byte buffer holding bytes 0 and 2.
    AddWave(302, {200, 20, 240, 30, 10});
    player.LoadResourceSample(4, 302);
    const auto info = player.Slot(4);
    EXPECT_EQ(info.bufferBytes, 2);
    EXPECT_EQ(info.bufferRate, 11025);
    player.Play(4, false, false);
    const std::vector<double> out = PullLeft(12);
    const double g = sound::VolumeGain(255);
    EXPECT_NEAR(out[0], SampleLevel(200) * g, 1.0);
    EXPECT_NEAR(out[4], SampleLevel(240) * g, 1.0);  // four output frames per byte
    for (int i = 0; i < 8; ++i) {
        // The skipped bytes, 20 and 30, lie below the midpoint of 128 and would pull the output
        // negative. Staying at or above the level of 200 shows that neither of them was blended
        // in.
        EXPECT_GE(out[i], SampleLevel(200) * g - 1) << "an odd byte leaked in at frame " << i;
    }
    // Two bytes at four frames each fill frames 0 to 7, so frame 8 is the first one after the end.
    EXPECT_EQ(out[8], 0);
    // The setting at load time counts: a later change does not touch the slot.
    core::g_appSettings.sampleRate22k = 1;
    EXPECT_EQ(player.Slot(4).bufferBytes, 2);
}

TEST_F(SamplePlayerTest, StopAllPausesAndPlayResumesWhereItStopped) {
    const std::vector<uint8_t> ramp = Ramp(200);
    AddWave(303, ramp);
    player.LoadResourceSample(0, 303);
    player.SetFrequency(0, 44100);  // one recorded byte per output frame
    player.Play(0, false, false);
    const double g = sound::VolumeGain(255);
    EXPECT_NEAR(PullLeft(50)[49], SampleLevel(ramp[49]) * g, 1.0);
    player.StopAll();
    EXPECT_FALSE(player.IsPlaying(0));
    const std::vector<double> fading = PullLeft(sound::kRampFrames);
    EXPECT_NEAR(fading[0], SampleLevel(ramp[50]) * g, 1.0) << "the fade-out goes on from where it was";
    EXPECT_TRUE(Silent(PullLeft(30)));
    player.Play(0, false, false);
    EXPECT_NEAR(PullLeft(1)[0], SampleLevel(ramp[50]) * g, 1.0) << "StopAll must not rewind";

    player.Stop(0);  // Stop rewinds
    PassRamp();
    player.Play(0, false, false);
    EXPECT_NEAR(PullLeft(1)[0], SampleLevel(ramp[0]) * g, 1.0);
}

TEST_F(SamplePlayerTest, RestartRewindsALoopingSoundWhichKeepsLooping) {
    const std::vector<uint8_t> ramp = Ramp(100);
    AddWave(304, ramp);
    player.LoadResourceSample(1, 304);
    player.SetFrequency(1, 44100);
    const double g = sound::VolumeGain(255);
    player.Play(1, true, false);
    PassRamp();
    PullLeft(60);
    player.Play(1, false, true);  // restart, once requested: still looping
    std::vector<double> out = PullLeft(250);
    EXPECT_NEAR(out[0], SampleLevel(ramp[0]) * g, 1.0);
    EXPECT_NEAR(out[100], SampleLevel(ramp[0]) * g, 1.0) << "wrapped to the start";
    EXPECT_NEAR(out[249], SampleLevel(ramp[49]) * g, 1.0);
    EXPECT_TRUE(player.IsPlaying(1));

    // A sound playing once is not switched to looping by a later Play.
    player.Stop(1);
    PassRamp();
    player.Play(1, false, false);
    player.Play(1, true, false);
    out = PullLeft(150);
    EXPECT_EQ(out[120], 0);
    EXPECT_FALSE(player.IsPlaying(1));
    // Without restart a playing sound goes on undisturbed.
    player.Play(1, false, false);
    PullLeft(30);
    player.Play(1, false, false);
    EXPECT_NEAR(PullLeft(1)[0], SampleLevel(ramp[30]) * g, 1.0);
}

// A machine taken back in time gives its sounds back as they were then: a
// loop plays on from where it was, with its level and rate, and a sound that
// was silent then is stopped.
TEST_F(SamplePlayerTest, ASavedVoiceComesBackWhereItWas) {
    const std::vector<uint8_t> ramp = Ramp(100);
    AddWave(305, ramp);
    player.LoadResourceSample(2, 305);
    player.SetFrequency(2, 44100);
    player.SetVolume(2, 200);
    player.Play(2, true, false);
    PassRamp();
    PullLeft(37);
    const sound::CSamplePlayer::VoiceState then = player.SaveVoice(2);
    EXPECT_TRUE(then.playing);
    EXPECT_TRUE(then.looping);
    EXPECT_EQ(then.volume, 200);
    const sound::CSamplePlayer::VoiceState silent = player.SaveVoice(3);
    EXPECT_FALSE(silent.playing);

    player.Stop(2);
    player.SetVolume(2, 90);
    player.SetFrequency(2, 22050);
    PassRamp();
    player.RestoreVoice(2, then);
    EXPECT_TRUE(player.IsPlaying(2));
    EXPECT_EQ(player.Slot(2).volume, 200);
    EXPECT_EQ(player.Slot(2).frequency, 44100u);
    PassRamp();  // it fades in, as a resumed loop does
    const size_t at = static_cast<size_t>((then.position >> 32) + sound::kRampFrames) % ramp.size();
    EXPECT_NEAR(PullLeft(1)[0], SampleLevel(ramp[at]) * sound::VolumeGain(200), 1.0);
    EXPECT_NEAR(PullLeft(200)[199], SampleLevel(ramp[(at + 200) % ramp.size()]) * sound::VolumeGain(200), 1.0)
        << "still looping";

    sound::CSamplePlayer::VoiceState stopped = then;
    stopped.playing = 0;
    player.RestoreVoice(2, stopped);
    EXPECT_FALSE(player.IsPlaying(2));
}

TEST_F(SamplePlayerTest, SoundOffIgnoresPlayButStopAllAndIsPlayingWork) {
    AddWave(305, std::vector<uint8_t>(500, 200));
    player.LoadResourceSample(0, 305);
    player.Play(0, true, false);
    // Switching sound off does not stop a voice that is already playing. That takes StopAll, which
    // works regardless of the setting.
    core::g_appSettings.soundOn = 0;
    player.Play(2, true, false);
    player.Stop(0);  // ignored while sound is off
    EXPECT_TRUE(player.IsPlaying(0));
    player.SetVolume(0, 10);
    // SetVolume is ignored as well, so the slot keeps the level it got when it was loaded.
    EXPECT_EQ(player.Slot(0).volume, 255);
    player.StopAll();
    EXPECT_FALSE(player.IsPlaying(0));
    player.Play(0, true, false);
    EXPECT_TRUE(Silent(PullLeft(64)));
}

TEST_F(SamplePlayerTest, OneFailedBufferDisablesEverySound) {
    AddWave(306, std::vector<uint8_t>(500, 200));
    AddWave(307, {});  // an empty data chunk: no buffer can hold it
    player.LoadResourceSample(0, 306);
    // An empty data chunk is found but can't be turned into a buffer. That disables the whole
    // player, including slot 0, which had loaded correctly.
    player.LoadResourceSample(1, 307);
    EXPECT_TRUE(player.IsDisabled());
    player.Play(0, true, false);
    EXPECT_FALSE(player.IsPlaying(0));
    EXPECT_TRUE(Silent(PullLeft(64)));
    player.LoadResourceSample(2, 306);
    // Once the player is disabled, even a good wave is no longer loaded and its slot stays unused.
    EXPECT_FALSE(player.Slot(2).inUse);
}

TEST_F(SamplePlayerTest, SecondLoadReplacesTheBufferAndResetsTheVolume) {
    AddWave(308, std::vector<uint8_t>(40, 200));
    AddWave(309, std::vector<uint8_t>(90, 60));
    player.LoadResourceSample(5, 308);
    player.SetVolume(5, 100);
    player.SetFrequency(5, 30000);
    // Loading again starts the slot afresh: the volume goes back to 255, and the frequency to 0,
    // which means the sample's own rate.
    player.LoadResourceSample(5, 309);
    const auto info = player.Slot(5);
    EXPECT_EQ(info.volume, 255);
    EXPECT_EQ(info.frequency, 0u);
    EXPECT_EQ(info.resourceId, 309);
    EXPECT_EQ(info.bufferBytes, 90);
}

TEST_F(SamplePlayerTest, DataLengthBeyondTheEndIsCut) {
    // The header promises 1000000 bytes where three exist. The length is cut to 3 and the load
    // succeeds, so a reader of the buffer never runs past the image.
    AddWave(310, {1, 2, 3}, 1000000);
    player.LoadResourceSample(0, 310);
    EXPECT_EQ(player.Slot(0).bufferBytes, 3);
    EXPECT_FALSE(player.IsDisabled());
}

TEST_F(SamplePlayerTest, ResourceWithoutDataLeavesTheSlotUnused) {
    // The image ends in the middle of the "data" tag. A missing chunk leaves the slot unused and
    // the player working, unlike a chunk that is present but empty, which disables it.
    waves[311] = {'R', 'I', 'F', 'F', 'd', 'a', 't'};
    player.LoadResourceSample(0, 311);
    player.LoadResourceSample(1, 999);  // not a resource at all
    EXPECT_FALSE(player.Slot(0).inUse);
    EXPECT_FALSE(player.Slot(1).inUse);
    EXPECT_FALSE(player.IsDisabled());
}

TEST_F(SamplePlayerTest, FrequencyResamplesTheVoice) {
    const std::vector<uint8_t> ramp = Ramp(100);
    AddWave(312, ramp);
    player.LoadResourceSample(0, 312);
    const double g = sound::VolumeGain(255);
    player.SetFrequency(0, 11025);  // not playing: stored, applied by Play
    player.Play(0, false, false);
    std::vector<double> out = PullLeft(9);
    EXPECT_NEAR(out[4], SampleLevel(ramp[1]) * g, 1.0);
    EXPECT_NEAR(out[8], SampleLevel(ramp[2]) * g, 1.0);
    player.SetFrequency(0, 88200);  // playing: at once, two bytes per frame
    out = PullLeft(3);
    EXPECT_NEAR(out[1] - out[0], 2 * 256 * g, 1.0);
    player.Stop(0);
    PassRamp();
    player.SetFrequency(0, 0);  // the slot's own rate
    player.Play(0, false, false);
    out = PullLeft(3);
    EXPECT_NEAR(out[2], SampleLevel(ramp[1]) * g, 1.0);
}

TEST_F(SamplePlayerTest, VoicesAreMixedAndLimitedBelowFullScale) {
    AddWave(313, std::vector<uint8_t>(400, 255));
    AddWave(314, std::vector<uint8_t>(400, 0));
    for (int slot : {0, 1, 2}) player.LoadResourceSample(slot, 313);
    player.LoadResourceSample(3, 314);
    player.Play(0, true, false);
    player.Play(3, true, false);
    PassRamp();
    const double g = sound::VolumeGain(255);
    EXPECT_NEAR(PullLeft(4)[2], (SampleLevel(255) + SampleLevel(0)) * g, 1.0);
    // Three voices at full level sum to three times full scale: the limiter
    // holds every frame at or below its ceiling, without clipping.
    player.Stop(3);
    player.Play(1, true, false);
    player.Play(2, true, false);
    const std::vector<int16_t> loud = Pull(2000);
    for (size_t i = 0; i < loud.size(); ++i) ASSERT_LE(std::abs(loud[i]), sound::kLimiterCeiling + 1) << i;
    EXPECT_NEAR(loud[loud.size() - 2], sound::kLimiterCeiling, 2.0) << "held at the ceiling";
    // When the sum falls back, the gain recovers within about half a second.
    AddWave(330, std::vector<uint8_t>(400, 200));
    player.LoadResourceSample(4, 330);
    for (int slot : {0, 1, 2}) player.Stop(slot);
    player.Play(4, true, false);
    Pull(sound::kMixRate / 2);
    EXPECT_NEAR(PullLeft(4)[2], SampleLevel(200) * g, 20.0);
}

TEST_F(SamplePlayerTest, LostDeviceIsReopenedAndEverySlotReloaded) {
    AddWave(315, std::vector<uint8_t>(400, 200));
    player.LoadResourceSample(0, 315);
    player.LoadResourceSample(7, 315);
    player.Play(7, true, false);
    device->SimulateLoss();
    // A lost device reports its voices as stopped at once, before anything has tried to reopen it.
    EXPECT_FALSE(player.IsPlaying(7));
    player.Play(0, false, false);  // the status read notices the loss
    // The count is 2 because Create opened the device the first time.
    EXPECT_EQ(device->OpenCount(), 2);
    EXPECT_TRUE(player.Slot(7).hasBuffer);
    EXPECT_TRUE(player.IsPlaying(0));
    // Reloading restores the buffer of slot 7 but not its playback. Loops that were running have
    // to be started again by the caller.
    EXPECT_FALSE(player.IsPlaying(7));
    EXPECT_FALSE(Silent(PullLeft(8)));
}

TEST_F(SamplePlayerTest, DeviceThatCannotBeReopenedStaysLostWithoutDisabling) {
    AddWave(315, std::vector<uint8_t>(400, 200));
    player.LoadResourceSample(0, 315);
    device->SimulateLoss();
    device->SetFailOpen(true);
    player.Play(0, false, false);
    // A failed reopening does not raise the count, so it stays at the one opening made by Create.
    EXPECT_EQ(device->OpenCount(), 1);
    // This differs from a failure in Create: the player is not disabled and keeps its buffers,
    // while playing has no effect.
    EXPECT_FALSE(player.IsDisabled());
    EXPECT_TRUE(player.Slot(0).hasBuffer);
    EXPECT_FALSE(player.IsPlaying(0));
    std::vector<int16_t> block(64);
    EXPECT_FALSE(device->Pull(block.data(), 32)) << "the closed device makes no sound";
    player.StopAll();  // carries on quietly
}

TEST_F(SamplePlayerTest, ReleaseAllEmptiesTheSlotsButKeepsLevels) {
    AddWave(316, std::vector<uint8_t>(40, 200));
    player.LoadResourceSample(2, 316);
    player.SetVolume(2, 77);
    player.ReleaseAll();
    const auto info = player.Slot(2);
    EXPECT_FALSE(info.inUse);
    EXPECT_FALSE(info.hasBuffer);
    EXPECT_EQ(info.resourceId, 0);
    // The volume outlives the release, unlike a second load, which sets it back to 255.
    EXPECT_EQ(info.volume, 77);
    EXPECT_EQ(player.Device(), nullptr);
}

TEST_F(SamplePlayerTest, PlayAndStopFromTwoThreadsWhileMixing) {
    AddWave(317, Ramp(200));
    for (int slot = 0; slot < 16; ++slot) player.LoadResourceSample(slot, 317);
    // The mixer thread reads this flag while the main thread writes it, so it has to be atomic.
    std::atomic<bool> mixing{true};
    std::thread mixer([&] {
        std::vector<int16_t> block(512);
        while (mixing) device->Pull(block.data(), 256);
    });
    auto hammer = [&](int first) {
        for (int i = 0; i < 2000; ++i) {
            // Both callers pass through the full range of 16 slots, starting eight apart, so they
            // meet on the same slots and their StopAll calls also stop each other's sounds.
            const int slot = (first + i) % 16;
            player.Play(slot, i % 3 == 0, i % 5 == 0);
            player.SetVolume(slot, i % 256);
            if (i % 7 == 0) player.Stop(slot);
            if (i % 97 == 0) player.StopAll();
        }
    };
    std::thread emulation(hammer, 0);
    hammer(8);
    // The callers finish before the mixer is told to end, so mixing runs alongside the whole load.
    emulation.join();
    mixing = false;
    mixer.join();
    // The slots are in an unpredictable state after the race. The one thing checked is that
    // StopAll still silences every one of them, and that neither a crash nor a deadlock came
    // first.
    player.StopAll();
    for (int slot = 0; slot < 16; ++slot) EXPECT_FALSE(player.IsPlaying(slot));
}

TEST(SamplePlayerCreate, NoDeviceDisablesSilently) {
    platform::RecordingAlertSink alerts;
    // Alerts are sent to the recorder while this object lives. It is declared after the recorder,
    // so it is destroyed before it.
    platform::ScopedAlertSink scope(alerts);
    auto device = std::make_unique<platform::CHeadlessAudioDevice>();
    device->SetFailOpen(true);
    sound::CSamplePlayer player;
    EXPECT_FALSE(player.Create(std::move(device)));
    EXPECT_TRUE(player.IsDisabled());
    EXPECT_EQ(player.Device(), nullptr);
    // A computer without sound is not an error worth a message: Create returns false and the
    // player stays silent.
    EXPECT_TRUE(alerts.Texts().empty());
    sound::CSamplePlayer none;
    // A null device is accepted as an argument and fails in the same way.
    EXPECT_FALSE(none.Create(nullptr));
}

// The ambient slot: a wave file read from the program directory.
class FileSampleTest : public SamplePlayerTest {
protected:
    void SetUp() override {
        SamplePlayerTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("lumenfold-sound-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "Sounds");
        core::SetProgramDirectory(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(FileSampleTest, StereoFilePlaysBothChannels) {
    // Left rises, right falls.
    std::vector<uint8_t> frames;
    for (int i = 0; i < 50; ++i) {
        frames.push_back(static_cast<uint8_t>(100 + i));
        frames.push_back(static_cast<uint8_t>(200 - i));
    }
    Write("Sounds/arcade.wav", WaveImage(frames, 2));
    player.LoadFileSample(sound::kSlotAmbient, "Sounds\\arcade.wav");
    const auto info = player.Slot(sound::kSlotAmbient);
    ASSERT_TRUE(info.hasBuffer);
    EXPECT_EQ(info.bufferChannels, 2);
    EXPECT_EQ(info.bufferRate, 22050);
    EXPECT_EQ(info.bufferBytes, 100);
    player.Play(sound::kSlotAmbient, true, false);
    const std::vector<int16_t> out = Pull(8);
    const double g = sound::VolumeGain(255) * 4 / sound::kRampFrames;  // fading in
    EXPECT_NEAR(out[4 * 2], SampleLevel(102) * g, 1.0);
    EXPECT_NEAR(out[4 * 2 + 1], SampleLevel(198) * g, 1.0);
}

TEST_F(FileSampleTest, MissingFileLeavesTheSlotUnusedWithoutMessage) {
    platform::RecordingAlertSink alerts;
    platform::ScopedAlertSink scope(alerts);
    player.LoadFileSample(sound::kSlotAmbient, "Sounds/none.wav");
    EXPECT_FALSE(player.Slot(sound::kSlotAmbient).inUse);
    // The name is remembered although nothing was loaded, while the slot itself counts as unused.
    EXPECT_EQ(player.Slot(sound::kSlotAmbient).fileName, "Sounds/none.wav");
    // Playing an unused slot has no effect, so callers need not check first whether the file was
    // found.
    player.Play(sound::kSlotAmbient, true, false);
    EXPECT_FALSE(player.IsPlaying(sound::kSlotAmbient));
    EXPECT_FALSE(player.IsDisabled());
    EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(FileSampleTest, FileLongerThanTheLargestBufferIsNotRead) {
    // A good wave at the start, then a hole up to one byte past the limit:
    // the file is refused by its length alone, like a missing one, and the
    // other sounds go on.
    platform::RecordingAlertSink alerts;
    platform::ScopedAlertSink scope(alerts);
    Write("Sounds/long.wav", WaveImage(std::vector<uint8_t>(100, 150), 2));
    std::filesystem::resize_file(dir / "Sounds/long.wav", sound::kMaxSampleBufferBytes + 1);
    player.LoadFileSample(sound::kSlotAmbient, "Sounds/long.wav");
    EXPECT_FALSE(player.Slot(sound::kSlotAmbient).inUse);
    EXPECT_FALSE(player.IsDisabled());
    EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(FileSampleTest, FileWithoutDataTagIsNotPlayed) {
    // The text ends one letter short of a "data" tag, so the search has to stop at the end of the
    // file and treat it as having no samples.
    Write("Sounds/text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'd', 'a', 't'});
    player.LoadFileSample(sound::kSlotAmbient, "Sounds/text.wav");
    EXPECT_FALSE(player.Slot(sound::kSlotAmbient).inUse);
    EXPECT_FALSE(player.IsDisabled());
}

}  // namespace
