/*
 * Decodes the vector program word by word and turns it into display list records. Beam position,
 * global scale, return stack and program counter are locals of one call, so a run starts afresh at
 * the centre with scale 0. Long and short vectors differ only in how their fields are unpacked;
 * both then go through one lambda that moves the beam and records the movement.
 */
#include "display/dvg_interpreter.h"

namespace display {

namespace {

// Beam positions are 16.16 fixed point; sums wrap like the 32-bit registers
// they model instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The low 11 bits less the weight of the sign bit: 0xFFF gives 2047 - 2048 = -1.
int32_t SignExtend12(uint32_t field) {
    return static_cast<int32_t>(field & 0x7FF) - static_cast<int32_t>(field & 0x800);
}

// A sign-magnitude field: `magnitude`, negative when `negative` is set.
int32_t SignMagnitude(uint32_t magnitude, bool negative) {
    return negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

// Scale 0..9 as given; 10..15 have overflowed and count as -1.
int EffectiveScale(int sum) {
    // Only four bits of the sum survive, so a large global scale acts as a negative one: opcode 9
    // with global scale 15 makes 24, which counts as 8.
    const int s = sum & 0x0F;
    return s > 9 ? -1 : s;
}

enum Opcode {
    kLabs = 10,
    kHalt = 11,
    kJsrl = 12,
    kRtsl = 13,
    kJmpl = 14,
    kSvec = 15,
};

constexpr int kStackDepth = 8;

}  // namespace

void DvgInterpreter::RunVectorGenerator() {
    BeginDisplayList();

    int32_t beamX = CentreX() * 65536;
    int32_t beamY = CentreY() * 65536;
    int globalScale = 0;
    uint32_t stack[kStackDepth] = {};
    int stackPointer = 0;
    bool halted = false;
    uint32_t pc = kVectorMemoryBase;

    auto jumpTarget = [](uint16_t w0) { return kVectorMemoryBase + 2u * (w0 & 0x0FFFu); };
    auto moveAndDraw = [&](int32_t dx, int32_t dy, int scale, int intensity) {
        const int32_t startX = beamX, startY = beamY;
        // Scale 9 keeps the full length and each step below halves it, down to a shift of 10 for
        // -1. The fraction stays in the beam, so short moves add up; only recorded endpoints are
        // cut to whole units.
        beamX = WrapAdd(beamX, (dx * 65536) >> (9 - scale));
        // The program's y grows upwards, the list's downwards, hence the minus.
        beamY = WrapAdd(beamY, -((dy * 65536) >> (9 - scale)));
        if (intensity != 0)
            AddVector((startX >> 16) - CentreX(), (startY >> 16) - CentreY(),
                      (beamX >> 16) - CentreX(), (beamY >> 16) - CentreY(), intensity);
    };

    // The cap ends a program that jumps in a circle without reaching HALT.
    for (int executed = 0; !halted && executed < kMaxInstructionsPerRun; ++executed) {
        const uint16_t w0 = ReadWord(pc);
        pc += 2;
        const int opcode = w0 >> 12;
        uint16_t w1 = 0;
        // Opcode 0 must take its second word too, or that word would run as an instruction.
        if (opcode <= kLabs) {
            w1 = ReadWord(pc);
            pc += 2;
        }
        switch (opcode) {
            case 0:
                break;
            case kLabs:
                beamX = SignExtend12(w1 & 0x0FFF) * 65536;
                beamY = (896 - SignExtend12(w0 & 0x0FFF)) * 65536;
                globalScale = w1 >> 12;
                break;
            case kHalt:
                halted = true;
                break;
            case kJsrl:
                // pc is already past this instruction, so RTSL resumes at the next one.
                stack[stackPointer] = pc;
                if (stackPointer == kStackDepth - 1) {
                    halted = true;
                    stackPointer = 0;
                } else {
                    ++stackPointer;
                }
                pc = jumpTarget(w0);
                break;
            case kRtsl:
                if (stackPointer == 0) {
                    halted = true;
                    stackPointer = kStackDepth - 1;
                } else {
                    --stackPointer;
                    pc = stack[stackPointer];
                }
                break;
            case kJmpl:
                pc = jumpTarget(w0);
                break;
            case kSvec: {
                // The two bits are the top of a ten-bit length: 3 means 768, which at scale 2 is
                // shifted by 7 to 6 units.
                const int32_t dy = SignMagnitude(((w0 >> 8) & 3u) * 256, w0 & 0x0400);
                const int32_t dx = SignMagnitude((w0 & 3u) * 256, w0 & 0x0004);
                const int scale =
                    EffectiveScale(2 + ((w0 >> 11) & 1) + 2 * ((w0 >> 3) & 1) + globalScale);
                moveAndDraw(dx, dy, scale, (w0 >> 4) & 0x0F);
                break;
            }
            default: {  // VCTR, opcodes 1 to 9
                const int32_t dy = SignMagnitude(w0 & 0x03FFu, w0 & 0x0400);
                const int32_t dx = SignMagnitude(w1 & 0x03FFu, w1 & 0x0400);
                moveAndDraw(dx, dy, EffectiveScale(opcode + globalScale), w1 >> 12);
                break;
            }
        }
        pc &= 0xFFFF;
    }

    EndDisplayList();
}

}  // namespace display
