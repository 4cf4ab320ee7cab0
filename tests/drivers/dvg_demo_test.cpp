// Our demo programs on their machines, run by the real emulation loop
// (unthrottled, on a small window): their pacing by interrupts, their
// pictures, and the sounds, lamps and RAM pages they drive from the game's
// controls.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "display/vector_display.h"
#include "drivers/registry.h"
#include "machine/control_panel.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "platform/surface.h"
#include "resources/resources.h"
#include "sound/sample_player.h"

namespace {

// The running machine's own thread calls the script after each drawn frame.
class DemoRun {
public:
    using Step = std::function<void(CMachine&)>;

    explicit DemoRun(int index) : m_index(index) {
        std::random_device random;
        m_home = std::filesystem::temp_directory_path() /
                 ("lumenfold-demo-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_home);
        core::SetProgramDirectory(m_home.string());
        core::g_appSettings.SetDefaults();
        core::g_appSettings.speedRegulation = 0;
        core::g_appSettings.powerSounds = 0;
        core::g_appSettings.coilNoise = 0;
        core::g_appSettings.supplyNoise = 0;
        const std::string roms = std::string(LUMENFOLD_DEMO_ROMS) + "/";
        core::CopyToField(core::g_appSettings.romPath, roms.c_str());
        platform::g_inputState.Reset();
        if (!sound::g_samplePlayer.Device()) {
            sound::g_samplePlayer.SetWaveResourceLookup(&resources::FindWaveResource);
            sound::g_samplePlayer.Create(std::make_unique<platform::CHeadlessAudioDevice>());
        }
        sound::g_samplePlayer.LoadResourceSample(sound::kSlotCoinCounter, sound::kWaveCoinCounter);
        sound::g_samplePlayer.StopAll();
        m_machine = CreateMachine(index);
    }
    ~DemoRun() {
        DestroyMachine(m_index, m_machine);
        platform::g_inputState.Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    // `step` runs when frame `frame` has been drawn.
    void At(int64_t frame, Step step) { m_steps.emplace(frame, std::move(step)); }

    // Runs until `frames` frames are drawn. False when the machine did not start.
    bool Run(int64_t frames) {
        // After a failed Init no step has run, so callers assert the result before they look at
        // values the steps should have set.
        if (!m_machine->Init()) return false;
        m_machine->m_viewDC = &m_view;
        m_machine->m_panelDC = &m_panel;
        m_machine->SetViewRect(ViewRect{0, 0, 256, 192});
        m_machine->SetFrameObserver([this, frames](int64_t drawn) {
            // A frame without steps yields an empty range, and the loop does nothing.
            auto [first, last] = m_steps.equal_range(drawn);
            for (auto it = first; it != last; ++it) it->second(*m_machine);
            // The stop comes after the steps of the same frame, so a step placed on the last frame
            // still runs: Run(120) includes At(120).
            if (drawn >= frames) m_machine->m_running = 0;
        });
        // The flag is raised before the thread exists. Raised afterwards, it could overwrite the
        // observer's stop and leave join waiting.
        m_machine->m_running = 1;
        std::thread thread([this] { m_machine->Run(); });
        // Joining makes everything the steps wrote visible here, so tests can keep results in
        // plain local variables.
        thread.join();
        return true;
    }

    CMachine& Machine() { return *m_machine; }
    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }

private:
    int m_index;
    CMachine* m_machine = nullptr;
    std::filesystem::path m_home;
    std::multimap<int64_t, Step> m_steps;
    platform::CWindowSurface m_view{16, 256, 192};
    platform::CWindowSurface m_panel{16, 40, 192};
    platform::RecordingAlertSink m_alerts;
    // Must stay declared after m_alerts, which it is built from and which has to outlive it. Both
    // are constructed before the constructor body creates the machine.
    platform::ScopedAlertSink m_scope{m_alerts};
};

// Goes through the machine's own key table, so scripts name key slots and not keys. The key stays
// down until a second call with false.
void Hold(CMachine& machine, int keySlot, bool down) { platform::SetKey(machine.KeyCode(keySlot), down); }

bool Playing(int slot) { return sound::g_samplePlayer.IsPlaying(slot); }

struct PacingCase {
    int index;
    // Compared with the machine's count of slices, one slice standing for one interrupt period.
    int interruptsPerFrame;
};

class DemoPacingTest : public ::testing::TestWithParam<PacingCase> {};

// The slices are counted between frames 20 and 120, which leaves the start-up out. Six interrupts
// per frame must give exactly 600 slices and four must give 400, so a single late frame fails the
// test.
TEST_P(DemoPacingTest, StartsAFrameEveryFewInterruptsWithAFullPicture) {
    DemoRun run(GetParam().index);
    int vectors = 0;
    int64_t slicesAt20 = 0;
    run.At(20, [&](CMachine& m) {
        vectors = m.m_display->CurrentListLength();
        slicesAt20 = m.m_totals.slices;
    });
    int64_t slicesAt120 = 0;
    run.At(120, [&](CMachine& m) { slicesAt120 = m.m_totals.slices; });
    ASSERT_TRUE(run.Run(120));
    EXPECT_TRUE(run.Alerts().empty());
    EXPECT_GT(vectors, 300) << "title, port rows, help texts and shapes";
    EXPECT_EQ(slicesAt120 - slicesAt20, 100 * GetParam().interruptsPerFrame);
}

// The name is looked up by machine index and not by position in the value list, so this array has
// to keep the order of the registry.
std::string PacingCaseName(const ::testing::TestParamInfo<PacingCase>& param) {
    const char* names[] = {"LunarLander", "Asteroids", "AsteroidsDeluxe"};
    return names[param.param.index];
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoPacingTest,
                         ::testing::Values(PacingCase{0, 6}, PacingCase{1, 4}, PacingCase{2, 4}), PacingCaseName);

// The script is a chain: each step checks the sound of the key pressed two frames earlier,
// releases that key and presses the next one.
TEST(AsteroidsDemo, PlaysItsSoundsFromTheControlsAndSwapsThePages) {
    DemoRun run(1);
    std::map<std::string, bool> seen;
    run.At(10, [](CMachine& m) { Hold(m, 6, true); });          // fire
    run.At(12, [&](CMachine& m) { seen["fire"] = Playing(0); Hold(m, 6, false); Hold(m, 5, true); });
    run.At(14, [&](CMachine& m) { seen["thrust"] = Playing(4); Hold(m, 5, false); Hold(m, 7, true); });
    run.At(16, [&](CMachine& m) { seen["explosion"] = Playing(1); Hold(m, 7, false); Hold(m, 1, true); });
    run.At(18, [&](CMachine& m) { seen["saucer"] = Playing(8); Hold(m, 1, false); Hold(m, 0, true); });
    run.At(20, [&](CMachine& m) {
        seen["life"] = Playing(10);
        seen["counter"] = Playing(sound::kSlotCoinCounter);
        // Slot 5 was released at frame 14, so its sound has had six frames to stop.
        seen["thrust stopped"] = !Playing(4);
        Hold(m, 0, false);
    });
    uint8_t pageBefore = 0, pageAfter = 0;
    run.At(100, [&](CMachine& m) { pageBefore = m.Memory()[0x0200]; });
    run.At(140, [&](CMachine& m) { pageAfter = m.Memory()[0x0200]; });
    bool lampsAlternate = false;
    // Steps run by frame number, not in the order they are written, so this one comes before those
    // at 100 and 140.
    run.At(40, [&](CMachine& m) { lampsAlternate = m.m_controlPanel->LampLit(0) != m.m_controlPanel->LampLit(1); });
    ASSERT_TRUE(run.Run(140));
    for (const char* name : {"fire", "thrust", "explosion", "saucer", "life", "counter", "thrust stopped"}) {
        // Looking up a missing name inserts false, so a check that never ran fails here as well.
        EXPECT_TRUE(seen[name]) << name;
    }
    EXPECT_EQ(pageBefore, 1);
    EXPECT_EQ(pageAfter, 2) << "the pages are exchanged at frame 128";
    EXPECT_TRUE(lampsAlternate);
}

// Uses the same chain of press, check and release two frames apart, and also checks that the
// shield sound stops on release and that the tone ends.
TEST(AsteroidsDeluxeDemo, PlaysPokeySoundsFromTheControls) {
    DemoRun run(2);
    std::map<std::string, bool> seen;
    run.At(10, [](CMachine& m) { Hold(m, 7, true); });  // shields
    run.At(12, [&](CMachine& m) { seen["shields"] = Playing(0); Hold(m, 7, false); Hold(m, 6, true); });
    run.At(14, [&](CMachine& m) { seen["shields stopped"] = !Playing(0); seen["fire"] = Playing(1); Hold(m, 6, false); Hold(m, 3, true); });
    run.At(16, [&](CMachine& m) { seen["effect"] = Playing(6); Hold(m, 3, false); Hold(m, 1, true); });
    run.At(18, [&](CMachine& m) { seen["tone"] = Playing(11); Hold(m, 1, false); Hold(m, 0, true); });
    run.At(20, [&](CMachine& m) {
        seen["coin sound"] = Playing(13);
        seen["tone ended"] = !Playing(11);
        seen["counter"] = Playing(sound::kSlotCoinCounter);
        Hold(m, 0, false);
        Hold(m, 4, true);
    });
    run.At(22, [&](CMachine& m) { seen["explosion"] = Playing(2); Hold(m, 4, false); });
    ASSERT_TRUE(run.Run(24));
    for (const auto& [name, ok] : seen) EXPECT_TRUE(ok) << name;
    // The loop above only visits entries that exist. The count catches a step that never ran.
    EXPECT_EQ(seen.size(), 9u);
}

TEST(LunarLanderDemo, ThrustToneFollowsTheThrustControlAndSelectMovesTheLamp) {
    DemoRun run(0);
    // The volumes start at -1, so a step that did not run fails the comparisons below.
    int volumeEarly = -1, volumeLate = -1;
    bool lamp2 = false, lamp3 = false, tone = false, explosion = false;
    // The control is held from frame 5 to frame 140. Frame 40 therefore samples the volume while
    // the thrust is still climbing, and frame 140 once it is full.
    run.At(5, [](CMachine& m) { Hold(m, 5, true); });
    run.At(40, [&](CMachine&) { volumeEarly = sound::g_samplePlayer.Slot(0).volume; });
    run.At(140, [&](CMachine& m) {
        volumeLate = sound::g_samplePlayer.Slot(0).volume;
        lamp2 = m.m_controlPanel->LampLit(2);
        Hold(m, 5, false);
        Hold(m, 2, true);
    });
    run.At(142, [&](CMachine& m) { tone = Playing(2); Hold(m, 2, false); });
    // The lamp is read ten frames after the press, not two, because a mission lamp changes only
    // after several writes of its new state.
    run.At(150, [&](CMachine& m) { lamp3 = m.m_controlPanel->LampLit(3); Hold(m, 6, true); });
    run.At(152, [&](CMachine& m) { explosion = Playing(1); Hold(m, 6, false); });
    ASSERT_TRUE(run.Run(154));
    EXPECT_GT(volumeEarly, 0);
    EXPECT_EQ(volumeLate, 255) << "full thrust";
    EXPECT_LT(volumeEarly, volumeLate);
    EXPECT_TRUE(lamp2) << "the first mission lamp";
    EXPECT_TRUE(tone);
    EXPECT_TRUE(lamp3) << "select moved to the second mission lamp";
    EXPECT_TRUE(explosion);
}

}  // namespace

namespace {

struct SelfTestCase {
    int index;
    uint16_t address;
    uint8_t mask;
    // The masked input with the switch on. With it off the masked bits are inverted: mask 0x02
    // with 0x00 on gives 0x02 off, and mask 0xFF with 0xFF on gives 0x00 off.
    uint8_t whenOn;
};

class DemoSelfTestTest : public ::testing::TestWithParam<SelfTestCase> {};

// With the self-test switch on the loop delivers no interrupts; the demos
// then pace themselves by the clock byte and show "SELF TEST".
TEST_P(DemoSelfTestTest, KeepsDrawingWithoutInterruptsWhileTheSwitchIsOn) {
    const SelfTestCase& c = GetParam();
    DemoRun run(c.index);
    // Set between creating the machine and Init, so that the run begins with the switch on.
    run.Machine().m_selfTest = 1;
    uint8_t input = 0;
    int vectorsOn = 0;
    run.At(30, [&](CMachine& m) {
        input = m.Memory()[c.address];
        vectorsOn = m.m_display->CurrentListLength();
        m.m_selfTest = 0;  // as the settings dialog does: stored, saved, then a reset
        m.SaveConfig();
        // This only asks for the reset. The step at frame 60 looks at the input and the picture
        // after it.
        m.m_resetRequest = 1;
    });
    uint8_t inputOff = 0;
    int vectorsOff = 0;
    run.At(60, [&](CMachine& m) {
        inputOff = m.Memory()[c.address];
        vectorsOff = m.m_display->CurrentListLength();
    });
    ASSERT_TRUE(run.Run(60));
    EXPECT_EQ(input & c.mask, c.whenOn);
    EXPECT_EQ(inputOff & c.mask, c.whenOn ^ c.mask) << "a reset sets the input from the switch again";
    EXPECT_GT(vectorsOn, vectorsOff) << "the self-test banner";
}

std::string SelfTestCaseName(const ::testing::TestParamInfo<SelfTestCase>& param) {
    const char* names[] = {"LunarLander", "Asteroids", "AsteroidsDeluxe"};
    return names[param.param.index];
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoSelfTestTest,
                         ::testing::Values(SelfTestCase{0, 0x2000, 0x02, 0x00},
                                           SelfTestCase{1, 0x2007, 0xFF, 0xFF},
                                           SelfTestCase{2, 0x2007, 0xFF, 0xFF}),
                         SelfTestCaseName);

}  // namespace
