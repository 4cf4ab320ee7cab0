// The cabinet noises through a real player on the headless device.
#include "sound/ambient.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "tests/sound/wave_image.h"

namespace {

using sound::BackgroundLoop;

// Runs the cabinet noise functions against a real sample player and reads back its slots, with no
// sound hardware needed. SetUp gives each test default settings, its own program directory holding
// a wave file, made-up waves in a map, and a headless device. A test then changes the global
// settings, loads the sounds and calls the power or loop functions, in that order, because those
// functions take their choices from the settings. TearDown puts the settings back, since they are
// shared by the whole process.
class AmbientTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = core::g_appSettings.Encode();
        core::g_appSettings.SetDefaults();
        core::g_appSettings.sampleRate22k = 1;
        // The process id and test name keep tests that run at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() /
              ("lumenfold-ambient-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        core::SetProgramDirectory(dir.string());
        {
            // The inner block closes the stream, so the whole file is on disk before a test loads
            // it.
            std::ofstream f(dir / "room.wav", std::ios::binary);
            const auto image = soundtest::WaveImage(std::vector<uint8_t>(4000, 150), 2);
            f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        }
        // The fill byte stays within 8 bits and above the silent midpoint of 128: id 233 gives
        // 163, id 266 gives 196. Ids 145 and 245 share 175, so the tests tell sounds apart by
        // resource id, not by level.
        for (int id : {145, 245, 233, 234, 247, 248, 249, 265, 266})
            waves[id] = soundtest::WaveImage(std::vector<uint8_t>(3000, static_cast<uint8_t>(id % 100 + 130)));
        // The spans point into the map's own vectors, so entries must not be changed while the
        // player may read them. An unknown id gives an empty span.
        player.SetWaveResourceLookup([this](int id) -> std::span<const uint8_t> {
            auto it = waves.find(id);
            return it == waves.end() ? std::span<const uint8_t>{} : std::span<const uint8_t>(it->second);
        });
        auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
        // Taken before the move, which leaves the unique_ptr empty.
        device = owned.get();
        ASSERT_TRUE(player.Create(std::move(owned)));
    }
    void TearDown() override {
        core::g_appSettings.Decode(saved);
        std::filesystem::remove_all(dir);
    }
    // Call this before LoadCabinetSounds, which is what fills slot 25 from the file.
    void UseAmbientFile(const char* name) {
        core::CopyToField(core::g_appSettings.ambientFile, name);
        core::g_appSettings.ambientSound = 1;
    }
    // Which of the five cabinet noise slots play.
    std::map<int, bool> Playing() {
        std::map<int, bool> out;
        // All five keys are always present, so an expected map must list the silent slots too.
        for (int slot : {18, 19, 23, 24, 25}) out[slot] = player.IsPlaying(slot);
        return out;
    }
    using Expect = std::map<int, bool>;

    std::array<uint8_t, core::kAppSettingsSize> saved{};
    std::filesystem::path dir;
    // Declared before the player so that it is destroyed after it; the lookup refers to this map.
    std::map<int, std::vector<uint8_t>> waves;
    sound::CSamplePlayer player;
    platform::CHeadlessAudioDevice* device = nullptr;
};

TEST_F(AmbientTest, CabinetSoundsAreLoadedIntoTheirSlots) {
    UseAmbientFile("room.wav");
    sound::LoadCabinetSounds(player);
    const std::pair<int, int> expected[] = {{16, 145}, {17, 245}, {18, 233}, {19, 234}, {20, 247},
                                            {21, 248}, {22, 249}, {23, 265}, {24, 266}};
    for (auto [slot, id] : expected) {
        EXPECT_EQ(player.Slot(slot).resourceId, id) << slot;
        EXPECT_TRUE(player.Slot(slot).hasBuffer) << slot;
    }
    // Slot 25 has no resource id to check; two channels match the file written in SetUp.
    EXPECT_EQ(player.Slot(25).bufferChannels, 2);
}

TEST_F(AmbientTest, PowerOnStartsTheEnabledLoopsAndThePowerOnSound) {
    UseAmbientFile("room.wav");
    core::g_appSettings.ambientLevel = 90;
    sound::LoadCabinetSounds(player);
    player.StopAll();
    sound::PowerOnSounds(player);
    EXPECT_EQ(Playing(), (Expect{{18, true}, {19, true}, {23, true}, {24, false}, {25, true}}));
    // 208 is the default level of both hums, about 18 dB below the 255 that a freshly loaded slot
    // has.
    EXPECT_EQ(player.Slot(18).volume, 208);
    EXPECT_EQ(player.Slot(19).volume, 208);
    EXPECT_EQ(player.Slot(25).volume, 90);
    EXPECT_EQ(player.Slot(23).volume, 255);

    // Reset: stop everything, then power on again.
    player.StopAll();
    EXPECT_EQ(Playing(), (Expect{{18, false}, {19, false}, {23, false}, {24, false}, {25, false}}));
    sound::PowerOnSounds(player);
    EXPECT_TRUE(player.IsPlaying(23));

    sound::PowerOffSounds(player);
    // No frames are pulled in this test, so the power-on sound cannot have run out: power-off
    // itself silenced it.
    EXPECT_EQ(Playing(), (Expect{{18, false}, {19, false}, {23, false}, {24, true}, {25, false}}));
}

TEST_F(AmbientTest, SettingsChooseWhatPowerOnStarts) {
    core::g_appSettings.coilNoise = 0;
    core::g_appSettings.powerSounds = 0;
    sound::LoadCabinetSounds(player);
    sound::PowerOnSounds(player);
    EXPECT_EQ(Playing(), (Expect{{18, false}, {19, true}, {23, false}, {24, false}, {25, false}}));
    sound::PowerOffSounds(player);
    EXPECT_EQ(Playing(), (Expect{{18, false}, {19, false}, {23, false}, {24, false}, {25, false}}));
}

TEST_F(AmbientTest, PauseAndResumeBringBackExactlyTheEnabledLoops) {
    UseAmbientFile("room.wav");
    sound::LoadCabinetSounds(player);
    sound::PowerOnSounds(player);
    player.StopAll();  // pause
    // Changed during the pause to show that resuming follows the current settings, not what was
    // playing before. The power-on sound is no loop and stays silent.
    core::g_appSettings.supplyNoise = 0;
    core::g_appSettings.coilNoiseLevel = 60;
    sound::StartEnabledBackgroundLoops(player);
    EXPECT_EQ(Playing(), (Expect{{18, true}, {19, false}, {23, false}, {24, false}, {25, true}}));
    EXPECT_EQ(player.Slot(18).volume, 60);
}

TEST_F(AmbientTest, StartingARunningLoopOnlyChangesItsLevel) {
    sound::LoadCabinetSounds(player);
    sound::StartBackgroundLoop(BackgroundLoop::Coil, player);
    std::vector<int16_t> block(2 * sound::kRampFrames);
    // Lets the fade-in finish; the buffer holds two samples per frame.
    device->Pull(block.data(), sound::kRampFrames);
    const double before = sound::VolumeGain(player.Slot(18).volume);
    core::g_appSettings.coilNoiseLevel = 150;
    sound::StartBackgroundLoop(BackgroundLoop::Coil, player);
    EXPECT_EQ(player.Slot(18).volume, 150);
    EXPECT_LT(sound::VolumeGain(player.Slot(18).volume), before) << "the hum got quieter";
    EXPECT_TRUE(player.IsPlaying(18));
}

TEST_F(AmbientTest, SoundCommandMatchesTheLoopsToTheSettings) {
    sound::LoadCabinetSounds(player);
    sound::PowerOnSounds(player);
    core::g_appSettings.coilNoise = 0;
    sound::MatchBackgroundLoops(player);
    EXPECT_FALSE(player.IsPlaying(18));
    EXPECT_TRUE(player.IsPlaying(19));
    core::g_appSettings.coilNoise = 1;
    core::g_appSettings.supplyNoise = 0;
    // The earlier call showed a loop being stopped; this one must also start the coil loop again.
    sound::MatchCoilAndSupplyLoops(player);
    EXPECT_TRUE(player.IsPlaying(18));
    EXPECT_FALSE(player.IsPlaying(19));
}

TEST_F(AmbientTest, AmbientSettingsAfterTheDialog) {
    UseAmbientFile("room.wav");
    sound::LoadCabinetSounds(player);
    sound::PowerOnSounds(player);
    ASSERT_TRUE(player.IsPlaying(25));
    core::g_appSettings.ambientSound = 0;
    sound::ApplyAmbientSettings(true, player);
    EXPECT_FALSE(player.IsPlaying(25));
    core::g_appSettings.ambientSound = 1;
    sound::ApplyAmbientSettings(true, player);
    EXPECT_TRUE(player.IsPlaying(25));
    // The file stays loaded in its slot although the loop is stopped.
    sound::ApplyAmbientSettings(false, player);  // reloaded, no machine running
    EXPECT_FALSE(player.IsPlaying(25));
    EXPECT_TRUE(player.Slot(25).hasBuffer);
}

TEST_F(AmbientTest, AmbientWithoutAFileLeavesTheRestNormal) {
    core::g_appSettings.ambientSound = 1;  // no file chosen
    sound::LoadCabinetSounds(player);
    sound::PowerOnSounds(player);
    EXPECT_EQ(Playing(), (Expect{{18, true}, {19, true}, {23, true}, {24, false}, {25, false}}));
    // A missing ambient file costs only its own slot, unlike a resource whose buffer cannot be
    // made, which disables the whole player.
    EXPECT_FALSE(player.IsDisabled());
}

}  // namespace
