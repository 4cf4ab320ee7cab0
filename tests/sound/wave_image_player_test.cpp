// The splash sound's player: a wave image from the program's resources
// played once on a headless device.
#include "sound/wave_image_player.h"

#include <gtest/gtest.h>

#include "resources/resources.h"
#include "tests/sound/wave_image.h"

namespace {

constexpr int kSplashWave = 263;

TEST(WaveImage, ParsesTheSplashSound) {
    // The sample count covers both channels, interleaved. Stereo at 11025 Hz gives 22050 values a
    // second, so a count above 11025 stands for more than half a second.
    sound::WaveImage wave;
    ASSERT_TRUE(sound::ParseWaveImage(resources::FindWaveResource(kSplashWave), wave));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.sampleRate, 11025);
    EXPECT_GT(wave.samples.size(), 11025u);  // more than half a second
}

TEST(WaveImage, RejectsWhatIsNotAPcmWave) {
    sound::WaveImage wave;
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
    EXPECT_FALSE(sound::ParseWaveImage(text, wave));
    std::vector<uint8_t> compressed = soundtest::WaveImage({1, 2, 3, 4});
    // Byte 20 is the low byte of the format tag: 4 for "RIFF", 4 for the size, 8 for "WAVEfmt "
    // and 4 for the chunk length come before it.
    compressed[20] = 2;  // not PCM
    EXPECT_FALSE(sound::ParseWaveImage(compressed, wave));
    // A well-formed header with a data chunk of length zero has to be refused as well.
    const std::vector<uint8_t> empty = soundtest::WaveImage({});
    EXPECT_FALSE(sound::ParseWaveImage(empty, wave));
}

TEST(WaveImagePlayer, PlaysTheSplashSoundOnceWithoutInterruption) {
    const std::span<const uint8_t> image = resources::FindWaveResource(kSplashWave);
    sound::WaveImage wave;
    ASSERT_TRUE(sound::ParseWaveImage(image, wave));

    sound::CWaveImagePlayer player;
    auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
    // Ownership moves into the player below, so this plain pointer is kept to pull sound from the
    // device afterwards.
    platform::CHeadlessAudioDevice* device = owned.get();
    ASSERT_TRUE(player.Play(image, std::move(owned)));
    EXPECT_TRUE(player.IsPlaying());
    // A second sound does not interrupt the first.
    EXPECT_FALSE(player.Play(image, std::make_unique<platform::CHeadlessAudioDevice>()));

    const size_t frames = wave.samples.size() / 2;
    // Four output frames per recorded frame plus 1000 more, times two channels. The extra frames
    // run past the end of the sound, where the output must be silent.
    std::vector<int16_t> out((frames * 4 + 1000) * 2);
    device->Pull(out.data(), static_cast<int>(out.size() / 2));
    // 11025 Hz into 44100 Hz: every fourth output frame is a recorded frame.
    for (size_t k = 0; k < frames; ++k) {
        // Recorded frame k lands on output frame 4k, which starts at index 8k because each frame
        // holds two values; k = 3 is checked at 24 and 25.
        ASSERT_EQ(out[8 * k], wave.samples[2 * k]) << "left " << k;
        ASSERT_EQ(out[8 * k + 1], wave.samples[2 * k + 1]) << "right " << k;
    }
    EXPECT_EQ(out[out.size() - 2], 0);
    EXPECT_FALSE(player.IsPlaying());

    auto again = std::make_unique<platform::CHeadlessAudioDevice>();
    EXPECT_TRUE(player.Play(image, std::move(again))) << "after the end a new sound may start";
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

TEST(WaveImagePlayer, NoDeviceMeansNoSound) {
    auto device = std::make_unique<platform::CHeadlessAudioDevice>();
    // Set before the move, since the test gives up the device when it calls Play.
    device->SetFailOpen(true);
    sound::CWaveImagePlayer player;
    EXPECT_FALSE(player.Play(resources::FindWaveResource(kSplashWave), std::move(device)));
    EXPECT_FALSE(player.IsPlaying());
}

}  // namespace
