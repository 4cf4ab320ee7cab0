// CEmulationThread: the worker thread whose body is a machine's Run.
//
// Start sets the machine's m_running before the thread exists, so that a
// Stop that comes while Run is still setting up is never lost, then starts
// the thread. Start does nothing while the machine runs or is paused.
// Stop clears m_running and m_paused and waits up to the given time for Run
// to end (it ends within one frame); false when it did not, in which case
// the thread is still joined later by Stop or the destructor.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class CMachine;

class CEmulationThread {
public:
    CEmulationThread() = default;
    ~CEmulationThread();
    CEmulationThread(const CEmulationThread&) = delete;
    CEmulationThread& operator=(const CEmulationThread&) = delete;

    bool Start(CMachine& machine);
    bool Stop(int timeoutMilliseconds);
    // Waits up to the given time for Run to end by itself (the machine's
    // m_running cleared from elsewhere); true when it has ended.
    bool Wait(int timeoutMilliseconds);
    // True from Start until Run has returned.
    bool IsRunning() const;

private:
    void Join();

    CMachine* m_machine = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
};
