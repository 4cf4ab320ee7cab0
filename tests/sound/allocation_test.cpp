// Play, Stop, SetVolume and SetFrequency run inside 6502 write handlers and
// must not allocate. This test binary counts every operator new made by the
// thread while counting is switched on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/app_settings.h"
#include "sound/sample_player.h"
#include "tests/sound/wave_image.h"

namespace {
thread_local bool t_counting = false;
thread_local int t_allocations = 0;
}  // namespace

// Kept out of line so the compiler does not pair malloc and free across the
// replacement and warn about a mismatch that is not there.
__attribute__((noinline)) void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(SamplePlayerAllocation, PlaybackControlAllocatesNothing) {
    core::g_appSettings.soundOn = 1;
    const std::vector<uint8_t> image = soundtest::WaveImage(std::vector<uint8_t>(3000, 190));
    sound::CSamplePlayer player;
    player.SetWaveResourceLookup([&](int) -> std::span<const uint8_t> { return image; });
    auto owned = std::make_unique<platform::CHeadlessAudioDevice>();
    platform::CHeadlessAudioDevice* device = owned.get();
    ASSERT_TRUE(player.Create(std::move(owned)));
    for (int slot = 0; slot < 16; ++slot) player.LoadResourceSample(slot, 1);
    std::vector<int16_t> block(512);

    t_allocations = 0;
    t_counting = true;
    for (int i = 0; i < 100; ++i) {
        const int slot = i % 16;
        player.Play(slot, i % 2 == 0, i % 3 == 0);
        player.SetVolume(slot, i % 256);
        player.SetFrequency(slot, 11025 + 100 * i);
        (void)player.IsPlaying(slot);
        if (i % 5 == 0) player.Stop(slot);
        if (i % 17 == 0) player.StopAll();
        device->Pull(block.data(), 256);  // the mixer too
    }
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
}

}  // namespace
