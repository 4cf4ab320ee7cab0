/*
 * Turns a finished display list in place by a table-driven angle, then moves that angle on for the
 * next call. The state belongs to a machine's name and outlives the machine object. The list needs
 * its end marker before the rotation runs, and a second call on the same list would turn it
 * further.
 */
#include "display/trippy.h"

#include <algorithm>
#include <cmath>

#include "core/app_settings.h"

namespace display {

namespace {

struct TrigTables {
    std::array<float, kTrigTableSize> sine{};
    std::array<float, kTrigTableSize> cosine{};
    TrigTables() {
        float theta = 0.0f;  // the running sum is kept in single precision
        for (int i = 0; i < kTrigTableSize; ++i) {
            sine[i] = static_cast<float>(std::sin(static_cast<double>(theta)));
            cosine[i] = static_cast<float>(std::cos(static_cast<double>(theta)));
            theta += kTrigStep;
        }
    }
};

// Built once, on the first call; the CVectorDisplay constructor makes that call through SineTable,
// before any frame needs it.
const TrigTables& Tables() {
    static const TrigTables tables;
    return tables;
}

enum Direction { kClockwise = 0, kCounterClockwise = 1, kRandom = 2 };

// A byte of the walk's own linear congruential generator.
uint8_t NextTurnByte(TrippyState& state) {
    // Unsigned arithmetic wraps modulo 2^32. The top byte is taken because the low bits of such a
    // generator repeat quickly. From state 1 the next is 1015568748, which gives byte 60.
    state.trippyRandom = state.trippyRandom * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state.trippyRandom >> 24);
}

}  // namespace

// A new name gets a default state. The name must not be null, as a std::string is made from it.
TrippyState& KeptTrippyState(const char* machineName) {
    static std::map<std::string, TrippyState> states;  // nodes stay where they are
    return states[machineName];
}

const std::array<float, kTrigTableSize>& SineTable() { return Tables().sine; }
const std::array<float, kTrigTableSize>& CosineTable() { return Tables().cosine; }

void RotatePoint(int angle, int32_t& x, int32_t& y) {
    const float s = SineTable()[angle];
    const float c = CosineTable()[angle];
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Both results are computed before x or y is overwritten. Truncation pulls points towards the
    // centre: (100, 0) at entry 256 becomes (0, 99).
    const float rx = fx * c - fy * s;
    const float ry = fx * s + fy * c;
    x = static_cast<int32_t>(rx);
    y = static_cast<int32_t>(ry);
}

void TrippyRotate(CVectorDisplay& display, TrippyState& state) {
    const core::AppSettings& settings = core::g_appSettings;
    if (!settings.trippyMode.load()) return;

    int angle = state.trippyAngle;
    if (angle < 0) angle += kTrigTableSize;
    if (angle >= kTrigTableSize) angle -= kTrigTableSize;
    if (angle < 0 || angle >= kTrigTableSize) angle = 0;  // a corrupted state stays in the table

    for (DisplayVector* v = display.CurrentList(); !v->isEnd; ++v) {
        RotatePoint(angle, v->x0, v->y0);
        RotatePoint(angle, v->x1, v->y1);
    }

    // The settings are checked when read; held to the dialog's range here
    // too, so no value can overflow the angle or the velocity's conversion.
    const int speed = std::clamp<int>(settings.trippySpeed.load(), 0, kMaxTrippySpeed);
    switch (settings.trippyDirection.load()) {
        case kCounterClockwise:
            state.trippyAngle -= speed;
            break;
        case kRandom: {
            // The cast drops the fraction, so a velocity between -1 and 1 leaves the angle alone.
            state.trippyAngle += static_cast<int>(state.trippyVelocity);
            const float limit = static_cast<float>(speed);
            // At a steady speed, going from rest to the limit takes about ten calls.
            const float push = limit / 10.0f;
            if (state.trippyTurnUp) {
                state.trippyVelocity += push;
                if (state.trippyVelocity > limit) state.trippyVelocity = limit;
            } else {
                state.trippyVelocity -= push;
                if (state.trippyVelocity < -limit) state.trippyVelocity = -limit;
            }
            // 127 of the 256 byte values reverse the push, so nearly every second call does.
            if (NextTurnByte(state) > 128) state.trippyTurnUp = !state.trippyTurnUp;
            break;
        }
        default:  // clockwise, and any other value
            state.trippyAngle += speed;
            break;
    }
    // One correction is enough for an angle that began in range, as a step is far below a full
    // turn: 1020 + 10 becomes 6.
    if (state.trippyAngle >= kTrigTableSize)
        state.trippyAngle -= kTrigTableSize;
    else if (state.trippyAngle < 0)
        state.trippyAngle += kTrigTableSize;
}

}  // namespace display
