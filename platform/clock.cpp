/*
 * Provides a system clock built on the standard library and a fake clock whose time moves only
 * when told to. The system clock gives each periodic timer its own thread, and stopping the timer
 * joins that thread. The fake clock starts no threads: sleeping goes through Advance, which runs
 * the due ticks on the caller's thread. Both run ticks with their locks released, so a tick may
 * read the clock.
 */
#include "platform/clock.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <thread>
#include <vector>

namespace platform {
namespace {

// One thread per timer, woken at absolute times so that the ticks do not
// drift, and stopped through a condition variable so that stopping is prompt.
class CTimerThread {
public:
    CTimerThread(int id, int periodMilliseconds, TimerCallback tick)
        : m_id(id), m_period(std::chrono::milliseconds(periodMilliseconds)), m_tick(std::move(tick)),
          m_thread([this] { Loop(); }) {}

    ~CTimerThread() {
        {
            // Setting the flag under the mutex keeps the loop from testing it and then missing the
            // wake-up. The join below also waits for a tick in progress.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Loop() {
        auto next = std::chrono::steady_clock::now() + m_period;
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (m_wake.wait_until(lock, next, [this] { return m_stop; })) break;
            // Unlocked during the tick so that the destructor can set the stop flag meanwhile.
            lock.unlock();
            m_tick(m_id);
            lock.lock();
            next += m_period;
            const auto now = std::chrono::steady_clock::now();
            // With a 10 ms period, a lag of up to 100 ms is made up by ticks in quick succession;
            // beyond that the missed ticks are dropped.
            if (next < now - 10 * m_period) next = now + m_period;  // the host was asleep
        }
    }

    const int m_id;
    const std::chrono::steady_clock::duration m_period;
    const TimerCallback m_tick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;  // last: starts after the fields above exist
};

class CSystemClock : public CClock {
public:
    int64_t NowMicroseconds() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Calendar time, unrelated to the steady count behind NowMicroseconds.
    int64_t WholeSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }

    void SleepMilliseconds(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    int StartPeriodicTimer(int periodMilliseconds, TimerCallback tick) override {
        std::lock_guard lock(m_mutex);
        const int id = m_nextId++;
        m_timers[id] = std::make_unique<CTimerThread>(id, periodMilliseconds, std::move(tick));
        return id;
    }

    void StopPeriodicTimer(int timerId) override {
        // The timer leaves the map under the lock but is destroyed after it, so waiting for a
        // running tick does not block other timer calls.
        std::unique_ptr<CTimerThread> timer;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_timers.find(timerId);
            if (it == m_timers.end()) return;
            timer = std::move(it->second);
            m_timers.erase(it);
        }
        timer.reset();  // joins outside the lock
    }

private:
    std::mutex m_mutex;
    int m_nextId = 1;
    std::map<int, std::unique_ptr<CTimerThread>> m_timers;
};

}  // namespace

CClock& SystemClock() {
    static CSystemClock clock;
    return clock;
}

// ---- CFakeClock -------------------------------------------------------------

int64_t CFakeClock::NowMicroseconds() {
    std::lock_guard lock(m_mutex);
    return m_now;
}

int64_t CFakeClock::WholeSeconds() { return NowMicroseconds() / 1000000; }

void CFakeClock::SleepMilliseconds(int milliseconds) {
    {
        std::lock_guard lock(m_mutex);
        ++m_sleepCount;
        m_slept += static_cast<int64_t>(milliseconds) * 1000;
    }
    Advance(static_cast<int64_t>(milliseconds) * 1000);
}

void CFakeClock::Advance(int64_t microseconds) {
    // Ticks are delivered in time order, outside the lock, so a callback may
    // read the clock.
    std::unique_lock lock(m_mutex);
    // A 10 ms timer started at 0 and advanced by 25000 ticks at 10000 and 20000, and the clock
    // then stands at 25000.
    const int64_t end = m_now + microseconds;
    for (;;) {
        int dueId = 0;
        // One past the end stands for nothing due; dueId 0 marks the same case, so 0 cannot serve
        // as a timer id.
        int64_t dueAt = end + 1;
        for (const auto& [id, timer] : m_timers) {
            if (timer.nextMicroseconds <= end && timer.nextMicroseconds < dueAt) {
                dueId = id;
                dueAt = timer.nextMicroseconds;
            }
        }
        if (dueId == 0) break;
        Timer& timer = m_timers[dueId];
        // During the callback the clock shows the tick's own due time, not the end of the advance.
        m_now = dueAt;
        timer.nextMicroseconds += timer.periodMicroseconds;
        // Copied because the tick may stop this timer, which erases the entry while the callback
        // is still running.
        TimerCallback tick = timer.tick;
        lock.unlock();
        tick(dueId);
        lock.lock();
    }
    m_now = end;
}

int CFakeClock::StartPeriodicTimer(int periodMilliseconds, TimerCallback tick) {
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    const int64_t period = static_cast<int64_t>(periodMilliseconds) * 1000;
    m_timers[id] = Timer{period, m_now + period, std::move(tick)};
    return id;
}

void CFakeClock::StopPeriodicTimer(int timerId) {
    std::lock_guard lock(m_mutex);
    m_timers.erase(timerId);
}

int64_t CFakeClock::SleepCount() const {
    std::lock_guard lock(m_mutex);
    return m_sleepCount;
}

int64_t CFakeClock::SleptMicroseconds() const {
    std::lock_guard lock(m_mutex);
    return m_slept;
}

int CFakeClock::ActiveTimers() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_timers.size());
}

}  // namespace platform
