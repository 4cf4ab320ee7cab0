// Sound benchmarks.
//
// The sounds are the program's own recordings: the button click for the
// latency (its third recorded byte is the first non-silent one), the coil hum
// for the mixer.
//
// PlayLatency: from a Play call to the first non-silent frame the mixer
// hands to the SDL2 audio device, plus the time that frame then waits in
// the device (its place in the block and one block queued ahead of it).
// Reported as the counter play_latency_ms (mean) and play_latency_max_ms.
// It runs on the default SDL audio output; where there is none (a build
// machine), on SDL's "disk" driver writing to /dev/null at the real rate.
//
// PlayCall and MixBlock: the cost of a Play call and of mixing one block.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "core/app_settings.h"
#include "platform/sdl/sdl_audio_device.h"
#include "sound/sample_player.h"

namespace {

using Clock = std::chrono::steady_clock;

// Passes the mixer's blocks to the real device and watches them for sound.
class CTapDevice : public platform::CAudioDevice {
public:
    explicit CTapDevice(std::unique_ptr<platform::CAudioDevice> inner) : m_inner(std::move(inner)) {}

    bool Open(const platform::AudioFormat& wanted, platform::AudioPullCallback pull,
              platform::AudioLostHandler onLost) override {
        return m_inner->Open(
            wanted,
            [this, pull = std::move(pull)](int16_t* frames, int count) {
                const Clock::time_point now = Clock::now();
                pull(frames, count);
                Inspect(now, frames, count);
            },
            std::move(onLost));
    }
    void Close() override { m_inner->Close(); }
    bool IsOpen() const override { return m_inner->IsOpen(); }
    bool IsLost() const override { return m_inner->IsLost(); }
    platform::AudioFormat Format() const override { return m_inner->Format(); }

    void Arm(Clock::time_point playTime) {
        std::lock_guard lock(m_mutex);
        m_armed = true;
        m_playTime = playTime;
        m_latency.reset();
    }
    // Waits for the armed Play to be heard; seconds from Play to hearing it.
    std::optional<double> WaitHeard() {
        std::unique_lock lock(m_mutex);
        m_heard.wait_for(lock, std::chrono::seconds(2), [this] { return m_latency.has_value(); });
        m_armed = false;
        return m_latency;
    }

private:
    void Inspect(Clock::time_point blockTime, const int16_t* frames, int count) {
        std::lock_guard lock(m_mutex);
        if (!m_armed || m_latency) return;
        const platform::AudioFormat format = m_inner->Format();
        for (int f = 0; f < count; ++f) {
            bool sound = false;
            for (int c = 0; c < format.channels; ++c) sound = sound || frames[f * format.channels + c] != 0;
            if (!sound) continue;
            const double queued = static_cast<double>(f + format.bufferFrames) / format.sampleRate;
            m_latency = std::chrono::duration<double>(blockTime - m_playTime).count() + queued;
            m_heard.notify_all();
            return;
        }
    }

    std::unique_ptr<platform::CAudioDevice> m_inner;
    std::mutex m_mutex;
    std::condition_variable m_heard;
    bool m_armed = false;
    Clock::time_point m_playTime;
    std::optional<double> m_latency;
};

std::unique_ptr<CTapDevice> SdlTap(CTapDevice*& tap) {
    auto device = std::make_unique<CTapDevice>(std::make_unique<platform::CSdlAudioDevice>());
    tap = device.get();
    return device;
}

void BM_PlayLatency(benchmark::State& state) {
    core::g_appSettings.soundOn = 1;
    core::g_appSettings.sampleRate22k = 1;
    auto player = std::make_unique<sound::CSamplePlayer>();
    CTapDevice* tap = nullptr;
    bool created = player->Create(SdlTap(tap));
    std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    if (!created) {
        // No sound hardware here: SDL's disk driver paces like a device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        player = std::make_unique<sound::CSamplePlayer>();
        created = player->Create(SdlTap(tap));
        driver = "disk";
    }
    if (!created) {
        state.SkipWithError("no SDL audio device");
        return;
    }
    player->LoadResourceSample(0, sound::kWaveButtonDown);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> phase(0, 8000);
    double total = 0;
    double worst = 0;
    int count = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        tap->Arm(Clock::now());
        player->Play(0, false, true);
        const std::optional<double> latency = tap->WaitHeard();
        player->Stop(0);
        if (!latency) {
            state.SkipWithError("the sound never came out");
            break;
        }
        state.SetIterationTime(*latency);
        total += *latency;
        worst = std::max(worst, *latency);
        ++count;
        std::this_thread::sleep_for(std::chrono::milliseconds(12));  // let the silence come back
    }
    if (count > 0) {
        state.counters["play_latency_ms"] = total / count * 1000.0;
        state.counters["play_latency_max_ms"] = worst * 1000.0;
    }
    state.SetLabel("SDL driver " + driver);
    player->ReleaseAll();
}
BENCHMARK(BM_PlayLatency)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The headless device: only the player's own work is measured.
struct HeadlessPlayer {
    HeadlessPlayer() {
        core::g_appSettings.soundOn = 1;
        core::g_appSettings.sampleRate22k = 1;
        auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
        device = owned.get();
        player.Create(std::move(owned));
        for (int slot = 0; slot < sound::kSampleSlotCount; ++slot) player.LoadResourceSample(slot, sound::kWaveCoilNoise);
    }
    sound::CSamplePlayer player;
    platform::CHeadlessAudioDevice* device = nullptr;
};

void BM_PlayCall(benchmark::State& state) {
    HeadlessPlayer h;
    int slot = 0;
    for (auto _ : state) {
        h.player.Play(slot, false, true);
        slot = (slot + 1) % 16;
    }
}
BENCHMARK(BM_PlayCall);

void BM_MixBlock(benchmark::State& state) {
    HeadlessPlayer h;
    const int voices = static_cast<int>(state.range(0));
    for (int slot = 0; slot < voices; ++slot) h.player.Play(slot, true, false);
    std::vector<int16_t> block(sound::kMixBlockFrames * 2);
    for (auto _ : state) {
        h.device->Pull(block.data(), sound::kMixBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * sound::kMixBlockFrames);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
