// AvgInterpreter: the analog vector generator of Battlezone, Red Baron and
// Tempest.
//
// RunVectorGenerator executes the display program in vector memory (word a
// at byte 0x2000 + 2a, starting at word 0) in one call. Instructions (opcode
// = bits 15-13): VCTR (0, two words), HALT (1), SVEC (2), STAT/SCAL (3, by
// bit 12), CNTR (4), JSRL (5), RTSL (6), JMPL (7); a JSRL or JMPL to word 0
// ends the run. Vectors are dx, dy times the SCAL scale (16.16).
//
// The value stored with a vector is its intensity, or, with m_colourMode
// set (Tempest), the STAT colour or, while sparkle is on and
// m_sparkleEnabled is set, a random colour index.
//
// m_vectorWork is reset each run, then counts 8 per instruction word plus
// the length of every vector appended: the generator's busy time in 6502
// cycles. A run also ends after kMaxInstructionsPerRun instructions.
#pragma once

#include "display/vector_display.h"

namespace display {

class AvgInterpreter : public CVectorDisplay {
public:
    void RestartGenerator() override;
    GeneratorState SaveGenerator() const override { return {m_vectorWork, m_randomState}; }
    void RestoreGenerator(const GeneratorState& state) override {
        m_vectorWork = state.vectorWork;
        m_randomState = state.colourRandom;
    }
    static constexpr uint32_t kVectorMemoryBase = 0x2000;
    void RunVectorGenerator() override;

private:
    // The runtime's pseudo-random generator for sparkling colours (the
    // classic linear congruential rand(): 15 bits per call).
    int NextRandom();
    uint32_t m_randomState = 1;
};

}  // namespace display
