// The frame's demo and fast-forward commands as a player uses them: a game
// recorded from the running machine with real key events, played back from
// the file it wrote, a demo of another machine refused, and fast-forward on
// its held key and its menu item.
#include <chrono>
#include <fstream>
#include <thread>

#include "drivers/controls_help.h"
#include "frame_fixture.h"
#include "machine/demo_file.h"

namespace frame_testing {
namespace {

constexpr int kAsteroids = 1;

// Waits until the running machine has run `slices` more slices.
bool RunSlices(CMachine& machine, int64_t slices) {
    const int64_t until = machine.m_totals.slices + slices;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (machine.m_totals.slices < until) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(FrameTest, RecordDemoRecordsTheGameAndPlayDemoPlaysItBack) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    for (int id : {cmd::kRecordDemo, cmd::kPlayDemo, cmd::kFastForward}) EXPECT_FALSE(Enabled(id)) << id;
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    ASSERT_NE(frame.Machine(), nullptr);
    EXPECT_TRUE(Enabled(cmd::kPlayDemo));
    EXPECT_FALSE(Enabled(cmd::kRecordDemo));  // only a running machine records
    frame.OnCommand(cmd::kRun);
    CMachine& machine = *frame.Machine();
    EXPECT_TRUE(Enabled(cmd::kRecordDemo));

    frame.OnCommand(cmd::kRecordDemo);
    EXPECT_TRUE(Checked(cmd::kRecordDemo));
    EXPECT_EQ(frame.Menus().ShownText(Which::Main, cmd::kRecordDemo), "Stop Recording &Demo");
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Recording; }));
    ASSERT_TRUE(RunSlices(machine, 50));
    SendKey(QEvent::KeyPress, Qt::Key_3);  // Coin
    ASSERT_TRUE(RunSlices(machine, 20));
    SendKey(QEvent::KeyRelease, Qt::Key_3);
    ASSERT_TRUE(RunSlices(machine, 50));
    frame.OnCommand(cmd::kRecordDemo);
    EXPECT_FALSE(Checked(cmd::kRecordDemo));
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::None; }));

    const fs::path demo = m_dir / "Demos" / "Asteroids0000.lfd";
    machine::CDemoReader reader;
    std::string error;
    ASSERT_TRUE(reader.Load(demo.string(), error)) << error;
    EXPECT_FALSE(reader.Damaged());
    EXPECT_EQ(reader.Header().machineName, "Asteroids");
    EXPECT_EQ(reader.Header().romChecksums, machine.RomChecksums());
    EXPECT_GE(reader.Length(), 120);
    int64_t coinSlices = 0;
    for (machine::DemoInput input; reader.Next(input);) {
        if (input[machine::kDemoKeys] & 0x01) ++coinSlices;  // the coin is key slot 0
    }
    EXPECT_GE(coinSlices, 15);
    EXPECT_LE(coinSlices, 60);

    // Played back from the file, the machine runs on when it ends.
    frame.demoAnswer = QString::fromStdString(demo.string());
    frame.OnCommand(cmd::kPlayDemo);
    EXPECT_EQ(frame.demoChoices, 1);
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Playing; }));
    EXPECT_FALSE(Checked(cmd::kRecordDemo));
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::None; }, 20000));
    EXPECT_EQ(machine.m_running, 1);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();

    // The next recording takes the next number; a stop ends it.
    frame.OnCommand(cmd::kRecordDemo);
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Recording; }));
    frame.OnCommand(cmd::kStop);
    EXPECT_FALSE(Checked(cmd::kRecordDemo));
    EXPECT_FALSE(Enabled(cmd::kRecordDemo));
    machine::CDemoReader second;
    EXPECT_TRUE(second.Load((m_dir / "Demos" / "Asteroids0001.lfd").string(), error)) << error;
    EXPECT_FALSE(second.Damaged());
}

TEST_F(FrameTest, PlayDemoRefusesWhatItCannotPlay) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    ASSERT_NE(frame.Machine(), nullptr);

    const fs::path tempest = m_dir / "tempest.lfd";
    {
        machine::CDemoWriter writer;
        ASSERT_TRUE(writer.Create(tempest.string()));
        machine::DemoHeader header;
        header.machineName = "Tempest";
        ASSERT_TRUE(writer.Begin(header));
        writer.Record(machine::RestingDemoInput());
        ASSERT_TRUE(writer.Finish());
    }
    const fs::path garbage = m_dir / "garbage.lfd";
    std::ofstream(garbage) << "nothing of the kind";
    struct Case {
        fs::path file;
        std::string message;
    };
    for (const Case& c : {Case{tempest, "This demo was recorded on Tempest, not on Asteroids."},
                          Case{garbage, "Not a Lumenfold demo file: " + garbage.string()}}) {
        m_alerts.Clear();
        frame.demoAnswer = QString::fromStdString(c.file.string());
        frame.OnCommand(cmd::kPlayDemo);
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts().front(), c.message);
        EXPECT_FALSE(frame.EmulationThreadExists());
        EXPECT_FALSE(frame.Machine()->DemoRequestPending());
    }
    // Cancel in the file dialog does nothing.
    m_alerts.Clear();
    frame.demoAnswer.clear();
    frame.OnCommand(cmd::kPlayDemo);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(frame.EmulationThreadExists());
}

TEST_F(FrameTest, FastForwardWhileItsKeyIsHeldOrItsItemChecked) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    frame.OnCommand(cmd::kRun);
    CMachine& machine = *frame.Machine();
    EXPECT_TRUE(Enabled(cmd::kFastForward));
    EXPECT_EQ(frame.Menus().ShownText(Which::Main, cmd::kFastForward), "&Fast Forward\tTAB");

    SendKey(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(machine.m_fastForward, 1);
    EXPECT_TRUE(sound::g_samplePlayer.Muted());
    EXPECT_TRUE(Checked(cmd::kFastForward));
    EXPECT_EQ(platform::g_inputState.keyDown[kFastForwardKey], 0);  // not a key of the machine
    SendKey(QEvent::KeyRelease, Qt::Key_Tab);
    EXPECT_EQ(machine.m_fastForward, 0);
    EXPECT_FALSE(sound::g_samplePlayer.Muted());
    EXPECT_FALSE(Checked(cmd::kFastForward));

    frame.OnCommand(cmd::kFastForward);
    EXPECT_EQ(machine.m_fastForward, 1);
    EXPECT_TRUE(Checked(cmd::kFastForward));
    frame.OnCommand(cmd::kStop);
    EXPECT_EQ(machine.m_fastForward, 0);
    EXPECT_FALSE(sound::g_samplePlayer.Muted());
    EXPECT_FALSE(Checked(cmd::kFastForward));
    EXPECT_FALSE(Enabled(cmd::kFastForward));
}

// The rewind key takes the running game back through the moments it noted,
// and letting go plays on from there; its menu item does the same until
// chosen again.
TEST_F(FrameTest, RewindWhileItsKeyIsHeldOrItsItemChecked) {
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.machinesAnswer = kAsteroids;
    frame.OnCommand(cmd::kMachines);
    EXPECT_FALSE(Enabled(cmd::kRewind));
    frame.OnCommand(cmd::kRun);
    CMachine& machine = *frame.Machine();
    EXPECT_TRUE(Enabled(cmd::kRewind));
    EXPECT_EQ(frame.Menus().ShownText(Which::Main, cmd::kRewind), "Re&wind\tBACKSPACE");
    const machine::CRewindHistory& history = machine.RewindHistory();
    ASSERT_TRUE(WaitUntil([&] { return history.ReachSlices() >= 250; }, 10000));  // a second of play

    SendKey(QEvent::KeyPress, Qt::Key_Backspace);
    EXPECT_EQ(machine.m_rewind, 1);
    EXPECT_TRUE(Checked(cmd::kRewind));
    EXPECT_EQ(platform::g_inputState.keyDown[kRewindKey], 0);  // not a key of the machine
    const int64_t reach = history.ReachSlices();
    ASSERT_TRUE(WaitUntil([&] { return history.ReachSlices() <= reach - 100; }, 10000));
    SendKey(QEvent::KeyRelease, Qt::Key_Backspace);
    EXPECT_EQ(machine.m_rewind, 0);
    EXPECT_FALSE(Checked(cmd::kRewind));
    const int64_t reached = history.ReachSlices();
    EXPECT_TRUE(WaitUntil([&] { return history.ReachSlices() >= reached + 100; }, 10000));  // playing on

    // A recording is one unbroken game: going back ends it.
    frame.OnCommand(cmd::kRecordDemo);
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Recording; }));
    frame.OnCommand(cmd::kRewind);
    EXPECT_EQ(machine.m_rewind, 1);
    EXPECT_TRUE(Checked(cmd::kRewind));
    ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::None; }));
    EXPECT_TRUE(WaitUntil([&] { return !Checked(cmd::kRecordDemo); }));
    frame.OnCommand(cmd::kRewind);
    EXPECT_EQ(machine.m_rewind, 0);
    frame.OnCommand(cmd::kRewind);
    frame.OnCommand(cmd::kStop);
    EXPECT_EQ(machine.m_rewind, 0);
    EXPECT_FALSE(Checked(cmd::kRewind));
    EXPECT_FALSE(Enabled(cmd::kRewind));
}

}  // namespace
}  // namespace frame_testing
