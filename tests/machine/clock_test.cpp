// The clock the emulation loop paces by: the fake clock's exact ticks and
// the system clock's timer thread (started, ticking, stopped for good).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace {

TEST(FakeClock, TicksAtEveryPeriodBoundaryAsTimePasses) {
    platform::CFakeClock clock;
    int ticks = 0;
    int64_t lastTickTime = -1;
    const int id = clock.StartPeriodicTimer(16, [&](int timerId) {
        EXPECT_EQ(timerId, 1);
        ++ticks;
        lastTickTime = clock.NowMicroseconds();
    });
    EXPECT_EQ(id, 1);
    clock.SleepMilliseconds(15);
    EXPECT_EQ(ticks, 0);
    clock.SleepMilliseconds(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(lastTickTime, 16000);  // the callback sees the time of its tick
    clock.Advance(1000000 - 16000);  // the rest of a second of host work
    EXPECT_EQ(ticks, 62);            // 1000 / 16
    EXPECT_EQ(clock.WholeSeconds(), 1);
    EXPECT_EQ(clock.SleepCount(), 2);
    EXPECT_EQ(clock.SleptMicroseconds(), 16000);
    clock.StopPeriodicTimer(id);
    clock.SleepMilliseconds(100);
    EXPECT_EQ(ticks, 62);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(FakeClock, TwoTimersTickInTimeOrder) {
    platform::CFakeClock clock;
    std::vector<int> order;
    const int a = clock.StartPeriodicTimer(10, [&](int id) { order.push_back(id); });
    const int b = clock.StartPeriodicTimer(25, [&](int id) { order.push_back(id); });
    clock.Advance(50000);
    EXPECT_EQ(order, (std::vector<int>{a, a, b, a, a, a, b}));  // 10 20 25 30 40 50 50
}

TEST(SystemClock, TimerThreadTicksUntilStopped) {
    platform::CClock& clock = platform::SystemClock();
    std::atomic<int> ticks{0};
    const int id = clock.StartPeriodicTimer(1, [&](int) { ticks.fetch_add(1); });
    EXPECT_NE(id, 0);
    for (int i = 0; i < 5000 && ticks.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ticks.load(), 3);
    clock.StopPeriodicTimer(id);  // joins the thread: no tick can follow
    const int atStop = ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ticks.load(), atStop);
    clock.StopPeriodicTimer(id);  // a second stop does nothing
    const int64_t before = clock.NowMicroseconds();
    clock.SleepMilliseconds(1);
    EXPECT_GE(clock.NowMicroseconds() - before, 1000);
}

}  // namespace
