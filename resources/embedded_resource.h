// The record of one embedded resource, shared by resources.cpp and the source
// file that tools/embed generates. Each table ends with an id of 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace resources::data {

struct EmbeddedResource {
    int id;
    const uint8_t* bytes;
    size_t size;
};

extern const EmbeddedResource kWaveResources[];
extern const EmbeddedResource kBitmapResources[];
extern const EmbeddedResource kDoubleSizeBitmaps[];

// The bytes of the entry with this id in a table, or an empty span (also
// for id 0, the end mark).
std::span<const uint8_t> FindIn(const EmbeddedResource* table, int id);

}  // namespace resources::data
