#include "machine_pictures/machine_pictures.h"

#include "resources/embedded_resource.h"

namespace resources::data {
// Written by lumenfold-embed from lumenfold-machinepics' output.
extern const EmbeddedResource kMachinePictures[];
}  // namespace resources::data

namespace machine_pictures {

std::span<const uint8_t> FindMachinePictureBitmap(int id) {
    return resources::data::FindIn(resources::data::kMachinePictures, id);
}

}  // namespace machine_pictures
