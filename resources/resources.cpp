#include "resources/resources.h"

#include "resources/embedded_resource.h"

namespace resources {

namespace {

std::span<const uint8_t> FindIn(const data::EmbeddedResource* table, int id) {
    for (const data::EmbeddedResource* entry = table; entry->id != 0; ++entry) {
        if (entry->id == id) return {entry->bytes, entry->size};
    }
    return {};
}

}  // namespace

std::span<const uint8_t> FindWaveResource(int id) {
    if (id == 0) return {};
    return FindIn(data::kWaveResources, id);
}

std::span<const uint8_t> FindBitmapResource(int id) {
    if (id == 0) return {};
    return FindIn(data::kBitmapResources, id);
}

}  // namespace resources
