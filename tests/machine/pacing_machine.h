// A small machine of the tests' own for the emulation loop: the DVG
// machines' timing (6048-cycle slices, NMI, clock at 0x2001) and one write
// handler, the vector-generator start at 0x3000, running our pacing program
// (programs/pacing.s), which starts a frame every `period` interrupts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "platform/clock.h"

namespace machine_test {

class CPacingMachine : public CMachine {
public:
    // frameSkipExtra as Tempest's (1) or the others' (0).
    explicit CPacingMachine(int frameSkipExtra = 0);

    // The program image with its period patched in, as it is installed.
    static std::vector<uint8_t> Program(uint8_t period);

    // Host time each vector-generator start costs on the fake clock
    // (microseconds), to play a slow host.
    void SetHostWorkPerStart(platform::CFakeClock* clock, int64_t microseconds) {
        m_fakeClock = clock;
        m_hostWork = microseconds;
    }

    // What the program counted in its RAM.
    int Starts() const { return Memory()[0x11] | Memory()[0x12] << 8; }
    int Interrupts() const { return Memory()[0x13] | Memory()[0x14] << 8; }

    static void VectorGeneratorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

private:
    platform::CFakeClock* m_fakeClock = nullptr;
    int64_t m_hostWork = 0;
};

}  // namespace machine_test
