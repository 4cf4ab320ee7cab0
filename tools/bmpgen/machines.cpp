#include "tools/bmpgen/pictures.h"

namespace bmpgen {

const std::vector<MachinePictureInfo>& Machines() {
    using machine::PanelLayout;
    // Backdrop sizes keep (width - 1) / (height - 1) equal to each monitor's
    // aspect: 1024/850 for Lunar Lander, 4/3 for the landscape games and 3/4
    // for Tempest's upright monitor.
    static const std::vector<MachinePictureInfo> kMachines = {
        {"Lunar Lander", PanelLayout::Lander, 1025, 851},
        {"Asteroids", PanelLayout::TwoStartButtons, 801, 601},
        {"Asteroids Deluxe", PanelLayout::TwoStartButtons, 801, 601},
        {"Battlezone", PanelLayout::OneStartButton, 801, 601},
        {"Red Baron", PanelLayout::CoinDoorOnly, 801, 601},
        {"Tempest", PanelLayout::TwoStartButtons, 601, 801},
    };
    return kMachines;
}

}  // namespace bmpgen
