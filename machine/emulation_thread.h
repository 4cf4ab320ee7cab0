// CEmulationThread: the worker thread whose body is a machine's Run.
//
// Start sets the machine's m_running before the thread exists, so that a
// Stop that comes while Run is still setting up is never lost, then starts
// the thread. Start does nothing while the machine runs or is paused. Given
// a threadPriority (0 "Low", 1 "Normal", 2 "High"; see
// platform/thread_priority.h) the thread takes it before Run begins; without
// one it keeps the priority it inherits. SetPriority gives a running thread
// another threadPriority (false when refused or no thread runs).
//
// Stopping is cooperative: Stop clears m_running and m_paused and waits up
// to the given time for Run to end (it ends within one frame); false when it
// did not, in which case the thread is still joined later by Stop, Wait or
// the destructor. A wait may be given something to do while it waits, run
// every few milliseconds on the waiting thread: the interface thread serves
// the alerts the ending run raises that way, so the two cannot deadlock.
//
// Abandon gives up on a thread that did not end: it runs on, detached. Its
// CEmulationThread and its machine must then outlive it (the body reports
// its end through the object), so the owner keeps both.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class CMachine;

class CEmulationThread {
public:
    using WhileWaiting = std::function<void()>;

    CEmulationThread() = default;
    ~CEmulationThread();
    CEmulationThread(const CEmulationThread&) = delete;
    CEmulationThread& operator=(const CEmulationThread&) = delete;

    bool Start(CMachine& machine, std::optional<int> threadPriority = std::nullopt);
    bool SetPriority(int threadPriority);
    bool Stop(int timeoutMilliseconds, const WhileWaiting& whileWaiting = {});
    // Waits up to the given time for Run to end by itself (the machine's
    // m_running cleared from elsewhere); true when it has ended.
    bool Wait(int timeoutMilliseconds, const WhileWaiting& whileWaiting = {});
    // True from Start until Run has returned.
    bool IsRunning() const;
    void Abandon();
    // The machine of the last Start; nullptr before one.
    CMachine* Machine() const { return m_machine; }

private:
    bool WaitForEndUntil(std::chrono::steady_clock::time_point until);
    void Join();

    CMachine* m_machine = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
    // The kernel id of the running thread, 0 while none runs.
    std::atomic<long> m_threadId{0};
};
