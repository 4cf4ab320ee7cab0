// The mixer on the program's own recordings (the embedded WAVE resources),
// through the headless device: what comes out is compared byte for byte
// with the recording's data chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/app_settings.h"
#include "resources/resources.h"
#include "sound/sample_player.h"
#include "tests/sound/wave_image.h"

namespace {

using soundtest::SampleLevel;

// The recorded bytes of a resource, checked to be 8-bit mono at 22050 Hz.
std::vector<uint8_t> RecordedBytes(int id) {
    const std::span<const uint8_t> image = resources::FindWaveResource(id);
    EXPECT_GT(image.size(), 44u) << "WAVE " << id;
    // EXPECT_GT records a failure but carries on, so this return keeps the fixed header offsets
    // below within the image.
    if (image.size() <= 44) return {};
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(image.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(image[22], 1) << "mono";
    // The rate is stored low byte first. Its two low bytes are enough here, since 22050 fits in 16
    // bits.
    EXPECT_EQ(image[24] | (image[25] << 8), 22050);
    EXPECT_EQ(image[34], 8) << "8-bit";
    // The scan moves one byte at a time and takes the first "data" tag, so extra chunks before it
    // do no harm. The bound leaves room for the tag and its four length bytes.
    for (size_t i = 12; i + 8 <= image.size(); ++i) {
        if (std::memcmp(image.data() + i, "data", 4) != 0) continue;
        // The top byte is widened before the shift, because shifting an int by 24 could run into
        // its sign bit.
        const size_t n = image[i + 4] | (image[i + 5] << 8) | (image[i + 6] << 16) | (size_t{image[i + 7]} << 24);
        // The length is cut to what follows the chunk header. With the tag at 36 in a 1000-byte
        // image, at most 956 bytes are taken.
        return std::vector<uint8_t>(image.begin() + i + 8, image.begin() + i + 8 + std::min(n, image.size() - i - 8));
    }
    ADD_FAILURE() << "no data chunk in WAVE " << id;
    return {};
}

class RealSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        soundOn = core::g_appSettings.soundOn;
        rate = core::g_appSettings.sampleRate22k;
        core::g_appSettings.soundOn = 1;
        core::g_appSettings.sampleRate22k = 1;
        auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
        device = owned.get();
        ASSERT_TRUE(player.Create(std::move(owned)));
    }
    void TearDown() override {
        core::g_appSettings.soundOn = soundOn;
        core::g_appSettings.sampleRate22k = rate;
    }
    std::vector<double> PullLeft(int frames) {
        std::vector<int16_t> all(static_cast<size_t>(frames) * 2);
        device->Pull(all.data(), frames);
        std::vector<double> left(frames);
        for (int i = 0; i < frames; ++i) left[i] = all[2 * i];
        return left;
    }
    // Plays `slot` at one recorded byte per output frame and checks that the
    // next `count` frames are bytes[first..] at `level`; a looped sound that
    // has just started fades in over the mixer's ramp.
    void ExpectBytes(const std::vector<double>& out, const std::vector<uint8_t>& bytes, size_t first, int level,
                     const char* what, bool fadingIn = false) {
        const double g = sound::VolumeGain(level);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint8_t b = bytes[(first + i) % bytes.size()];
            const double fade = fadingIn ? std::min(1.0, static_cast<double>(i) / sound::kRampFrames) : 1.0;
            ASSERT_NEAR(out[i], SampleLevel(b) * g * fade, 1.0) << what << ", frame " << i;
        }
    }

    int soundOn = 1;
    int rate = 1;
    sound::CSamplePlayer player;  // finds the program's own resources
    platform::CHeadlessAudioDevice* device = nullptr;
};

TEST_F(RealSampleTest, PowerOnSoundComesOutAsRecordedAtEachLevel) {
    const std::vector<uint8_t> bytes = RecordedBytes(sound::kWavePowerOn);
    ASSERT_GT(bytes.size(), 2000u);
    player.LoadResourceSample(sound::kSlotPowerOn, sound::kWavePowerOn);
    EXPECT_EQ(player.Slot(sound::kSlotPowerOn).bufferBytes, static_cast<int>(bytes.size()));
    player.SetFrequency(sound::kSlotPowerOn, 44100);
    for (int level : {255, 208, 100}) {
        player.SetVolume(sound::kSlotPowerOn, level);
        player.Play(sound::kSlotPowerOn, false, false);
        ExpectBytes(PullLeft(1500), bytes, 0, level, "power on");
        player.Stop(sound::kSlotPowerOn);
        PullLeft(sound::kRampFrames);  // the stopped sound's fade-out
    }
}

TEST_F(RealSampleTest, HalvedCoilHumHoldsTheEvenRecordedBytes) {
    core::g_appSettings.sampleRate22k = 0;
    const std::vector<uint8_t> bytes = RecordedBytes(sound::kWaveCoilNoise);
    ASSERT_GT(bytes.size(), 100u);
    player.LoadResourceSample(sound::kSlotCoilNoise, sound::kWaveCoilNoise);
    const auto info = player.Slot(sound::kSlotCoilNoise);
    EXPECT_EQ(info.bufferBytes, static_cast<int>((bytes.size() & ~size_t{1}) / 2));
    EXPECT_EQ(info.bufferRate, 11025);
    std::vector<uint8_t> even;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) even.push_back(bytes[i]);
    player.SetFrequency(sound::kSlotCoilNoise, 44100);
    player.Play(sound::kSlotCoilNoise, true, false);
    // Past the end of the halved loop and round again.
    ExpectBytes(PullLeft(static_cast<int>(even.size()) + 500), even, 0, 255, "halved hum", true);
}

TEST_F(RealSampleTest, ThrustLoopResumesAfterStopAllAndRestartsFromTheTop) {
    const std::vector<uint8_t> bytes = RecordedBytes(135);  // Asteroids thrust, a loop
    ASSERT_GT(bytes.size(), 3000u);
    player.LoadResourceSample(2, 135);
    player.SetFrequency(2, 44100);
    player.Play(2, true, false);
    ExpectBytes(PullLeft(1000), bytes, 0, 255, "first part", true);
    player.StopAll();
    player.Play(2, true, false);
    // The fade-in of the resumed loop and the fade-out of the stopped one
    // meet at the same place in the recording: together, the recording.
    ExpectBytes(PullLeft(500), bytes, 1000, 255, "resumed");
    player.Play(2, false, true);  // restart: from the top, still looping
    ExpectBytes(PullLeft(static_cast<int>(bytes.size()) + 200), bytes, 0, 255, "restarted loop");
    EXPECT_TRUE(player.IsPlaying(2));
}

TEST_F(RealSampleTest, EveryCabinetSoundLoads) {
    for (int id : {sound::kWaveCoinCounter, sound::kWaveCoinDrop, sound::kWaveCoilNoise, sound::kWaveSupplyNoise,
                   sound::kWaveButtonDown, sound::kWaveButtonUp, sound::kWaveCapture, sound::kWavePowerOn,
                   sound::kWavePowerOff}) {
        // The same slot is reused, so each load also has to replace the buffer before it. At the
        // full rate no byte is dropped, and the sizes must be equal.
        player.LoadResourceSample(0, id);
        EXPECT_TRUE(player.Slot(0).hasBuffer) << id;
        EXPECT_EQ(player.Slot(0).bufferBytes, static_cast<int>(RecordedBytes(id).size())) << id;
    }
    // A single failed buffer would have disabled the player for good, so one check at the end
    // covers the whole series.
    EXPECT_FALSE(player.IsDisabled());
}

}  // namespace
