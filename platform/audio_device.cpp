/*
 * Implements two audio devices that need no sound hardware. The headless one stores the format and
 * callbacks and produces frames when Pull is called. The silent one wraps it and runs a thread
 * that calls Pull at the pace of the stream and drops the frames. Where the pull mutex and the
 * state mutex are both needed, the pull mutex is taken first.
 */
#include "platform/audio_device.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {

// ---- CHeadlessAudioDevice ----

bool CHeadlessAudioDevice::Open(const AudioFormat& wanted, AudioPullCallback pull,
                                AudioLostHandler onLost) {
    std::lock_guard pullLock(m_pullMutex);
    std::lock_guard lock(m_mutex);
    if (m_failOpen) return false;
    m_format = wanted;
    m_pull = std::move(pull);
    m_onLost = std::move(onLost);
    m_open = true;
    m_lost = false;
    ++m_openCount;
    return true;
}

void CHeadlessAudioDevice::Close() {
    // Taking the pull mutex waits out a running callback, so the callback itself must not call
    // this.
    std::lock_guard pullLock(m_pullMutex);
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_lost = false;
    m_pull = nullptr;
    m_onLost = nullptr;
}

bool CHeadlessAudioDevice::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool CHeadlessAudioDevice::IsLost() const {
    std::lock_guard lock(m_mutex);
    return m_open && m_lost;
}

AudioFormat CHeadlessAudioDevice::Format() const {
    std::lock_guard lock(m_mutex);
    return m_format;
}

bool CHeadlessAudioDevice::Pull(int16_t* out, int frameCount) {
    std::lock_guard pullLock(m_pullMutex);
    bool live = false;
    int channels = 0;
    {
        // Only the checks hold the state lock; the callback runs without it and may call Format or
        // IsLost.
        std::lock_guard lock(m_mutex);
        live = m_open && !m_lost && m_pull;
        channels = m_format.channels;
    }
    if (!live) {
        std::fill(out, out + static_cast<size_t>(frameCount) * std::max(channels, 1), int16_t{0});
        return false;
    }
    m_pull(out, frameCount);
    return true;
}

void CHeadlessAudioDevice::SetFailOpen(bool fail) {
    std::lock_guard lock(m_mutex);
    m_failOpen = fail;
}

void CHeadlessAudioDevice::SimulateLoss() {
    AudioLostHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open || m_lost) return;
        m_lost = true;
        // Copied so that the handler runs with the lock released and may query the device.
        handler = m_onLost;
    }
    if (handler) handler();
}

int CHeadlessAudioDevice::OpenCount() const {
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

// ---- CSilentAudioDevice ----

CSilentAudioDevice::~CSilentAudioDevice() { Close(); }

bool CSilentAudioDevice::Open(const AudioFormat& wanted, AudioPullCallback pull,
                              AudioLostHandler onLost) {
    Close();
    if (!m_inner.Open(wanted, std::move(pull), std::move(onLost))) return false;
    m_running = true;
    m_thread = std::thread([this] { Clock(); });
    return true;
}

void CSilentAudioDevice::Close() {
    // The flag must fall before the join, or Clock would not leave its loop.
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    m_inner.Close();
}

bool CSilentAudioDevice::IsOpen() const { return m_inner.IsOpen(); }
bool CSilentAudioDevice::IsLost() const { return m_inner.IsLost(); }
AudioFormat CSilentAudioDevice::Format() const { return m_inner.Format(); }

void CSilentAudioDevice::Clock() {
    const AudioFormat format = m_inner.Format();
    std::vector<int16_t> block(static_cast<size_t>(format.bufferFrames) * format.channels);
    // 256 frames at 44100 per second give 5804 microseconds, with the fraction cut off.
    const auto period = std::chrono::microseconds(
        static_cast<int64_t>(format.bufferFrames) * 1000000 / std::max(format.sampleRate, 1));
    auto next = std::chrono::steady_clock::now();
    while (m_running) {
        m_inner.Pull(block.data(), format.bufferFrames);
        // Deadlines build on the previous deadline, so time spent in Pull does not stretch the
        // period.
        next += period;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace platform
