// The emulation loop on a fake clock: interrupts paced to 250 per host
// second, drawn frames limited to one per 16 ms tick, frame skip, dropped
// late frames, requests served while paused, and cold starts; the thread's
// waits and its priority.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "core/app_settings.h"
#include "machine/emulation_thread.h"
#include "machine_test_support.h"
#include "pacing_machine.h"
#include "platform/clock.h"

namespace machine_test {
namespace {

class EmulationLoopTest : public ProgramDirTest {
protected:
    // A pacing machine on the fake clock, its program starting a frame every
    // `period` interrupts, Init done.
    std::unique_ptr<CPacingMachine> MakeMachine(uint8_t period, int frameSkipExtra = 0) {
        WriteFile("pacing.bin", CPacingMachine::Program(period));
        auto machine = std::make_unique<CPacingMachine>(frameSkipExtra);
        machine->SetClock(&m_clock);
        EXPECT_EQ(machine->Init(), 1);
        return machine;
    }

    // Runs the loop on this thread until `done` says so after a drawn frame.
    void RunUntil(CMachine& machine, std::function<bool(int64_t)> done) {
        machine.SetFrameObserver([&machine, done](int64_t frames) {
            if (done(frames)) machine.m_running = 0;
        });
        machine.m_running = 1;
        machine.Run();
        machine.SetFrameObserver(nullptr);
    }

    void RunForHostSeconds(CMachine& machine, double seconds) {
        const int64_t end = m_clock.NowMicroseconds() + static_cast<int64_t>(seconds * 1e6);
        RunUntil(machine, [this, end](int64_t) { return m_clock.NowMicroseconds() >= end; });
    }

    platform::CFakeClock m_clock;
};

// The machine's frame structure, regulated: whatever it is, the interrupts
// come 250 times per host second and no tick sees two drawn frames.
struct PacingCase {
    const char* label;
    uint8_t period;          // interrupts between vector-generator starts
    int frameSkip;
    int frameSkipExtra;
    double drawnPerSecond;   // expected drawn frames per host second
};

TEST_F(EmulationLoopTest, RegulatedInterruptRateAndDrawnFrames) {
    const PacingCase cases[] = {
        {"a start every 4 interrupts (Asteroids)", 4, 0, 0, 62.5},
        {"a start every 6 interrupts (Lunar Lander)", 6, 0, 0, 250.0 / 6},
        {"a start every interrupt (Tempest when the picture is small)", 1, 0, 0, 62.5},
        {"every 4 interrupts, frame skip 2", 4, 2, 0, 62.5 / 3},
        {"every interrupt, Tempest's extra skip", 1, 0, 1, 62.5},
        {"every 4 interrupts, Tempest's extra skip", 4, 0, 1, 62.5 / 2},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.label);
        core::g_appSettings.frameSkip = c.frameSkip;
        auto machine = MakeMachine(c.period, c.frameSkipExtra);
        const int64_t start = m_clock.NowMicroseconds();
        RunForHostSeconds(*machine, 4.0);
        const double hostSeconds = (m_clock.NowMicroseconds() - start) / 1e6;
        const double interruptsPerSecond = machine->m_totals.slices / hostSeconds;
        EXPECT_NEAR(interruptsPerSecond, 250.0, 2.0);
        const double drawnPerSecond = machine->m_totals.framesDrawn / hostSeconds;
        EXPECT_NEAR(drawnPerSecond, c.drawnPerSecond, c.drawnPerSecond * 0.05 + 1);
        // Never more than one drawn frame per 16 ms tick.
        EXPECT_LE(machine->m_totals.framesDrawn, hostSeconds * 1000 / 16 + 1);
        // The program itself saw every interrupt and made every start.
        EXPECT_NEAR(machine->Interrupts(), machine->m_totals.slices, 2);
        EXPECT_NEAR(machine->Starts(), machine->m_totals.slices / c.period, 2);
        // 100 % is the arcade machine's own speed.
        EXPECT_NEAR(machine->m_speedPercent, 100.0f, 1.0f);
        EXPECT_EQ(machine->m_totals.framesDropped, 0);
        EXPECT_EQ(m_clock.ActiveTimers(), 0);  // the tick source ended with the run
    }
    core::g_appSettings.frameSkip = 0;
}

TEST_F(EmulationLoopTest, StatisticsCountTheLastWholeSecond) {
    auto machine = MakeMachine(6);
    RunForHostSeconds(*machine, 3.0);
    EXPECT_NEAR(machine->m_fps, 42, 1);  // 250 / 6 frames drawn in a second
    EXPECT_NEAR(machine->m_speedPercent, 100.0f, 1.0f);
}

TEST_F(EmulationLoopTest, UnregulatedNothingWaitsAndEveryStartIsDrawn) {
    core::g_appSettings.speedRegulation = 0;
    auto machine = MakeMachine(1);
    RunUntil(*machine, [](int64_t frames) { return frames >= 300; });
    EXPECT_EQ(m_clock.SleepCount(), 0);
    EXPECT_EQ(machine->m_totals.framesDrawn, 300);
    EXPECT_EQ(machine->m_totals.framesEarly, 0);
    EXPECT_NEAR(machine->m_totals.slices, 300, 2);
    core::g_appSettings.frameSkip = 3;
    RunUntil(*machine, [](int64_t frames) { return frames >= 100; });
    EXPECT_EQ(machine->m_totals.framesDrawn, 100);
    EXPECT_EQ(machine->m_totals.framesSkipped, 300);  // frame skip saves drawing only
    core::g_appSettings.frameSkip = 0;
    core::g_appSettings.speedRegulation = 1;
}

TEST_F(EmulationLoopTest, LateFramesAreDroppedAndTheNextDrawnAtOnce) {
    auto machine = MakeMachine(4);
    // Every start costs the host 30 ms: the host cannot keep up.
    machine->SetHostWorkPerStart(&m_clock, 30000);
    RunForHostSeconds(*machine, 4.0);
    EXPECT_GT(machine->m_totals.framesDropped, 0);
    // After a drop the next start is drawn, so drops never outnumber draws.
    EXPECT_LE(machine->m_totals.framesDropped, machine->m_totals.framesDrawn + 1);
    // The emulation re-anchored rather than racing: it runs below real time.
    EXPECT_LT(machine->m_speedPercent, 100.0f);
    EXPECT_GT(machine->m_speedPercent, 0.0f);
}

TEST_F(EmulationLoopTest, StopAndStartColdStartsTheMachine) {
    auto machine = MakeMachine(4);
    RunUntil(*machine, [](int64_t frames) { return frames >= 20; });
    EXPECT_GE(machine->Starts(), 20);
    // The second run starts from the reset vector with cleared RAM: its
    // first drawn frame is the program's first start, made before the
    // program counts it.
    int startsAtFirstFrame = -1;
    RunUntil(*machine, [&](int64_t frames) {
        if (frames == 1) startsAtFirstFrame = machine->Starts();
        return frames >= 1;
    });
    EXPECT_EQ(startsAtFirstFrame, 0);
    // Both runs wrote the configuration on their way out.
    EXPECT_TRUE(Exists("Configuration/Pacing Test.cfg"));
}

TEST_F(EmulationLoopTest, RequestsAreServedWhilePaused) {
    auto machine = MakeMachine(4);
    CEmulationThread thread;
    machine->SetFrameObserver([&](int64_t frames) {
        if (frames == 10) machine->m_paused = 1;
    });
    ASSERT_TRUE(thread.Start(*machine));
    const auto wait = [](const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };
    ASSERT_TRUE(wait([&] { return machine->m_paused.load() == 1; }));
    // Save, then reset, while paused: both are carried out without a slice
    // (the slice that paused has ended once the save has been served).
    machine->m_saveRequest = 1;
    ASSERT_TRUE(wait([&] { return Exists("Saved Games/Pacing Test.cpu"); }));
    const int64_t slicesWhenPaused = machine->m_totals.slices;
    const std::vector<uint8_t> ram = ReadFile("Saved Games/Pacing Test.ram");
    ASSERT_EQ(ram.size(), 1024u);
    EXPECT_GT(ram[0x11], 0);  // the starts counter was saved
    machine->m_resetRequest = 1;
    ASSERT_TRUE(wait([&] { return machine->m_resetRequest.load() == 0; }));
    EXPECT_EQ(machine->m_totals.slices, slicesWhenPaused);
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_EQ(machine->Starts(), 0);  // cold: RAM cleared, no slice since
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(EmulationLoopTest, StartDoesNothingWhileRunningOrPaused) {
    auto machine = MakeMachine(4);
    CEmulationThread thread;
    machine->m_paused = 1;
    EXPECT_FALSE(thread.Start(*machine));
    machine->m_paused = 0;
    ASSERT_TRUE(thread.Start(*machine));
    EXPECT_FALSE(thread.Start(*machine));
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_EQ(machine->m_running, 0);
}

TEST_F(EmulationLoopTest, WaitRunsWhatItIsGivenUntilTheRunEnds) {
    // The run cannot end until the waiting thread has done something for it,
    // as when the ending run raises an alert that only the interface thread
    // can show.
    auto machine = MakeMachine(4);
    std::atomic<bool> served = false;
    machine->SetFrameObserver([&](int64_t frames) {
        if (frames != 10) return;
        while (!served) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        machine->m_running = 0;
    });
    CEmulationThread thread;
    ASSERT_TRUE(thread.Start(*machine));
    EXPECT_EQ(thread.Machine(), machine.get());
    EXPECT_FALSE(thread.Wait(50));  // nothing serves it: the run goes on
    EXPECT_TRUE(thread.IsRunning());
    int calls = 0;
    std::thread::id callerThread;
    EXPECT_TRUE(thread.Wait(5000, [&] {
        ++calls;
        callerThread = std::this_thread::get_id();
        served = true;
    }));
    EXPECT_GE(calls, 1);
    EXPECT_EQ(callerThread, std::this_thread::get_id());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(machine->m_running, 0);
    served = true;  // lets a run that was never served end, so the thread can be joined
}

TEST_F(EmulationLoopTest, StopServesWhileItWaitsAndGivesUpWhenTheRunHangs) {
    auto machine = MakeMachine(4);
    std::atomic<bool> release = false;
    std::atomic<bool> hanging = false;
    machine->SetFrameObserver([&](int64_t frames) {
        if (frames != 10) return;
        hanging = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    CEmulationThread thread;
    ASSERT_TRUE(thread.Start(*machine));
    while (!hanging) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int calls = 0;
    EXPECT_FALSE(thread.Stop(30, [&] { ++calls; }));
    EXPECT_GE(calls, 1);
    EXPECT_EQ(machine->m_running, 0);
    EXPECT_TRUE(thread.IsRunning());
    release = true;
    EXPECT_TRUE(thread.Wait(5000));
    EXPECT_FALSE(thread.IsRunning());
}

// The nice value the emulation thread runs with, seen from inside its run.
TEST_F(EmulationLoopTest, ThreadTakesItsPriorityBeforeTheRunOrKeepsTheInheritedOne) {
    const auto niceOfThisThread = [] {
        return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    };
    const int inherited = niceOfThisThread();
    if (inherited > 10) GTEST_SKIP() << "this process already runs below the low priority (nice " << inherited << ")";
    struct Case {
        const char* label;
        std::optional<int> threadPriority;
        int nice;
    };
    const Case cases[] = {{"none given", std::nullopt, inherited}, {"Low", 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto machine = MakeMachine(4);
        int seen = -100;
        machine->SetFrameObserver([&](int64_t) {
            seen = niceOfThisThread();
            machine->m_running = 0;
        });
        CEmulationThread thread;
        ASSERT_TRUE(thread.Start(*machine, c.threadPriority));
        ASSERT_TRUE(thread.Wait(5000));
        EXPECT_EQ(seen, c.nice);
    }
    EXPECT_EQ(niceOfThisThread(), inherited);
}

TEST_F(EmulationLoopTest, CycleCounterWrapsAfterItsThirtyTwoBits) {
    auto machine = MakeMachine(4);
    machine->m_cycleCount = 0x7FFFF000;  // about 2.7 slices before the top
    int32_t sinceStart = -1;
    RunUntil(*machine, [&](int64_t frames) {
        sinceStart = machine->CyclesSinceVectorStart();
        return frames >= 10;
    });
    EXPECT_LT(machine->m_cycleCount, 0);  // wrapped
    EXPECT_GE(sinceStart, 0);
    EXPECT_LT(sinceStart, 100);  // the observer runs right after the start
}

TEST_F(EmulationLoopTest, SelfTestStopsTheInterruptAndSetsItsInput) {
    auto machine = MakeMachine(4);
    machine->m_selfTest = 1;
    machine->SaveConfig();
    int64_t end = m_clock.NowMicroseconds() + 200000;
    machine->SetFrameObserver(nullptr);
    machine->m_running = 1;
    // No frames come without interrupts; stop from the loop's own clock.
    std::thread stopper([&] {
        while (m_clock.NowMicroseconds() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        machine->m_running = 0;
    });
    machine->Run();
    stopper.join();
    EXPECT_EQ(machine->Interrupts(), 0);
    EXPECT_GT(machine->m_totals.slices, 0);
    EXPECT_EQ(machine->Memory()[0x2007], 0xFF);
}

}  // namespace
}  // namespace machine_test
