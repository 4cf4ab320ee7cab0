#include "tools/bmpgen/pictures.h"

namespace bmpgen {

const std::vector<MachinePictureInfo>& Machines() {
    // Backdrop sizes keep (width - 1) / (height - 1) equal to each monitor's
    // aspect: 1024/850 for Lunar Lander, 4/3 for the landscape games and 3/4
    // for Tempest's upright monitor.
    static const std::vector<MachinePictureInfo> kMachines = {
        {"Lunar Lander", 1025, 851},
        {"Asteroids", 801, 601},
        {"Asteroids Deluxe", 801, 601},
        {"Battlezone", 801, 601},
        {"Red Baron", 801, 601},
        {"Tempest", 601, 801},
    };
    return kMachines;
}

}  // namespace bmpgen
