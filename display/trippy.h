// The Vadoda! rotation: every machine's TrippyRotate ends in this common
// step, which turns the finished display list around the centre of the
// screen and advances the angle.
//
// The angle is in 1024ths of a turn; growing angles turn the picture
// clockwise (y grows downwards). trippyMode, trippySpeed (0-10) and
// trippyDirection (0 clockwise, 1 counter-clockwise, 2 random walk) come
// from core::g_appSettings. With trippyMode off nothing at all happens.
//
// The sine and cosine tables hold sin and cos of angles built by adding a
// single-precision step of 6.28 / 1024 radians, slightly less than a full
// turn over the 1024 entries, as the original tables did.
#pragma once

#include <array>
#include <map>
#include <string>

#include "display/vector_display.h"

namespace display {

constexpr int kTrigTableSize = 1024;
constexpr float kTrigStep = 0.0061328125f;  // 6.28 / 1024
constexpr int kMaxTrippySpeed = 10;         // the Vadoda! dialog's fastest

const std::array<float, kTrigTableSize>& SineTable();
const std::array<float, kTrigTableSize>& CosineTable();

// A machine's rotation state, kept for the whole run of the program.
struct TrippyState {
    int trippyAngle = 0;
    float trippyVelocity = 0.0f;
    int trippyTurnUp = 0;
    // The random walk's own generator: the rotation is a matter of the
    // picture, so it leaves the machine's random bytes to the machine.
    uint32_t trippyRandom = 1;
};

// The rotation state of the machine of this name, the same one for every
// machine object of that name the program makes: it survives stopping and
// switching machines until the program ends. Machines take theirs when
// they are made, on the interface thread.
TrippyState& KeptTrippyState(const char* machineName);

// Rotates one point by table entry `angle` (0..1023) as the rotation does.
void RotatePoint(int angle, int32_t& x, int32_t& y);

void TrippyRotate(CVectorDisplay& display, TrippyState& state);

}  // namespace display
