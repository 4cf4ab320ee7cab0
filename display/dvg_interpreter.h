// DvgInterpreter: the digital vector generator of Lunar Lander, Asteroids
// and Asteroids Deluxe.
//
// RunVectorGenerator executes the display program in vector memory (word a
// at byte 0x4000 + 2a of the memory image, starting at word 0) from start to
// HALT in one call, appending every visible beam movement to the current
// display list. Instructions: VCTR (opcodes 1-9, long vector with scale),
// LABS (10, absolute position and global scale), HALT (11), JSRL (12),
// RTSL (13), JMPL (14), SVEC (15, short vector); opcode 0 is a two-word
// no-op. The beam is 16.16 fixed point in virtual units; output coordinates
// are (beam >> 16) - centre. m_vectorWork accumulates the length
// (max of |dx|, |dy|) of every vector over the display's life.
//
// A run ends at HALT, at the eighth nested JSRL, at an RTSL with nothing to
// return to, or after kMaxInstructionsPerRun instructions.
#pragma once

#include "display/vector_display.h"

namespace display {

class DvgInterpreter : public CVectorDisplay {
public:
    static constexpr uint32_t kVectorMemoryBase = 0x4000;
    void RunVectorGenerator() override;
};

}  // namespace display
