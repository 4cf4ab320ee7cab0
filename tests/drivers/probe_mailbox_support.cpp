/*
 * Hands one command to the probe program in emulated memory and runs the 6502 slice by slice until
 * the command byte is back at zero, then checks that the probe counted it.
 */
#include "probe_mailbox.h"

#include <gtest/gtest.h>

#include "core/cpu6502.h"
#include "machine/machine.h"

namespace driver_test {

void RunProbeCommand(CMachine& machine, const ProbeMailbox& mailbox, uint8_t command,
                     uint16_t address, uint8_t value) {
    uint8_t* memory = machine.Memory();
    const uint8_t finished = memory[mailbox.Finished()];
    memory[mailbox.Address()] = static_cast<uint8_t>(address);
    memory[mailbox.Address() + 1] = static_cast<uint8_t>(address >> 8);
    memory[mailbox.Value()] = value;
    // Written last, after the address and value that belong to it.
    memory[mailbox.Command()] = command;
    for (int slice = 0; slice < mailbox.maxSlices && memory[mailbox.Command()] != 0; ++slice) {
        ASSERT_EQ(Cpu6502::Execute(mailbox.sliceCycles), Cpu6502::kBudgetExhausted);
        machine.m_cycleCount += static_cast<int32_t>(Cpu6502::CyclesDone());
    }
    ASSERT_EQ(memory[mailbox.Command()], 0) << "the probe did not finish command " << int(command);
    // The cast makes the count wrap as the probe's byte does: 255 is followed by 0.
    ASSERT_EQ(memory[mailbox.Finished()], static_cast<uint8_t>(finished + 1));
}

}  // namespace driver_test
