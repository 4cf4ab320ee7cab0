// The sound data scan on any bytes: the input is a WAVE resource (at both
// sample rates) and the ambient file; every loaded sample is played, at its
// own rate and resampled, through the headless device's mixer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/app_settings.h"
#include "platform/audio_device.h"
#include "sound/sample_player.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
constexpr int kResourceId = 233;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpProgramDirectory();
    const std::span<const uint8_t> bytes(data, size);
    fuzz::PutFile("ambient.wav", bytes);

    sound::CSamplePlayer player;
    player.SetWaveResourceLookup([bytes](int id) { return id == kResourceId ? bytes : std::span<const uint8_t>{}; });
    auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
    platform::CHeadlessAudioDevice* device = owned.get();
    if (!player.Create(std::move(owned))) return 0;

    core::g_appSettings.sampleRate22k = 1;
    player.LoadResourceSample(0, kResourceId);
    core::g_appSettings.sampleRate22k = 0;
    player.LoadResourceSample(1, kResourceId);
    player.LoadFileSample(sound::kSlotAmbient, "ambient.wav");

    std::vector<int16_t> out(2 * 512);
    for (int slot : {0, 1, sound::kSlotAmbient}) player.Play(slot, true, false);
    device->Pull(out.data(), 512);
    player.SetFrequency(1, 37000);
    player.SetFrequency(sound::kSlotAmbient, 100);
    device->Pull(out.data(), 512);
    player.ReleaseAll();
    core::g_appSettings.SetDefaults();
    return 0;
}
