// The program's WAVE resources: one recipe per resource id.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/wavegen/synth.h"

namespace wavegen {

inline constexpr int kMonoRate = 22050;
inline constexpr int kSplashRate = 11025;
inline constexpr int kSplashId = 263;

struct SoundRecipe {
    int id;
    const char* name;
    bool loops;  // played looped: the end flows into the start
    Buffer (*make)();
    double gain = 1.0;  // applied to the levelled sound (the game's mix)
};

// A sound made and brought to its place in its game's mix.
Buffer MakeSound(const SoundRecipe& recipe);

// Every mono sound, 8-bit at kMonoRate once converted.
const std::vector<SoundRecipe>& MonoSounds();

// The splash sound: interleaved left/right frames at kSplashRate, already
// converted to 8-bit unsigned PCM.
std::vector<uint8_t> SplashSound();

}  // namespace wavegen
