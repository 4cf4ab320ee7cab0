// The mailbox both 6502 test probes (the DVG one and the AVG one) read their
// commands from, in page zero: a command byte (0 when idle, 1 read, 2
// write), the address (low byte first), a value, the result, and a count of
// finished commands. The probes differ only in where the mailbox lies and
// how long they may take.
#pragma once

#include <cstdint>

class CMachine;

namespace driver_test {

struct ProbeMailbox {
    uint16_t base;       // the command byte
    int sliceCycles;     // the CPU runs in slices of this many cycles
    int maxSlices;       // a command that takes longer fails the test
    uint16_t Command() const { return base; }
    uint16_t Address() const { return static_cast<uint16_t>(base + 1); }
    uint16_t Value() const { return static_cast<uint16_t>(base + 3); }
    uint16_t Result() const { return static_cast<uint16_t>(base + 4); }
    uint16_t Finished() const { return static_cast<uint16_t>(base + 6); }
};

// Posts a command and runs the machine's CPU until the probe has done it;
// a probe that does not finish fails the calling test.
void RunProbeCommand(CMachine& machine, const ProbeMailbox& mailbox, uint8_t command,
                     uint16_t address, uint8_t value);

}  // namespace driver_test
