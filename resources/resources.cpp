/*
 * Looks up embedded resources by id; the public finders differ only in the table they hand to
 * FindIn.
 */
#include "resources/resources.h"

#include "resources/embedded_resource.h"

namespace resources {

std::span<const uint8_t> data::FindIn(const EmbeddedResource* table, int id) {
    if (id == 0) return {};
    for (const EmbeddedResource* entry = table; entry->id != 0; ++entry) {
        // The first match wins, and the span refers to the table's bytes without copying them.
        if (entry->id == id) return {entry->bytes, entry->size};
    }
    return {};
}

std::span<const uint8_t> FindWaveResource(int id) { return data::FindIn(data::kWaveResources, id); }

std::span<const uint8_t> FindBitmapResource(int id) { return data::FindIn(data::kBitmapResources, id); }

std::span<const uint8_t> FindDoubleSizeBitmapResource(int id) {
    return data::FindIn(data::kDoubleSizeBitmaps, id);
}

}  // namespace resources
