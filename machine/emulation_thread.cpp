/*
 * Runs a machine on a thread of its own and lets another thread stop it or wait for its end. Start
 * raises the running flag before the thread exists; the thread's body lowers it and signals once
 * Run has returned. Stop and Wait sleep on that signal up to a deadline and join only after it, so
 * a timed-out wait leaves the thread joinable.
 */
#include "machine/emulation_thread.h"

#include <algorithm>
#include <chrono>

#include "machine/machine.h"
#include "platform/thread_priority.h"

namespace {

// How often a wait runs what it was given to do meanwhile.
constexpr std::chrono::milliseconds kWhileWaitingStep(5);

}  // namespace

CEmulationThread::~CEmulationThread() {
    if (m_machine) {
        m_machine->m_running = 0;
        m_machine->m_paused = 0;
    }
    Join();
}

bool CEmulationThread::Start(CMachine& machine, std::optional<int> threadPriority) {
    if (machine.m_running || machine.m_paused || IsRunning()) return false;
    // A run that ended by itself leaves its thread joinable, and assigning over a joinable
    // std::thread would terminate the program.
    Join();
    m_machine = &machine;
    machine.m_running = 1;
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
    }
    m_thread = std::thread([this, &machine, threadPriority] {
        m_threadId = platform::CurrentThreadId();
        // Refused without the privilege to raise it: the thread stays as it is.
        if (threadPriority) platform::SetCurrentThreadPriority(*threadPriority);
        machine.Run();
        m_threadId = 0;
        std::lock_guard lock(m_mutex);
        m_running = false;
        m_ended.notify_all();
    });
    return true;
}

bool CEmulationThread::SetPriority(int threadPriority) {
    return platform::SetThreadPriority(m_threadId.load(), threadPriority);
}

bool CEmulationThread::Stop(int timeoutMilliseconds, const WhileWaiting& whileWaiting) {
    if (m_machine) {
        m_machine->m_running = 0;
        m_machine->m_paused = 0;
    }
    return Wait(timeoutMilliseconds, whileWaiting);
}

bool CEmulationThread::Wait(int timeoutMilliseconds, const WhileWaiting& whileWaiting) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        // With work to do, each sleep lasts at most 5 ms: 12 ms are waited as about 5, 5 and 2.
        const Clock::time_point until = whileWaiting ? std::min(deadline, Clock::now() + kWhileWaitingStep) : deadline;
        if (WaitForEndUntil(until)) break;
        if (whileWaiting) whileWaiting();
        if (Clock::now() >= deadline) return false;
    }
    Join();
    return true;
}

bool CEmulationThread::WaitForEndUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    // The predicate is tested before sleeping, so an end already signalled, or no run at all,
    // returns true at once.
    return m_ended.wait_until(lock, until, [this] { return !m_running; });
}

bool CEmulationThread::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void CEmulationThread::Abandon() {
    if (m_thread.joinable()) m_thread.detach();
}

void CEmulationThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}
