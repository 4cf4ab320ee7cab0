/*
 * Executes the display program in vector memory and turns it into a list of vectors.
 * RunVectorGenerator opens the list, fetches 16-bit words at pc and dispatches on the top three
 * bits; VCTR and SVEC both go through the moveAndDraw lambda, which moves the beam and appends the
 * visible vectors. Beam, scale, STAT settings and return stack are locals, so a run inherits none
 * of them from the one before. The random state lives in the object and carries on from run to run
 * until RestartGenerator or RestoreGenerator sets it.
 */
#include "display/avg_interpreter.h"

namespace display {

namespace {

// The sum is formed unsigned because signed overflow is undefined; a beam driven too far wraps
// modulo 2^32 instead.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapMultiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A two's-complement field of `bits` bits.
int32_t SignExtend(uint32_t field, int bits) {
    // Flipping the sign bit and then subtracting it extends the sign. For 5 bits, 0x1F becomes
    // 0x0F - 0x10 = -1. The mask drops higher bits, so callers may pass a whole word.
    const uint32_t sign = 1u << (bits - 1);
    field &= (sign << 1) - 1;
    return static_cast<int32_t>(field ^ sign) - static_cast<int32_t>(sign);
}

enum Opcode {
    kVctr = 0,
    kHalt = 1,
    kSvec = 2,
    kStatScal = 3,
    kCntr = 4,
    kJsrl = 5,
    kRtsl = 6,
    kJmpl = 7,
};

constexpr int kStackDepth = 8;
constexpr int kWorkPerWord = 8;

}  // namespace

void AvgInterpreter::RestartGenerator() {
    CVectorDisplay::RestartGenerator();
    m_randomState = 1;
}

int AvgInterpreter::NextRandom() {
    // From state 1 the new state is 2745024, whose bits 16 to 30 give 41; the sparkle colour taken
    // from that is 41 & 0x0F = 9.
    m_randomState = m_randomState * 214013u + 2531011u;
    return static_cast<int>((m_randomState >> 16) & 0x7FFF);
}

void AvgInterpreter::RunVectorGenerator() {
    BeginDisplayList();
    m_vectorWork = 0;

    int32_t beamX = CentreX() * 65536;
    int32_t beamY = CentreY() * 65536;
    int32_t scale = 0;
    int statColour = 0;
    int statIntensity = 0;
    bool sparkle = false;
    uint32_t stack[kStackDepth] = {};
    int stackPointer = 0;
    bool halted = false;
    uint32_t pc = kVectorMemoryBase;

    auto moveAndDraw = [&](int32_t dx, int32_t dy, int intensity) {
        const int32_t startX = beamX, startY = beamY;
        beamX = WrapAdd(beamX, WrapMultiply(dx, scale));
        beamY = WrapAdd(beamY, -WrapMultiply(dy, scale));
        // A blank move has already shifted the beam, but adds no vector and draws no random
        // number.
        if (intensity == 0) return;
        int value = intensity;
        if (m_colourMode) value = (sparkle && m_sparkleEnabled) ? (NextRandom() & 0x0F) : statColour;
        AddVector((startX >> 16) - CentreX(), (startY >> 16) - CentreY(),
                  (beamX >> 16) - CentreX(), (beamY >> 16) - CentreY(), value);
    };
    // Intensity 2 stands for the one set by STAT.
    auto intensityOf = [&](int field) { return field == 1 ? statIntensity : field * 2; };

    // The limit ends a program that jumps in a circle without reaching a halt.
    for (int executed = 0; !halted && executed < kMaxInstructionsPerRun; ++executed) {
        const uint16_t w0 = ReadWord(pc);
        pc += 2;
        m_vectorWork += kWorkPerWord;
        const int opcode = w0 >> 13;
        switch (opcode) {
            case kVctr: {
                const uint16_t w1 = ReadWord(pc);
                pc += 2;
                m_vectorWork += kWorkPerWord;
                // The first word holds dy, the second dx with the intensity field above it.
                moveAndDraw(SignExtend(w1, 13), SignExtend(w0, 13), intensityOf(w1 >> 13));
                break;
            }
            case kHalt:
                halted = true;
                break;
            case kSvec:
                moveAndDraw(SignExtend(w0, 5) * 2, SignExtend(w0 >> 8, 5) * 2,
                            intensityOf((w0 >> 5) & 7));
                break;
            case kStatScal:
                if (w0 & 0x1000) {  // SCAL
                    const int linear = w0 & 0xFF;
                    const int exponent = (w0 >> 8) & 7;
                    // Linear 0 with exponent 0 gives 65280, just under 1.0 in 16.16; each exponent
                    // step halves it, and linear 255 gives 0.
                    scale = ((255 - linear) * 65536) >> (8 + exponent);
                } else {  // STAT
                    statColour = w0 & 0x0F;
                    statIntensity = (w0 >> 4) & 0x0F;
                    sparkle = (w0 & 0x0800) == 0;
                }
                break;
            case kCntr:
                beamX = CentreX() * 65536;
                beamY = CentreY() * 65536;
                break;
            case kJsrl: {
                const uint32_t target = w0 & 0x1FFF;
                if (target == 0) {
                    halted = true;
                    break;
                }
                // The eighth nested call still fits the array but ends the run, so seven levels
                // can return and the index stays within 0 to 7.
                stack[stackPointer] = pc;
                if (stackPointer == kStackDepth - 1) {
                    halted = true;
                    stackPointer = 0;
                } else {
                    ++stackPointer;
                }
                pc = kVectorMemoryBase + 2 * target;
                break;
            }
            case kRtsl:
                if (stackPointer == 0) {
                    halted = true;
                    stackPointer = kStackDepth - 1;
                } else {
                    --stackPointer;
                    pc = stack[stackPointer];
                }
                break;
            default: {  // JMPL
                const uint32_t target = w0 & 0x1FFF;
                if (target == 0)
                    halted = true;
                else
                    pc = kVectorMemoryBase + 2 * target;
                break;
            }
        }
        pc &= 0xFFFF;
    }

    EndDisplayList();
}

}  // namespace display
