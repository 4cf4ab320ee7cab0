/*
 * Runs a machine's main loop on its own thread and lets another thread wait for its end. One mutex
 * guards the thread id and the finished flag, and two condition variables announce when each is
 * set. The loop itself runs without the mutex, so the other methods can take it meanwhile.
 */
#include "app/emulation_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "machine/machine.h"

namespace app {

int NiceValueForPriority(int threadPriority) {
    switch (threadPriority) {
    case 0: return 10;
    case 2: return -10;
    default: return 0;
    }
}

CEmulationThread::CEmulationThread(CMachine& machine, int priority) : m_machine(machine) {
    m_thread = std::thread([this] {
        {
            std::lock_guard lock(m_mutex);
            m_threadId = static_cast<int>(syscall(SYS_gettid));
        }
        m_started.notify_all();
        m_machine.Run();
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_ended.notify_all();
    });
    {
        std::unique_lock lock(m_mutex);
        // ApplyPriority needs the kernel's thread id; an id of 0 would make setpriority act on the
        // calling thread.
        m_started.wait(lock, [this] { return m_threadId != 0; });
    }
    ApplyPriority(priority);
}

CEmulationThread::~CEmulationThread() {
    // Blocks without limit if the thread was neither joined nor abandoned, so the machine must
    // have been told to stop.
    if (m_thread.joinable()) m_thread.join();
}

bool CEmulationThread::WaitFor(int milliseconds, const std::function<void()>& serve) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Waits in 5 ms slices and releases the mutex before serve runs. The deadline is
            // checked after serve, so a slow serve can stretch the wait.
            if (m_ended.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_finished; })) {
                break;
            }
        }
        if (serve) serve();
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
    if (m_thread.joinable()) m_thread.join();
    return true;
}

bool CEmulationThread::Finished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

// The thread body still uses this object's mutex and flag after Run returns, so the object must be
// kept until then too.
void CEmulationThread::Abandon() {
    if (m_thread.joinable()) m_thread.detach();
}

void CEmulationThread::ApplyPriority(int priority) {
    int threadId;
    {
        std::lock_guard lock(m_mutex);
        threadId = m_threadId;
        if (m_finished) return;
    }
    // Fails without the privilege to raise a thread; it then stays as it is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceValueForPriority(priority));
}

}  // namespace app
