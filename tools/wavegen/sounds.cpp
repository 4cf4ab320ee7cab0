/*
 * Synthesises the game sounds as float buffers and lists them in one table of recipes. Family
 * functions for explosions, shots, warbles, beeps, clicks and the like build raw material from the
 * synth primitives, and small per-sound functions choose the numbers or mix several families.
 * One-shots end in Finished and loops in FinishedLoop or LevelledLoop, which set the level as
 * their last step. MakeSound runs one table entry and applies its gain, which works as a true mix
 * level because the buffer arrives already levelled. The stereo splash takes its own route at its
 * own rate and comes out as interleaved bytes.
 */
#include "tools/wavegen/sounds.h"

#include <algorithm>
#include <cmath>

namespace wavegen {

namespace {

constexpr int R = kMonoRate;
constexpr double kPeak = 0.86;  // leaves head room below the 8-bit rails
constexpr double kLoudest = 0.32;  // RMS cap, so pure tones do not drown the noises
// The player's default mode plays resources at 11025 Hz by dropping every
// other sample; keeping the sounds below this leaves little to fold back.
constexpr double kBandEdge = 5000.0;

// Brings a sound to its level: peaks at kPeak unless that would make it
// louder (in RMS) than kLoudest.
void Level(Buffer& b) {
    Normalise(b, kPeak);
    double sum = 0.0;
    for (float s : b) sum += double(s) * s;
    // An empty buffer has no mean, so its RMS is taken as 0, which also skips the second scaling.
    const double rms = b.empty() ? 0.0 : std::sqrt(sum / b.size());
    // RMS scales in step with the peak, so this lands exactly on kLoudest. A sine at peak 0.86 has
    // an RMS of about 0.61 and drops to a peak of about 0.45; a pure square has an RMS of 0.86 and
    // drops to a peak of 0.32.
    if (rms > kLoudest) Normalise(b, kPeak * kLoudest / rms);
}

// A sound played once ends in a short fade, so that its last sample meets
// the silence that follows without a click.
Buffer Finished(Buffer b) {
    // The filter comes before the fade and the fade before Level: filtering later would disturb
    // the silent last sample, and levelling earlier would let the other two steps move the peak.
    SteepLowPass(b, R, kBandEdge);
    const size_t fade = std::min(b.size(), Samples(0.006, R));
    // Walks backwards from the end: i = 0 is the last sample and is multiplied by 0, and the gain
    // climbs towards 1 over about 132 samples. A sound shorter than the fade is faded over its
    // whole length.
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
    Level(b);
    return b;
}

// A loop whose length already holds whole periods of everything in it.
Buffer LevelledLoop(Buffer b) {
    // No filter, fade or fold here, since each would disturb the exact periods that already join
    // end to start.
    Level(b);
    return b;
}

// The result is `crossfade` seconds shorter than the input, so callers make the sound that much
// longer than the loop they want and pass the same figure here. There is no closing fade as in
// Finished, because it would be heard as a dip on each pass.
Buffer FinishedLoop(Buffer b, double crossfade = 0.08) {
    SteepLowPass(b, R, kBandEdge);
    // Folding follows the filter, so that the filter's start from rest lies inside the stretch
    // being blended and not bare at the seam.
    MakeLoop(b, R, crossfade);
    Level(b);
    return b;
}

// --- Families of sounds -----------------------------------------------------

// Filtered noise that darkens and dies away: explosions and crashes.
Buffer Explosion(double seconds, double brightFrom, double brightTo, double decay, uint32_t seed,
                 double rumbleHz = 0.0) {
    // The rate at which the noise steps also falls, so the grain coarsens while the filters below
    // darken it.
    Buffer b = SteppedNoise(seconds, R, seed, Glide(9000.0, 1800.0, seconds));
    LowPass(b, R, Glide(brightFrom, brightTo, seconds));
    // A second one-pole stage, set half as high again, steepens the slope beyond what one stage
    // gives.
    LowPass(b, R, Glide(brightFrom * 1.5, brightTo * 1.5, seconds));
    // A rumbleHz of 0 means no tonal body. Otherwise a sine sinks to 60% of its pitch, and being
    // mixed in before the envelopes it dies away together with the noise.
    if (rumbleHz > 0.0) {
        Buffer body = Tone(seconds, R, Wave::Sine, Glide(rumbleHz, rumbleHz * 0.6, seconds));
        MixInto(b, body, R, 0.0, 0.35);
    }
    Shape(b, R, AttackDecay(0.004, decay));
    // An exponential decay does not reach zero by itself: with a decay of 0.45 over 1.3 s about 6%
    // is left at the end. The release over the last quarter takes that to nothing.
    Shape(b, R, AttackHoldRelease(0.0, seconds, seconds * 0.25));
    return Finished(b);
}

// A short low tone with a hard start: the heartbeat of Asteroids.
Buffer Thump(double frequency, double seconds) {
    // The pitch starts 15% high and settles within 30 ms, which gives the hard start: a 62 Hz
    // thump begins at about 71 Hz.
    Buffer b = Tone(seconds, R, Wave::Square, Glide(frequency * 1.15, frequency, 0.03));
    LowPass(b, R, frequency * 4.0);
    Shape(b, R, AttackDecay(0.002, seconds * 0.35));
    Shape(b, R, AttackHoldRelease(0.0, seconds, 0.02));
    return Finished(b);
}

// A falling tone: shots.
Buffer Shot(double from, double to, double seconds, Wave wave, double decay) {
    // The glide works both ways: with `from` below `to` the tone rises, as in DeluxeWedgeSplit and
    // TempestFlip.
    Buffer b = Tone(seconds, R, wave, Glide(from, to, seconds));
    LowPass(b, R, 6000.0);
    Shape(b, R, AttackDecay(0.002, decay));
    Shape(b, R, AttackHoldRelease(0.0, seconds, 0.015));
    return Finished(b);
}

// A tone whose pitch swings up and down: saucers and sirens. `cycles` whole
// swings make the loop.
Buffer Warble(double base, double depth, double swingHz, int cycles, Wave wave) {
    // The extra 0.06 s is used up by the crossfade below, leaving exactly cycles / swingHz
    // seconds. The swing averages out to `base`, so base * cycles / swingHz should be a whole
    // number for the tone itself to meet at the seam: 700 Hz with 3 swings at 2.5 Hz gives 1.2 s
    // and 840 periods.
    const double seconds = cycles / swingHz + 0.06;
    Buffer b = Tone(seconds, R, wave, [=](double t) {
        const double p = std::fmod(t * swingHz, 1.0);
        // Triangle from -1 at p = 0 through 0 at p = 0.25 to 1 at p = 0.5 and back. A base of 560
        // with a depth of 110 thus swings between 450 and 670 Hz, starting at the bottom.
        const double tri = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        return base + depth * tri;
    });
    LowPass(b, R, base * 6.0);
    return FinishedLoop(b, 0.06);
}

// Rumbling low-passed noise with a slow flutter: thrust and engines.
Buffer Rumble(double seconds, double cutoff, double flutterHz, double flutterDepth, uint32_t seed) {
    // The added 0.1 s is what the crossfade in the last step takes away again.
    Buffer b = Noise(seconds + 0.1, R, seed);
    LowPass(b, R, cutoff);
    LowPass(b, R, cutoff * 1.4);
    // The gain moves between 1 - flutterDepth and 1, so a depth of 0.35 dips to 0.65 and never
    // boosts the noise.
    Shape(b, R, [=](double t) { return 1.0 - flutterDepth * 0.5 * (1.0 + std::sin(2.0 * kPi * flutterHz * t)); });
    return FinishedLoop(b, 0.1);
}

// Evenly spaced beeps of one pitch.
Buffer Beeps(double frequency, int count, double on, double off, Wave wave) {
    Buffer b;
    for (int i = 0; i < count; ++i) {
        Buffer beep = Tone(on, R, wave, frequency);
        Shape(beep, R, AttackHoldRelease(0.003, on, 0.01));
        // MixInto grows the empty buffer as each beep lands, which leaves silence between them but
        // none after the last.
        MixInto(b, beep, R, i * (on + off));
    }
    // Adds the missing last gap, so that the length is count * (on + off): 12 beeps of 0.045 s and
    // gaps of 0.04 s last 1.02 s. The closing fade in Finished then falls on silence and not on
    // the last beep.
    b.resize(b.size() + Samples(off, R), 0.0f);
    LowPass(b, R, 7000.0);
    return Finished(b);
}

// Notes one after another, each with a little decay: jingles and chimes.
Buffer Notes(const std::vector<double>& frequencies, double step, double ring, Wave wave) {
    Buffer b;
    for (size_t i = 0; i < frequencies.size(); ++i) {
        Buffer note = Tone(ring, R, wave, frequencies[i]);
        Shape(note, R, AttackDecay(0.003, ring * 0.4));
        Shape(note, R, AttackHoldRelease(0.0, ring, 0.02));
        // `ring` may exceed `step`, in which case notes overlap: with 0.07 and 0.22 up to four
        // sound together. Their sum may pass 1 here, since Finished levels the whole afterwards.
        MixInto(b, note, R, i * step);
    }
    LowPass(b, R, 6500.0);
    return Finished(b);
}

// A mechanical click: a noise tick through a resonance.
Buffer Click(double resonance, double seconds, double q, uint32_t seed) {
    Buffer b = Noise(seconds, R, seed);
    // Cuts the noise to a tick of about 2 ms before the filter, so that what follows is the
    // resonance ringing and not filtered noise. The later envelope sets how long that ringing
    // lasts.
    Shape(b, R, AttackDecay(0.0003, 0.002));
    BandPass(b, R, [resonance](double) { return resonance; }, q);
    Shape(b, R, AttackDecay(0.0005, seconds * 0.25));
    Shape(b, R, AttackHoldRelease(0.0, seconds, 0.005));
    return Finished(b);
}

// Inharmonic partials with fast decay: a struck piece of metal.
Buffer Metal(const std::vector<double>& partials, double seconds, double decay) {
    Buffer b(Samples(seconds, R), 0.0f);
    for (size_t i = 0; i < partials.size(); ++i) {
        Buffer p = Tone(seconds, R, Wave::Sine, partials[i]);
        // Damping and level depend on the position in the list, not on the frequency, so partials
        // should be listed from lowest to highest. The fourth one decays 2.2 times as fast as the
        // first and enters at 0.4 of its level.
        Shape(p, R, AttackDecay(0.0008, decay / (1.0 + 0.4 * i)));
        MixInto(b, p, R, 0.0, 1.0 / (1.0 + 0.5 * i));
    }
    // Returned without filter, fade or levelling; the caller has to pass the mix through Finished.
    return b;
}

// A steady mains-locked hum: a fundamental with falling harmonics, and some
// hiss. One second long, a whole number of periods of every component; the
// hiss is folded over its own start so that it loops too.
Buffer Hum(double fundamental, const std::vector<double>& harmonicLevels, double noiseLevel, uint32_t seed) {
    Buffer b(Samples(1.0, R), 0.0f);
    for (size_t h = 0; h < harmonicLevels.size(); ++h) {
        // Entry h plays at h + 1 times the fundamental. The fundamental must be a whole number of
        // hertz, or its periods would not fit the one-second buffer.
        MixInto(b, Tone(1.0, R, Wave::Sine, fundamental * (h + 1)), R, 0.0, harmonicLevels[h]);
    }
    // With a noise level of 0 the seed is not used, as in CoilHum.
    if (noiseLevel > 0.0) {
        Buffer hiss = Noise(1.05, R, seed);
        LowPass(hiss, R, 3000.0);
        // Folding 0.05 s shortens the hiss from 1.05 s to the one second of the tones, so mixing
        // it in leaves the loop length as it is.
        MakeLoop(hiss, R, 0.05);
        MixInto(b, hiss, R, 0.0, noiseLevel);
    }
    return b;
}

// --- Asteroids --------------------------------------------------------------

Buffer AsteroidsFire() { return Shot(1500.0, 380.0, 0.26, Wave::Triangle, 0.12); }
// 7.5 flutters a second over 1.2 s make nine whole ones, so the flutter is in step at the seam.
Buffer AsteroidsThrust() { return Rumble(1.2, 320.0, 7.5, 0.35, 135); }
Buffer AsteroidsExplosionLarge() { return Explosion(1.3, 1400.0, 180.0, 0.45, 136, 55.0); }
Buffer AsteroidsExplosionMedium() { return Explosion(0.9, 2000.0, 260.0, 0.30, 137, 70.0); }
Buffer AsteroidsExplosionSmall() { return Explosion(0.6, 2800.0, 400.0, 0.18, 138); }
Buffer AsteroidsSaucerFire() { return Shot(2200.0, 900.0, 0.18, Wave::Square, 0.08); }
Buffer AsteroidsThumpHigh() { return Thump(62.0, 0.16); }
Buffer AsteroidsThumpLow() { return Thump(52.0, 0.16); }
Buffer AsteroidsLargeSaucer() { return Warble(560.0, 110.0, 4.0, 4, Wave::Square); }
Buffer AsteroidsSmallSaucer() { return Warble(950.0, 160.0, 9.0, 9, Wave::Square); }
Buffer AsteroidsExtraLife() { return Beeps(1750.0, 12, 0.045, 0.04, Wave::Square); }

// --- Asteroids Deluxe -------------------------------------------------------

Buffer DeluxeShield() {
    Buffer b = Tone(1.0 + 0.06, R, Wave::Pulse25, 150.0);
    // 301 Hz sits 1 Hz above the second harmonic of the 150 Hz pulse, so the two beat once a
    // second, which is once per loop after the fold.
    Buffer shimmer = Tone(1.0 + 0.06, R, Wave::Square, 301.0);
    MixInto(b, shimmer, R, 0.0, 0.3);
    LowPass(b, R, 1200.0);
    // Six whole cycles per loop, between 0.6 and 1.0 of the level.
    Shape(b, R, [](double t) { return 0.8 + 0.2 * std::sin(2.0 * kPi * 6.0 * t); });
    return FinishedLoop(b, 0.06);
}
Buffer DeluxeFire() {
    Buffer b = SteppedNoise(0.22, R, 166, Glide(5200.0, 900.0, 0.22));
    Buffer tone = Tone(0.22, R, Wave::Square, Glide(2100.0, 520.0, 0.22));
    MixInto(b, tone, R, 0.0, 1.3);
    LowPass(b, R, 5000.0);
    Shape(b, R, AttackDecay(0.002, 0.09));
    return Finished(b);
}
Buffer DeluxeThumpHigh() { return Thump(70.0, 0.14); }
Buffer DeluxeThumpLow() { return Thump(58.0, 0.14); }
Buffer DeluxeSaucerFire() { return Shot(2600.0, 1100.0, 0.16, Wave::Pulse25, 0.07); }
Buffer DeluxeDeathStarBreak() { return Explosion(0.55, 3600.0, 700.0, 0.16, 169); }
Buffer DeluxeSmallSaucer() { return Warble(1100.0, 220.0, 10.0, 10, Wave::Pulse25); }
Buffer DeluxeLargeSaucer() { return Warble(620.0, 120.0, 5.0, 5, Wave::Pulse25); }
Buffer DeluxeWedgeSplit() { return Shot(400.0, 1600.0, 0.14, Wave::Square, 0.1); }
Buffer DeluxeExtraShip() { return Notes({784.0, 988.0, 1175.0, 1568.0}, 0.07, 0.22, Wave::Square); }
Buffer DeluxeWandererHit() { return Explosion(0.3, 6000.0, 1500.0, 0.07, 170); }
Buffer DeluxeCredit() { return Notes({1319.0, 1760.0}, 0.08, 0.12, Wave::Square); }

// --- Lunar Lander -----------------------------------------------------------

Buffer LanderThrust() { return Rumble(1.4, 420.0, 3.0, 0.25, 146); }
Buffer LanderCrash() {
    Buffer b = SteppedNoise(1.3, R, 162, [](double) { return 2600.0; });
    LowPass(b, R, 700.0);
    Shape(b, R, [](double t) { return 0.75 + 0.25 * std::sin(2.0 * kPi * 11.0 * t); });
    // Unlike the explosions this has no decay: it is a steady roar of 1.2 s after the fold, and it
    // is marked as looping in the table.
    return FinishedLoop(b, 0.1);
}
Buffer LanderTone() {
    Buffer b = Tone(0.42, R, Wave::Square, 1000.0);
    LowPass(b, R, 5000.0);
    Shape(b, R, AttackHoldRelease(0.004, 0.42, 0.03));
    return Finished(b);
}

// --- Battlezone -------------------------------------------------------------

// The tank's engine: a train of low pops, a whole number of them a second
// so that one second loops.
Buffer Engine(double popsPerSecond, uint32_t seed) {
    const double seconds = 1.0;
    Buffer b = Tone(seconds + 0.05, R, Wave::Pulse25, popsPerSecond);
    Buffer grit = Noise(seconds + 0.05, R, seed);
    LowPass(grit, R, 500.0);
    // The grit goes in before the two low-passes, so they round off pulses and noise alike into
    // dull thuds. `popsPerSecond` has to stay whole for the one-second loop to close.
    MixInto(b, grit, R, 0.0, 0.8);
    LowPass(b, R, 260.0);
    LowPass(b, R, 380.0);
    return FinishedLoop(b, 0.05);
}

Buffer BattlezoneEngineFast() { return Engine(31.0, 270); }
Buffer BattlezoneEngineSlow() { return Engine(19.0, 271); }
Buffer BattlezoneExplosionLarge() { return Explosion(1.6, 1100.0, 120.0, 0.6, 273, 45.0); }
Buffer BattlezoneExplosionSmall() { return Explosion(0.8, 1700.0, 250.0, 0.25, 274, 60.0); }
Buffer Cannon() {
    Buffer b = Explosion(0.7, 4200.0, 300.0, 0.16, 279, 70.0);
    Buffer crack = Noise(0.03, R, 2791);
    HighPass(crack, R, 1500.0);
    Shape(crack, R, AttackDecay(0.0005, 0.008));
    // The explosion arrives already levelled, so 0.9 weighs the crack against a known peak.
    // Running Finished again brings the sum back to level.
    MixInto(b, crack, R, 0.0, 0.9);
    return Finished(b);
}
Buffer BattlezoneShellFar() { return Explosion(0.45, 2400.0, 400.0, 0.1, 272, 80.0); }
Buffer BattlezoneBump() {
    Buffer b = Thump(42.0, 0.25);
    Buffer crunch = Explosion(0.25, 900.0, 200.0, 0.06, 276);
    MixInto(b, crunch, R, 0.0, 0.6);
    return Finished(b);
}
Buffer BattlezoneRadarWarning() {
    Buffer b = Concat({Tone(0.2, R, Wave::Square, 880.0), Tone(0.2, R, Wave::Square, 660.0)});
    // This silent tail is what the 0.06 s crossfade folds away, so the loop stays 0.4 s long and
    // neither note loses any of its 0.2 s.
    b.resize(b.size() + Samples(0.06, R), 0.0f);
    // A loop of two notes; the short fades keep each note edge soft.
    Shape(b, R, [](double t) {
        // Position within the current note; the gain ramps over 4 ms at either edge. At t = 0.202
        // the position is 0.002 and the gain 0.5; at t = 0.199 one millisecond is left and the
        // gain is 0.25.
        const double inNote = std::fmod(t, 0.2);
        return std::min({1.0, inNote / 0.004, (0.2 - inNote) / 0.004});
    });
    LowPass(b, R, 4000.0);
    return FinishedLoop(b, 0.06);
}
Buffer BattlezoneEnemyShot() { return Shot(1900.0, 240.0, 0.45, Wave::Triangle, 0.25); }
Buffer BattlezoneEnemyAppears() { return Beeps(1320.0, 3, 0.07, 0.07, Wave::Square); }
Buffer BattlezoneSaucerHit() { return Notes({1200.0, 900.0, 600.0, 300.0}, 0.06, 0.18, Wave::Triangle); }
Buffer BattlezoneSaucer() { return Warble(700.0, 260.0, 2.5, 3, Wave::Triangle); }
Buffer BattlezoneExtraLife() { return Notes({523.0, 659.0, 784.0, 1047.0, 784.0, 1047.0}, 0.09, 0.25, Wave::Square); }
Buffer BattlezoneRadarPing() {
    Buffer b = Tone(0.5, R, Wave::Sine, 1450.0);
    Shape(b, R, AttackDecay(0.002, 0.12));
    return Finished(b);
}
Buffer BattlezoneStartTune() {
    return Notes({392.0, 392.0, 523.0, 392.0, 523.0, 659.0, 784.0}, 0.13, 0.3, Wave::Square);
}

// --- Red Baron --------------------------------------------------------------

Buffer RedBaronEngine() {
    // A propeller drone: a buzzing saw with the blades' beat on top.
    Buffer b = Tone(1.0 + 0.05, R, Wave::Saw, 85.0);
    Buffer second = Tone(1.0 + 0.05, R, Wave::Saw, 170.0);
    MixInto(b, second, R, 0.0, 0.4);
    // 85, 170 and 14 Hz are all whole numbers, so both saws and the beat complete their cycles in
    // the one second left after the fold.
    Shape(b, R, [](double t) { return 0.7 + 0.3 * std::sin(2.0 * kPi * 14.0 * t); });
    LowPass(b, R, 900.0);
    return FinishedLoop(b, 0.05);
}
Buffer RedBaronShotDown() { return Explosion(1.1, 1800.0, 200.0, 0.4, 341, 60.0); }
Buffer RedBaronGuns() {
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        // A seed of its own for each shot keeps the three from being copies. They start 45 ms
        // apart and last 50 ms, so neighbours overlap slightly.
        Buffer crack = Noise(0.05, R, 3390 + i);
        LowPass(crack, R, 3000.0);
        Shape(crack, R, AttackDecay(0.0008, 0.012));
        MixInto(b, crack, R, i * 0.045);
    }
    return Finished(b);
}
Buffer RedBaronDive() {
    Buffer b = Tone(1.4, R, Wave::Triangle, Glide(2400.0, 500.0, 1.4));
    LowPass(b, R, 5000.0);
    Shape(b, R, AttackHoldRelease(0.05, 1.4, 0.2));
    return Finished(b);
}
Buffer RedBaronCrash() { return Explosion(1.5, 900.0, 90.0, 0.6, 347, 40.0); }

// --- Tempest ----------------------------------------------------------------

Buffer TempestFire() {
    Buffer b = Tone(0.14, R, Wave::Square, Glide(3200.0, 700.0, 0.14));
    Buffer fizz = SteppedNoise(0.14, R, 314, [](double) { return 6000.0; });
    MixInto(b, fizz, R, 0.0, 0.25);
    LowPass(b, R, 6500.0);
    Shape(b, R, AttackDecay(0.001, 0.07));
    return Finished(b);
}
Buffer TempestEnemyFire() { return Shot(2600.0, 1400.0, 0.12, Wave::Pulse25, 0.05); }
Buffer TempestEnemyExplosion() { return Explosion(0.45, 5000.0, 700.0, 0.12, 311); }
Buffer TempestPlayerDeath() {
    Buffer b = Explosion(1.8, 2400.0, 150.0, 0.7, 310, 50.0);
    // The glide is exponential, so equal times drop equal intervals: halfway, at 0.9 s, the tone
    // is at about 268 Hz and not at 630. Its envelope shares the 0.7 s decay of the explosion, so
    // both fade together.
    Buffer fall = Tone(1.8, R, Wave::Square, Glide(1200.0, 60.0, 1.8));
    LowPass(fall, R, 2500.0);
    Shape(fall, R, AttackDecay(0.01, 0.7));
    MixInto(b, fall, R, 0.0, 0.5);
    return Finished(b);
}
Buffer TempestFlip() { return Shot(600.0, 1500.0, 0.09, Wave::Triangle, 0.05); }
Buffer TempestBonus() { return Notes({1047.0, 1319.0, 1568.0, 2093.0}, 0.06, 0.2, Wave::Triangle); }
Buffer TempestWarp() {
    Buffer b = Tone(2.4, R, Wave::Square, Glide(90.0, 2200.0, 2.4));
    // Both ends are twice those of the main tone, so the sparkle stays exactly one octave above it
    // for the whole climb.
    Buffer sparkle = Tone(2.4, R, Wave::Triangle, Glide(180.0, 4400.0, 2.4));
    MixInto(b, sparkle, R, 0.0, 0.4);
    LowPass(b, R, 5000.0);
    Shape(b, R, AttackHoldRelease(0.05, 2.4, 0.3));
    return Finished(b);
}
Buffer TempestSuperzapper() {
    // The step rate swings between 300 and 2700 Hz. It has to stay above zero, because each noise
    // value is held for rate / frequency samples.
    Buffer b = SteppedNoise(1.0, R, 313, [](double t) { return 1500.0 + 1200.0 * std::sin(2.0 * kPi * 8.0 * t); });
    // The absolute value doubles the 4 Hz sine into eight swells a second, the same pace as the
    // noise, moving between 300 and 550 Hz.
    Buffer zap = Tone(1.0, R, Wave::Square, [](double t) { return 300.0 + 250.0 * std::fabs(std::sin(2.0 * kPi * 4.0 * t)); });
    MixInto(b, zap, R, 0.0, 0.7);
    LowPass(b, R, 4500.0);
    Shape(b, R, AttackHoldRelease(0.01, 1.0, 0.3));
    return Finished(b);
}
Buffer TempestPulsar() {
    Buffer b = Tone(0.6, R, Wave::Saw, [](double t) { return 120.0 + 40.0 * std::sin(2.0 * kPi * 12.0 * t); });
    LowPass(b, R, 1800.0);
    Shape(b, R, AttackHoldRelease(0.02, 0.6, 0.15));
    return Finished(b);
}

// --- The cabinet ------------------------------------------------------------

Buffer CoinCounter() {
    Buffer b = Click(1800.0, 0.06, 6.0, 145);
    Buffer body = Click(420.0, 0.06, 4.0, 1451);
    MixInto(b, body, R, 0.0, 0.7);
    return Finished(b);
}
Buffer CoinDrop() {
    // The coin strikes, bounces once, then rattles down the chute.
    Buffer b = Metal({2350.0, 3710.0, 5120.0, 6930.0}, 0.5, 0.09);
    Buffer bounce = Metal({2390.0, 3760.0, 5180.0}, 0.3, 0.05);
    MixInto(b, bounce, R, 0.11, 0.45);
    Buffer rattle = Click(2500.0, 0.2, 3.0, 245);
    MixInto(b, rattle, R, 0.19, 0.25);
    // The bounce ends at 0.41 s and the rattle at 0.39 s, so nothing is cut; the length is pinned
    // to the 0.5 s that the release in the next step counts on.
    b.resize(Samples(0.5, R));
    Shape(b, R, AttackHoldRelease(0.0, 0.5, 0.05));
    return Finished(b);
}
Buffer CoilHum() { return LevelledLoop(Hum(60.0, {1.0, 0.35, 0.18, 0.08, 0.05}, 0.0, 0)); }
Buffer SupplyBuzz() {
    Buffer b = Hum(120.0, {1.0, 0.6, 0.45, 0.3, 0.22, 0.15, 0.1}, 0.08, 234);
    // Saturate depends on the input level, so the peak is first set to 1, whatever the harmonics
    // add up to. It bends each sample by itself, so the loop still closes.
    Normalise(b, 1.0);
    Saturate(b, 2.0);
    return LevelledLoop(b);
}
Buffer ButtonDown() { return Click(950.0, 0.05, 5.0, 247); }
Buffer ButtonUp() { return Click(1500.0, 0.035, 5.0, 248); }
Buffer Capture() {
    Buffer b = Click(2200.0, 0.06, 3.0, 249);
    Buffer second = Click(1300.0, 0.08, 3.0, 2491);
    // The first click ends at 0.06 s, so 30 ms of silence separate the two.
    MixInto(b, second, R, 0.09, 0.8);
    return Finished(b);
}
Buffer PowerOn() {
    // Relay thump, then the hum of the monitor rising to full strength.
    Buffer b = Thump(38.0, 0.3);
    Buffer click = Click(900.0, 0.04, 3.0, 265);
    MixInto(b, click, R, 0.0, 0.8);
    Buffer hum = Tone(1.6, R, Wave::Triangle, Glide(22.0, 60.0, 1.0));
    // Exactly double the hum's glide, so it remains an octave above. Both reach their final pitch
    // after 1.0 s and hold it.
    Buffer harmonic = Tone(1.6, R, Wave::Sine, Glide(44.0, 120.0, 1.0));
    MixInto(hum, harmonic, R, 0.0, 0.5);
    // Rises in a straight line for one second, holds until 1.3 s, then falls to zero at 1.6 s: the
    // gain is 0.5 both at t = 0.5 and at t = 1.45.
    Shape(hum, R, [](double t) { return std::min(1.0, t / 1.0) * (t > 1.3 ? (1.6 - t) / 0.3 : 1.0); });
    MixInto(b, hum, R, 0.15, 0.55);
    return Finished(b);
}
Buffer PowerOff() {
    Buffer b = Thump(34.0, 0.3);
    Buffer click = Click(700.0, 0.04, 3.0, 266);
    MixInto(b, click, R, 0.0, 0.8);
    Buffer hum = Tone(1.2, R, Wave::Triangle, Glide(60.0, 18.0, 1.2));
    Shape(hum, R, AttackDecay(0.005, 0.35));
    MixInto(b, hum, R, 0.05, 0.6);
    // 1.25 s is the hum's offset of 0.05 plus its length of 1.2; the three numbers must change
    // together, or the release misses the end.
    Shape(b, R, AttackHoldRelease(0.0, 1.25, 0.1));
    return Finished(b);
}

// Battlezone and Red Baron play up to three sounds at once over an engine
// that never stops. Their sounds sit lower than the other games': the engine
// at -20 dBFS RMS, everything else at half level, so that the engine and any
// two sounds together stay below full scale (the mixer's limiter catches a
// rare third).
constexpr double kEngineBed = 0.1 / kLoudest;
// Both factors apply after Level. 0.49 takes a peak of 0.86 to about 0.42, and kEngineBed, 0.3125,
// takes an engine that reached the RMS cap of 0.32 to 0.1.
constexpr double kBusyMix = 0.49;

}  // namespace

Buffer MakeSound(const SoundRecipe& recipe) {
    Buffer b = recipe.make();
    // The gain comes after the levelling inside make(); applied earlier it would be undone by it.
    for (float& s : b) s = static_cast<float>(s * recipe.gain);
    return b;
}

const std::vector<SoundRecipe>& MonoSounds() {
    // Built once on the first call, and the returned reference stays valid for the rest of the
    // program. The `loops` flag is not read here, so it must be kept in agreement with the
    // function's ending: true for FinishedLoop and LevelledLoop, false for Finished.
    static const std::vector<SoundRecipe> kSounds = {
        // Asteroids
        {134, "asteroids player fire", false, AsteroidsFire},
        {135, "asteroids thrust", true, AsteroidsThrust},
        {136, "asteroids explosion large", false, AsteroidsExplosionLarge},
        {137, "asteroids explosion medium", false, AsteroidsExplosionMedium},
        {138, "asteroids explosion small", false, AsteroidsExplosionSmall},
        {139, "asteroids saucer fire", false, AsteroidsSaucerFire},
        {140, "asteroids thump high", false, AsteroidsThumpHigh},
        {141, "asteroids thump low", false, AsteroidsThumpLow},
        {142, "asteroids large saucer", true, AsteroidsLargeSaucer},
        {143, "asteroids small saucer", true, AsteroidsSmallSaucer},
        {144, "asteroids extra life", false, AsteroidsExtraLife},
        // Asteroids Deluxe
        {163, "deluxe extra ship", false, DeluxeExtraShip},
        {164, "deluxe thump high", false, DeluxeThumpHigh},
        {165, "deluxe thump low", false, DeluxeThumpLow},
        {166, "deluxe player fire", false, DeluxeFire},
        {168, "deluxe saucer fire", false, DeluxeSaucerFire},
        {169, "deluxe death star break", false, DeluxeDeathStarBreak},
        {170, "deluxe wanderer hit", false, DeluxeWandererHit},
        {171, "deluxe large saucer", true, DeluxeLargeSaucer},
        {172, "deluxe small saucer", true, DeluxeSmallSaucer},
        {173, "deluxe wedge split", false, DeluxeWedgeSplit},
        {174, "deluxe shield", true, DeluxeShield},
        {175, "deluxe credit", false, DeluxeCredit},
        // Lunar Lander
        {146, "lander thrust", true, LanderThrust},
        {161, "lander tone", false, LanderTone},
        {162, "lander crash", true, LanderCrash},
        // Battlezone (279 is Red Baron's gunfire too)
        {267, "battlezone extra life", false, BattlezoneExtraLife, kBusyMix},
        {268, "battlezone radar warning", true, BattlezoneRadarWarning, kBusyMix},
        {269, "battlezone saucer hit", false, BattlezoneSaucerHit, kBusyMix},
        {270, "battlezone engine fast", true, BattlezoneEngineFast, kEngineBed},
        {271, "battlezone engine slow", true, BattlezoneEngineSlow, kEngineBed},
        {272, "battlezone shell far", false, BattlezoneShellFar, kBusyMix},
        {273, "battlezone explosion large", false, BattlezoneExplosionLarge, kBusyMix},
        {274, "battlezone explosion small", false, BattlezoneExplosionSmall, kBusyMix},
        {275, "battlezone start tune", false, BattlezoneStartTune, kBusyMix},
        {276, "battlezone bump", false, BattlezoneBump, kBusyMix},
        {277, "battlezone radar ping", false, BattlezoneRadarPing, kBusyMix},
        {278, "battlezone enemy appears", false, BattlezoneEnemyAppears, kBusyMix},
        {279, "cannon", false, Cannon, kBusyMix},
        {280, "battlezone saucer", true, BattlezoneSaucer, kBusyMix},
        {281, "battlezone enemy shot", false, BattlezoneEnemyShot, kBusyMix},
        // Red Baron
        {338, "red baron dive", false, RedBaronDive, kBusyMix},
        {339, "red baron guns", false, RedBaronGuns, kBusyMix},
        {340, "red baron engine", true, RedBaronEngine, kEngineBed},
        {341, "red baron shot down", false, RedBaronShotDown, kBusyMix},
        {347, "red baron crash", false, RedBaronCrash, kBusyMix},
        // Tempest
        {308, "tempest warp", false, TempestWarp},
        {309, "tempest enemy fire", false, TempestEnemyFire},
        {310, "tempest player death", false, TempestPlayerDeath},
        {311, "tempest enemy explosion", false, TempestEnemyExplosion},
        {313, "tempest superzapper", false, TempestSuperzapper},
        {314, "tempest player fire", false, TempestFire},
        {315, "tempest flip", false, TempestFlip},
        {316, "tempest pulsar", false, TempestPulsar},
        {317, "tempest bonus", false, TempestBonus},
        // The cabinet
        {145, "coin counter", false, CoinCounter},
        {233, "deflection coil hum", true, CoilHum},
        {234, "power supply buzz", true, SupplyBuzz},
        {245, "coin drop", false, CoinDrop},
        {247, "button down", false, ButtonDown},
        {248, "button up", false, ButtonUp},
        {249, "capture", false, Capture},
        {265, "power on", false, PowerOn},
        {266, "power off", false, PowerOff},
    };
    return kSounds;
}

std::vector<uint8_t> SplashSound() {
    // A rising arpeggio of square and triangle voices, the two channels
    // answering each other, over a slow sweep that opens up.
    constexpr int S = kSplashRate;
    const double seconds = 6.0;
    Buffer left(Samples(seconds, S), 0.0f), right(Samples(seconds, S), 0.0f);
    const std::vector<double> arpeggio = {220.0, 277.2, 329.6, 440.0, 554.4, 659.3, 880.0, 1108.7};
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < arpeggio.size(); ++i) {
            // Rounds start 1.4 s apart, but the last note of a round starts at 1.12 s and rings
            // until 1.62, so rounds overlap. The very last note ends at 4.42 s, inside the six
            // seconds, so neither channel grows and both keep the same length.
            const double start = round * 1.4 + i * 0.16;
            // The middle round changes to the triangle, and the last one moves up by a factor of
            // 1.5, from 220 to 330 Hz for its first note.
            Buffer note = Tone(0.5, S, round == 1 ? Wave::Triangle : Wave::Square, arpeggio[i] * (round == 2 ? 1.5 : 1.0));
            Shape(note, S, AttackDecay(0.004, 0.15));
            Shape(note, S, AttackHoldRelease(0.0, 0.5, 0.05));
            const double pan = (i % 2 == 0) ? 0.8 : 0.3;
            MixInto(left, note, S, start, 0.5 * pan);
            // The two factors always add up to 1.1: even notes give 0.8 left and 0.3 right, odd
            // ones the reverse.
            MixInto(right, note, S, start, 0.5 * (1.1 - pan));
        }
    }
    Buffer pad = Tone(seconds, S, Wave::Saw, 110.0);
    // Tuned 0.6 Hz apart from the left pad, so the channels drift slowly against each other and
    // the pad sounds wide.
    Buffer padRight = Tone(seconds, S, Wave::Saw, 110.6);
    LowPass(pad, S, Glide(150.0, 2400.0, 4.2));
    LowPass(padRight, S, Glide(150.0, 2400.0, 4.2));
    // The release begins at 4.4 s, just as the last note dies out.
    const Curve padLevel = AttackHoldRelease(1.0, seconds, 1.6);
    Shape(pad, S, padLevel);
    Shape(padRight, S, padLevel);
    MixInto(left, pad, S, 0.0, 0.35);
    MixInto(right, padRight, S, 0.0, 0.35);
    float largest = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) largest = std::max({largest, std::fabs(left[i]), std::fabs(right[i])});
    // One scale for both channels, taken from the louder of them, keeps the balance between left
    // and right. Level is not used, so the RMS cap does not apply here.
    const float scale = static_cast<float>(kPeak / largest);
    std::vector<uint8_t> frames;
    frames.reserve(left.size() * 2);
    const std::vector<uint8_t> l = ToUnsigned8([&] { Buffer x = left; for (float& s : x) s *= scale; return x; }());
    const std::vector<uint8_t> r = ToUnsigned8([&] { Buffer x = right; for (float& s : x) s *= scale; return x; }());
    for (size_t i = 0; i < l.size(); ++i) {
        // Left goes first in each frame, the channel order of stereo WAVE data.
        frames.push_back(l[i]);
        frames.push_back(r[i]);
    }
    return frames;
}

}  // namespace wavegen
