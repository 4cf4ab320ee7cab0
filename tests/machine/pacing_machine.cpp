/*
 * Describes and drives a minimal machine whose only handler is the write at 0x3000. Two
 * descriptions, differing in frameSkipExtra alone, are built at start-up and the constructor picks
 * one. When the running program writes to 0x3000, VectorGeneratorStart stores the byte, reports
 * the start, lets the fake clock run on by the set host work and then takes the pacing step.
 */
#include "pacing_machine.h"

#include <fstream>
#include <iterator>

namespace machine_test {
namespace {

// The same 2048 bytes are loaded twice; the copy at 0xF800 ends at 0xFFFF and so supplies the 6502
// its interrupt and reset vectors.
const RomImage kRomList[] = {
    {"pacing.bin", 0x7800, 2048},
    {"pacing.bin", 0xF800, 2048},
    {nullptr, 0, 0},
};

const MemoryReadHandler kReadTable[] = {{kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr}};
const MemoryWriteHandler kWriteTable[] = {
    {0x3000, 0x3000, &CPacingMachine::VectorGeneratorStart, nullptr},
    {kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr},
};

MachineDescription Describe(int frameSkipExtra) {
    MachineDescription d{};
    d.name = "Pacing Test";
    d.maker = "Lumenfold";
    d.year = "2026";
    d.gameInfo = "Game Information for Pacing Test\r\n\r\nNot Available";
    d.switchInfo = "Switch Settings for Pacing Test\r\n\r\nNot Available";
    d.romList = kRomList;
    d.machineAspect = 4.0f / 3.0f;
    d.displayDefaults = {0.95f, 0.95f, 0, 0, 2};
    d.backdropEnabledDefault = 0;
    d.ramSize = 1024;
    d.config = {304, 12, 1, 1, 8};
    d.standardPalette = GreyRampPalette();
    d.readTable = kReadTable;
    d.writeTable = kWriteTable;
    d.run = RunDescription{.sliceCycles = 6048,
                           .interrupt = InterruptKind::Nmi,
                           .clockAddress = 0x2001,
                           .clockInvertMask = 0xFF,
                           .clockSetMask = 0,
                           .selfTestOn = {0x2007, 0xFF, 0x00},
                           .selfTestOff = {0x2007, 0x00, 0xFF},
                           .hasSelfTestInput = true,
                           .selfTestAtRunStart = true,
                           .frameSkipExtra = frameSkipExtra,
                           .redrawOnGeometry = true,
                           .restoreHoldsReset = false,
                           .analogVectors = false,
                           .screenWidth = 1024,
                           .screenHeight = 768};
    return d;
}

const MachineDescription kDescriptions[2] = {Describe(0), Describe(1)};

}  // namespace

// Any non-zero argument selects the second description, so 2 also gives a frameSkipExtra of 1.
CPacingMachine::CPacingMachine(int frameSkipExtra) : CMachine(kDescriptions[frameSkipExtra ? 1 : 0]) {}

std::vector<uint8_t> CPacingMachine::Program(uint8_t period) {
    std::ifstream in(PACING_PROGRAM, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Offset 0x7F0 appears at 0x7FF0 and 0xFFF0 once loaded. An image of another size is returned
    // unpatched, and an unopened file gives an empty vector.
    if (bytes.size() == 2048) bytes[0x7F0] = period;
    return bytes;
}

void CPacingMachine::VectorGeneratorStart(uint32_t address, uint32_t value, const MemoryWriteHandler& entry) {
    // The cast holds only while kWriteTable serves this class alone.
    auto* machine = static_cast<CPacingMachine*>(entry.machine);
    machine->Memory()[address] = static_cast<uint8_t>(value);
    if (!machine->m_display) return;
    machine->NoteVectorGeneratorStart();
    // Charged before the pacing step, so that the step sees the host work as time already spent.
    if (machine->m_fakeClock && machine->m_hostWork) machine->m_fakeClock->Advance(machine->m_hostWork);
    machine->FramePacingStep();
}

}  // namespace machine_test
