/*
 * Generates, filters, mixes and converts sound as float sample buffers. Generators size a buffer
 * from a duration and a rate, filters and envelopes rewrite it in place, and the conversion to
 * bytes comes last. Settings that vary are curves, called once per sample with the time i / rate.
 * Phase, filter memory and noise state are local to each call and start afresh, so a filter run
 * after MakeLoop would disturb the join.
 */
#include "tools/wavegen/synth.h"

#include <algorithm>
#include <cmath>

namespace wavegen {

float CNoise::Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The divisor is half of 2^32 - 1, so the largest state gives exactly 1. The state is never 0,
    // because the constructor replaces a zero seed and the shifts cannot turn a nonzero state into
    // 0.
    return static_cast<float>(static_cast<double>(m_state) / 2147483647.5 - 1.0);
}

size_t Samples(double seconds, int rate) {
    // Rounds to the nearest sample: 0.03 s at 11025 Hz is 330.75, giving 331. `seconds` must not
    // be negative, as the result is unsigned.
    return static_cast<size_t>(std::lround(seconds * rate));
}

namespace {

// The correction that turns a hard step at phase 0 into a band-limited one
// (polyBLEP), so that square, pulse and saw tones do not alias into
// whistles; `dt` is the phase advance per sample.
double Blep(double t, double dt) {
    // Just after the step this runs from -1 up to 0, and just before it from 0 up to 1. Added to a
    // jump from -1 to 1, both sides meet at 0. `dt` may be at most 0.5, or the two ranges overlap.
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

double WaveAt(Wave wave, double phase, double dt) {
    const double p = Wrap(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2.0 * kPi * p);
        // The second correction is subtracted for the falling edge: adding 0.5 moves the edge at p
        // = 0.5 to phase 0, where Blep expects it.
        case Wave::Square: return (p < 0.5 ? 1.0 : -1.0) + Blep(p, dt) - Blep(Wrap(p + 0.5), dt);
        // A quarter-duty pulse, its levels chosen so that it carries no DC.
        case Wave::Pulse25: return (p < 0.25 ? 1.5 : -0.5) + Blep(p, dt) - Blep(Wrap(p + 0.75), dt);
        // A triangle has no jump, so it needs no correction.
        case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Wave::Saw: return 2.0 * p - 1.0 - Blep(p, dt);
    }
    return 0.0;
}

}  // namespace

Buffer Tone(double seconds, int rate, Wave wave, const Curve& frequency) {
    Buffer b(Samples(seconds, rate));
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        // Capped at half a cycle per sample, the highest pitch the rate can carry and the widest
        // step Blep accepts. Adding up phase, instead of computing it from time, keeps the wave
        // continuous while the frequency changes.
        const double dt = std::min(0.5, frequency(static_cast<double>(i) / rate) / rate);
        b[i] = static_cast<float>(WaveAt(wave, phase, dt));
        phase = Wrap(phase + dt);
    }
    return b;
}

Buffer Tone(double seconds, int rate, Wave wave, double frequency) {
    return Tone(seconds, rate, wave, [frequency](double) { return frequency; });
}

Buffer Noise(double seconds, int rate, uint32_t seed) {
    Buffer b(Samples(seconds, rate));
    CNoise noise(seed);
    for (float& s : b) s = noise.Next();
    return b;
}

Buffer SteppedNoise(double seconds, int rate, uint32_t seed, const Curve& frequency) {
    Buffer b(Samples(seconds, rate));
    CNoise noise(seed);
    // Starting at a full cycle makes the first sample draw a value instead of playing the initial
    // 0.
    double phase = 1.0;
    float held = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        phase += frequency(static_cast<double>(i) / rate) / rate;
        if (phase >= 1.0) {
            // Drops all whole cycles, so a frequency above the rate still draws just once per
            // sample.
            phase -= std::floor(phase);
            held = noise.Next() >= 0.0f ? 1.0f : -1.0f;
        }
        b[i] = held;
    }
    return b;
}

void LowPass(Buffer& b, int rate, const Curve& cutoff) {
    double y = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        // The lower bound keeps `a` above 0, so the output always follows the input; the upper one
        // keeps the cut-off below half the rate.
        const double fc = std::clamp(cutoff(static_cast<double>(i) / rate), 1.0, rate * 0.45);
        const double a = 1.0 - std::exp(-2.0 * kPi * fc / rate);
        y += a * (b[i] - y);
        b[i] = static_cast<float>(y);
    }
}

void LowPass(Buffer& b, int rate, double cutoff) {
    LowPass(b, rate, [cutoff](double) { return cutoff; });
}

void HighPass(Buffer& b, int rate, double cutoff) {
    const double a = std::exp(-2.0 * kPi * cutoff / rate);
    double previousIn = 0.0, y = 0.0;
    for (float& s : b) {
        // Only changes in the input feed the output, so a constant level decays to 0 by the factor
        // `a` per sample.
        y = a * (y + s - previousIn);
        previousIn = s;
        s = static_cast<float>(y);
    }
}

namespace {

// One low-pass biquad section (the audio cookbook's form).
void LowPassBiquad(Buffer& b, int rate, double cutoff, double q) {
    const double w = 2.0 * kPi * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosw = std::cos(w);
    const double a0 = 1.0 + alpha;
    // Dividing by a0 lets the loop omit it; the coefficients then pass a constant level at gain 1.
    const double b0 = (1.0 - cosw) / 2.0 / a0, b1 = (1.0 - cosw) / a0, b2 = b0;
    const double a1 = -2.0 * cosw / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (float& s : b) {
        const double x = s;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value of each pair must be moved first, or it would be overwritten.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        s = static_cast<float>(y);
    }
}

}  // namespace

void SteepLowPass(Buffer& b, int rate, double cutoff) {
    // Each section's gain at the cut-off equals its q, and 0.5412 * 1.3066 is about 0.707, the
    // usual 3 dB drop.
    LowPassBiquad(b, rate, cutoff, 0.5412);
    LowPassBiquad(b, rate, cutoff, 1.3066);
}

void BandPass(Buffer& b, int rate, const Curve& centre, double q) {
    double low = 0.0, band = 0.0;
    const double damping = 1.0 / q;
    for (size_t i = 0; i < b.size(); ++i) {
        // The upper bound holds `f` to about 1.18, since the recursion diverges once `f` is too
        // large for the damping.
        const double fc = std::clamp(centre(static_cast<double>(i) / rate), 10.0, rate * 0.2);
        const double f = 2.0 * std::sin(kPi * fc / rate);
        const double high = b[i] - low - damping * band;
        band += f * high;
        // Uses the `band` just updated, not the previous one; the filter's stability depends on
        // this order.
        low += f * band;
        b[i] = static_cast<float>(band);
    }
}

void Shape(Buffer& b, int rate, const Curve& gain) {
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<float>(b[i] * gain(static_cast<double>(i) / rate));
    }
}

Curve AttackDecay(double attack, double decay) {
    return [attack, decay](double t) {
        // With an attack of 0 this branch is skipped at t = 0, so nothing is divided by zero and
        // the curve starts at 1.
        if (t < attack) return t / attack;
        return std::exp(-(t - attack) / decay);
    };
}

Curve AttackHoldRelease(double attack, double total, double release) {
    return [attack, total, release](double t) {
        if (t < attack) return t / attack;
        if (t > total) return 0.0;
        if (t > total - release) return (total - t) / release;
        return 1.0;
    };
}

Curve Glide(double from, double to, double seconds) {
    return [from, to, seconds](double t) {
        if (t >= seconds) return to;
        // Equal times give equal ratios: 880 to 220 over 2 s passes 440 at 1 s. Both ends must be
        // nonzero and of the same sign.
        return from * std::pow(to / from, t / seconds);
    };
}

void MixInto(Buffer& dst, const Buffer& src, int rate, double offset, double gain) {
    const size_t start = Samples(offset, rate);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

Buffer Concat(const std::vector<Buffer>& parts) {
    Buffer all;
    for (const Buffer& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void Saturate(Buffer& b, double drive) {
    // Dividing by this keeps an input of 1 at 1 while quieter samples rise: with drive 2, 0.5
    // becomes about 0.79. `drive` must not be 0.
    const double norm = std::tanh(drive);
    for (float& s : b) s = static_cast<float>(std::tanh(s * drive) / norm);
}

void Normalise(Buffer& b, double peak) {
    float largest = 0.0f;
    for (float s : b) largest = std::max(largest, std::fabs(s));
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (largest <= 0.0f) return;
    const double scale = peak / largest;
    for (float& s : b) s = static_cast<float>(s * scale);
}

void MakeLoop(Buffer& b, int rate, double crossfade) {
    const size_t fade = Samples(crossfade, rate);
    // Head and tail must not overlap, so a buffer that is too short is left unlooped.
    if (fade == 0 || b.size() <= 2 * fade) return;
    const size_t body = b.size() - fade;
    // Two stretches that move together (a tone that repeats exactly) keep
    // their level under a linear crossfade; unrelated ones (noise) need an
    // equal-power one, or the join would dip.
    double cross = 0.0, head = 0.0, tail = 0.0;
    for (size_t i = 0; i < fade; ++i) {
        cross += double(b[i]) * b[body + i];
        head += double(b[i]) * b[i];
        tail += double(b[body + i]) * b[body + i];
    }
    const double correlation = (head > 0.0 && tail > 0.0) ? cross / std::sqrt(head * tail) : 0.0;
    const bool related = correlation > 0.5;
    for (size_t i = 0; i < fade; ++i) {
        const double w = (static_cast<double>(i) + 0.5) / fade;
        const double fadeIn = related ? w : std::sin(0.5 * kPi * w);
        const double fadeOut = related ? 1.0 - w : std::cos(0.5 * kPi * w);
        // With 1000 samples and a fade of 100, b[0] becomes nearly the old b[900], which followed
        // b[899], now the last sample. By b[99] the original head has taken over and runs on into
        // b[100].
        b[i] = static_cast<float>(b[i] * fadeIn + b[body + i] * fadeOut);
    }
    b.resize(body);
}

std::vector<uint8_t> ToUnsigned8(const Buffer& b) {
    std::vector<uint8_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // -1 maps to 1 and 0 to 128; +1 gives 255, which the clamp lowers to 254.
        const long v = std::lround(128.0 + 127.0 * b[i]);
        out[i] = static_cast<uint8_t>(std::clamp(v, 1L, 254L));
    }
    return out;
}

}  // namespace wavegen
