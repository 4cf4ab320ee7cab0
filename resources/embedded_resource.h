// The record of one embedded resource, shared by resources.cpp and the source
// file that tools/embed generates. Each table ends with an id of 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace resources::data {

struct EmbeddedResource {
    int id;
    const uint8_t* bytes;
    size_t size;
};

extern const EmbeddedResource kWaveResources[];
extern const EmbeddedResource kBitmapResources[];

}  // namespace resources::data
