// DisplayVector: one record of a display list, as the vector generator
// interpreters write it and the renderer draws it.
//
// Coordinates are whole virtual units relative to the centre of the virtual
// screen, x to the right and y downwards. `value` indexes the display's
// 16-entry palette (an intensity, or Tempest's colour number); the renderer
// sets it to 0 for a vector wholly outside the picture. A list is a run of
// records ended by the first record whose `isEnd` is 1, and holds at most
// kDisplayListSize records including that end marker.
#pragma once

#include <cstdint>

namespace display {

constexpr int kDisplayListSize = 8191;

struct DisplayVector {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    uint8_t value = 0;
    int32_t isDot = 0;  // the endpoints are equal: drawn as a dot at (x1, y1)
    int32_t isEnd = 1;  // end marker
};

}  // namespace display
