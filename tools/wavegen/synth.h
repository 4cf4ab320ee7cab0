// A small deterministic synthesiser for the program's recorded sounds.
//
// Sounds are built as float buffers (nominally -1..1) at a fixed sample rate
// from a handful of primitives: oscillators with a frequency that may change
// over time, seeded noise, simple filters, envelopes, mixing and looping
// helpers. Nothing depends on the clock or on global random state, so the same
// program always writes the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace wavegen {

using Buffer = std::vector<float>;
// A value that changes over a sound: seconds from its start -> value.
using Curve = std::function<double(double)>;

inline constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Pulse25 };

// Deterministic noise source (xorshift32), uniform in -1..1.
class CNoise {
public:
    explicit CNoise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    float Next();

private:
    uint32_t m_state;
};

size_t Samples(double seconds, int rate);

// Oscillator whose frequency follows `frequency` (Hz over time).
Buffer Tone(double seconds, int rate, Wave wave, const Curve& frequency);
Buffer Tone(double seconds, int rate, Wave wave, double frequency);
// White noise.
Buffer Noise(double seconds, int rate, uint32_t seed);
// Noise held for rate/`frequency` samples at a time: the stepped, gritty
// noise of a sound chip's polynomial counters.
Buffer SteppedNoise(double seconds, int rate, uint32_t seed, const Curve& frequency);

// One-pole low-pass and high-pass filters with cut-off following a curve.
void LowPass(Buffer& b, int rate, const Curve& cutoff);
void LowPass(Buffer& b, int rate, double cutoff);
void HighPass(Buffer& b, int rate, double cutoff);
// Fourth-order Butterworth low-pass (two biquads): keeps a sound below
// `cutoff` so that taking every other sample (the 11025 Hz mode of the
// player) does not fold its highs back as whistles.
void SteepLowPass(Buffer& b, int rate, double cutoff);
// Resonant band-pass (state-variable filter).
void BandPass(Buffer& b, int rate, const Curve& centre, double q);

// Multiplies by an envelope over time.
void Shape(Buffer& b, int rate, const Curve& gain);
// Linear attack then exponential decay with the given time constant.
Curve AttackDecay(double attack, double decay);
// Attack, hold at 1, then linear release to 0 at `total`.
Curve AttackHoldRelease(double attack, double total, double release);
// Exponential glide from `from` to `to` over `seconds`, then held.
Curve Glide(double from, double to, double seconds);

// Adds `src` scaled by `gain` into `dst` starting at `offset` seconds,
// growing `dst` when needed.
void MixInto(Buffer& dst, const Buffer& src, int rate, double offset, double gain = 1.0);
// Joins buffers one after another.
Buffer Concat(const std::vector<Buffer>& parts);
// Soft saturation (tanh) with a drive factor; keeps peaks round.
void Saturate(Buffer& b, double drive);
// Scales so that the largest magnitude equals `peak`.
void Normalise(Buffer& b, double peak);

// Makes `b` loop without a click: the last `crossfade` seconds are folded
// over the start (a linear fade where the two stretches repeat each other,
// an equal-power one for noise), and the buffer shrinks by that much, so
// that the end flows into the first sample as the sound itself would.
void MakeLoop(Buffer& b, int rate, double crossfade);

// Converts to 8-bit unsigned PCM (128 = silence), rounding, never touching
// the rails 0 and 255.
std::vector<uint8_t> ToUnsigned8(const Buffer& b);

}  // namespace wavegen
