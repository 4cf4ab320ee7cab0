// CEmulationThread: the worker thread whose body is a machine's Run.
//
// Stopping is cooperative: the frame clears the machine's m_running and then
// waits, with a timeout, for the body to return. While it waits it keeps
// serving alerts the ending thread raises (a message box from the emulation
// thread needs the interface thread), so the two cannot deadlock. A thread
// that does not end in time is left to finish on its own; its machine must
// then outlive it (see CMainFrame).
//
// Priorities: threadPriority 0, 1, 2 are the dialog's "Low", "Normal" and
// "High", mapped to the thread's nice value +10, 0 and -10. Raising a
// thread above normal needs a privilege most users do not have; without it
// the thread simply stays at normal priority.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CMachine;

namespace app {

int NiceValueForPriority(int threadPriority);

class CEmulationThread {
public:
    // Starts `machine->Run()` at normal priority, then applies `priority`.
    CEmulationThread(CMachine& machine, int priority);
    ~CEmulationThread();
    CEmulationThread(const CEmulationThread&) = delete;
    CEmulationThread& operator=(const CEmulationThread&) = delete;

    // Waits up to `milliseconds` for the body to return; `serve` runs
    // every few milliseconds meanwhile. True when it ended (and was joined).
    bool WaitFor(int milliseconds, const std::function<void()>& serve);
    bool Finished() const;
    // Gives up on the thread: it runs on, unjoined.
    void Abandon();

    void ApplyPriority(int priority);
    CMachine& Machine() const { return m_machine; }

private:
    CMachine& m_machine;
    mutable std::mutex m_mutex;
    std::condition_variable m_started;
    std::condition_variable m_ended;
    bool m_finished = false;
    int m_threadId = 0;  // kernel thread id, for its priority
    std::thread m_thread;
};

}  // namespace app
