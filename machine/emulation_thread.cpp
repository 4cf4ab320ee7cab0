#include "machine/emulation_thread.h"

#include <chrono>

#include "machine/machine.h"

CEmulationThread::~CEmulationThread() {
    if (m_machine) {
        m_machine->m_running = 0;
        m_machine->m_paused = 0;
    }
    Join();
}

bool CEmulationThread::Start(CMachine& machine) {
    if (machine.m_running || machine.m_paused || IsRunning()) return false;
    Join();
    m_machine = &machine;
    machine.m_running = 1;
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
    }
    m_thread = std::thread([this, &machine] {
        machine.Run();
        std::lock_guard lock(m_mutex);
        m_running = false;
        m_ended.notify_all();
    });
    return true;
}

bool CEmulationThread::Stop(int timeoutMilliseconds) {
    if (m_machine) {
        m_machine->m_running = 0;
        m_machine->m_paused = 0;
    }
    return Wait(timeoutMilliseconds);
}

bool CEmulationThread::Wait(int timeoutMilliseconds) {
    {
        std::unique_lock lock(m_mutex);
        if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return !m_running; })) {
            return false;
        }
    }
    Join();
    return true;
}

bool CEmulationThread::IsRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void CEmulationThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}
