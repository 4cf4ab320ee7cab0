// The whole path through real SDL2 audio: the player mixes into SDL's "disk"
// driver, which writes the raw output stream to a file; the recording must
// be found in that file, sample for sample.
// The recording is the program's own power-on sound. Battlezone's sounds
// then show that the busiest mix neither clips nor clicks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/app_settings.h"
#include "platform/sdl/sdl_audio_device.h"
#include "resources/resources.h"
#include "sound/sample_player.h"
#include "tests/sound/wave_image.h"

namespace {

// The power-on recording's data chunk, from the program's own resources.
std::vector<uint8_t> Recording() {
    const std::span<const uint8_t> image = resources::FindWaveResource(sound::kWavePowerOn);
    for (size_t i = 12; i + 8 <= image.size(); ++i) {
        if (std::memcmp(image.data() + i, "data", 4) != 0) continue;
        const size_t n = image[i + 4] | (image[i + 5] << 8) | (image[i + 6] << 16) | (size_t{image[i + 7]} << 24);
        return std::vector<uint8_t>(image.begin() + i + 8, image.begin() + i + 8 + std::min(n, image.size() - i - 8));
    }
    return {};
}

std::vector<int16_t> ReadRaw(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// Where the recording starts in the interleaved stereo output, or -1. At
// 44100 Hz every even output frame is one recorded byte at the player's
// full level.
long FindRecording(const std::vector<int16_t>& out, const std::vector<uint8_t>& recording) {
    const double gain = sound::VolumeGain(255);
    const long frames = static_cast<long>(out.size() / 2);
    const long needed = static_cast<long>(recording.size()) * 2;
    for (long start = 0; start + needed <= frames; ++start) {
        bool match = true;
        for (size_t i = 0; i < recording.size() && match; ++i) {
            const double expected = soundtest::SampleLevel(recording[i]) * gain;
            const long frame = start + 2 * static_cast<long>(i);
            match = std::abs(out[2 * frame] - expected) <= 1.0 && std::abs(out[2 * frame + 1] - expected) <= 1.0;
        }
        if (match) return start;
    }
    return -1;
}

class SdlDiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("lumenfold-disk-audio-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);  // a block per millisecond: faster than real time
        core::g_appSettings.soundOn = 1;
        core::g_appSettings.sampleRate22k = 1;
        recording = Recording();
        ASSERT_GT(recording.size(), 1000u);
        auto owned = std::make_unique<platform::CSdlAudioDevice>();
        device = owned.get();
        if (!player.Create(std::move(owned)))
            GTEST_SKIP() << "SDL's disk audio driver is unavailable: " << SDL_GetError();
        player.LoadResourceSample(sound::kSlotPowerOn, sound::kWavePowerOn);
    }
    void TearDown() override { std::filesystem::remove(file); }

    // Plays the power-on sound to its end and returns what SDL wrote.
    std::vector<int16_t> PlayToTheEnd() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // some silence first
        player.Play(sound::kSlotPowerOn, false, false);
        // Waits for the end of the sound (not a measurement).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player.IsPlaying(sound::kSlotPowerOn) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(player.IsPlaying(sound::kSlotPowerOn));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the last blocks reach the file
        player.ReleaseAll();
        return ReadRaw(file);
    }
    void ExpectRecordingIn(const std::vector<int16_t>& out) {
        ASSERT_GT(out.size(), recording.size() * 4);
        const long start = FindRecording(out, recording);
        EXPECT_GE(start, 0) << "the recording is not in SDL's output";
        // Nothing but silence before it.
        for (long f = 0; f < start; ++f) ASSERT_EQ(out[2 * f], 0) << f;
    }

    std::filesystem::path file;
    std::vector<uint8_t> recording;
    sound::CSamplePlayer player;  // loads from the program's resources
    platform::CSdlAudioDevice* device = nullptr;
};

TEST_F(SdlDiskAudio, PlayedRecordingIsInTheWrittenOutput) { ExpectRecordingIn(PlayToTheEnd()); }

TEST_F(SdlDiskAudio, RemovedDeviceIsReopenedAndTheSlotsReloaded) {
    // SDL announces that our device went away.
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = device->SdlDeviceId();
    SDL_PushEvent(&removed);
    EXPECT_TRUE(device->IsLost());
    EXPECT_FALSE(player.IsPlaying(sound::kSlotPowerOn));
    // The next status read reopens the device and reloads the slot.
    player.Stop(sound::kSlotPowerOn);
    EXPECT_FALSE(device->IsLost());
    EXPECT_TRUE(device->IsOpen());
    EXPECT_TRUE(player.Slot(sound::kSlotPowerOn).hasBuffer);
    // The recording then plays through the new device.
    const std::vector<int16_t> out = PlayToTheEnd();
    EXPECT_FALSE(player.IsDisabled());
    ExpectRecordingIn(out);
}

// The largest step between neighbouring frames of a recording as the mixer
// plays it at full level: the steepest the output may be without a click.
double SteepestStep(int waveId) {
    const std::span<const uint8_t> image = resources::FindWaveResource(waveId);
    double steepest = 0.0;
    for (size_t i = 45; i < image.size(); ++i)
        steepest = std::max(steepest, std::abs(double(image[i]) - double(image[i - 1])) * 256.0);
    return steepest * sound::VolumeGain(255);
}

double SteepestStep(const std::vector<int16_t>& out) {
    double steepest = 0.0;
    for (size_t i = 2; i < out.size(); ++i) steepest = std::max(steepest, std::abs(double(out[i]) - out[i - 2]));
    return steepest;
}

int LoudestSample(const std::vector<int16_t>& out) {
    int loudest = 0;
    for (int16_t s : out) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

constexpr int kEngineSlow = 271, kEngineFast = 270, kCannon = 279, kExplosionLarge = 273, kRadarPing = 277,
              kEnemyShot = 281;

TEST_F(SdlDiskAudio, EngineSwitchesAndStopsDoNotClick) {
    player.LoadResourceSample(0, kEngineSlow);
    player.LoadResourceSample(1, kEngineFast);
    player.Play(0, true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    player.Stop(0);  // Battlezone's engine changes speed
    player.Play(1, true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    player.SetVolume(1, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    player.Stop(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    player.ReleaseAll();
    const std::vector<int16_t> out = ReadRaw(file);
    ASSERT_GT(out.size(), 44100u / 10 * 2);
    EXPECT_GT(LoudestSample(out), 3000) << "the engines were heard";
    // Low rumbles: without the glides the switch and the stops would jump by
    // several thousand steps.
    EXPECT_LE(SteepestStep(out), std::max(SteepestStep(kEngineSlow), SteepestStep(kEngineFast)) + 64.0);
}

TEST_F(SdlDiskAudio, BusiestBattlezoneMomentStaysBelowFullScale) {
    const int sounds[] = {kEngineSlow, kCannon, kExplosionLarge, kRadarPing, kEnemyShot};
    for (int slot = 0; slot < 5; ++slot) player.LoadResourceSample(slot, sounds[slot]);
    player.Play(0, true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int slot = 1; slot < 5; ++slot) player.Play(slot, false, false);  // all at once, over the engine
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    player.ReleaseAll();
    const std::vector<int16_t> out = ReadRaw(file);
    ASSERT_GT(out.size(), 44100u / 5 * 2);
    EXPECT_GT(LoudestSample(out), 15000);
    EXPECT_LE(LoudestSample(out), static_cast<int>(sound::kLimiterCeiling) + 1) << "nothing reaches full scale";
}

}  // namespace
