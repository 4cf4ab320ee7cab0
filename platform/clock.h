// Clock: the host time, sleeping, and the 16 ms periodic tick, as the
// emulation thread uses them.
//
// Manual
// - NowMicroseconds: a monotonic time in microseconds (any origin).
// - WholeSeconds: the time in whole seconds, for the once-a-second
//   statistics (the runtime's clock in the real program).
// - SleepMilliseconds: the calling thread waits that long.
// - StartPeriodicTimer(periodMs, tick): calls tick(id) every period on a
//   thread of the clock's own, until StopPeriodicTimer(id); returns the
//   timer's id (never 0). The callback must only count: it runs beside the
//   emulation thread and shares nothing else with it.
//
// SystemClock() is the real clock (steady clock, this_thread::sleep_for,
// one timer thread per timer). CFakeClock is for tests: time moves only when
// someone sleeps or calls Advance, and its timers tick synchronously as the
// time passes each period boundary, so a test sees exact, repeatable counts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

using TimerCallback = std::function<void(int timerId)>;

class CClock {
public:
    virtual ~CClock() = default;
    virtual int64_t NowMicroseconds() = 0;
    virtual int64_t WholeSeconds() = 0;
    virtual void SleepMilliseconds(int milliseconds) = 0;
    virtual int StartPeriodicTimer(int periodMilliseconds, TimerCallback tick) = 0;
    virtual void StopPeriodicTimer(int timerId) = 0;
};

// The host's clock, shared by every caller.
CClock& SystemClock();

class CFakeClock : public CClock {
public:
    int64_t NowMicroseconds() override;
    // Whole seconds of the fake time.
    int64_t WholeSeconds() override;
    // Advances the time by the given amount (ticking the timers on the way).
    void SleepMilliseconds(int milliseconds) override;
    int StartPeriodicTimer(int periodMilliseconds, TimerCallback tick) override;
    void StopPeriodicTimer(int timerId) override;

    // Moves the time on without a sleep (work the host spent).
    void Advance(int64_t microseconds);
    // How many sleeps were asked for, and their total length.
    int64_t SleepCount() const;
    int64_t SleptMicroseconds() const;
    int ActiveTimers() const;

private:
    struct Timer {
        int64_t periodMicroseconds;
        int64_t nextMicroseconds;
        TimerCallback tick;
    };

    mutable std::mutex m_mutex;
    int64_t m_now = 0;
    int64_t m_sleepCount = 0;
    int64_t m_slept = 0;
    int m_nextId = 1;
    std::map<int, Timer> m_timers;
};

}  // namespace platform
