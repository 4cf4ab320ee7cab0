// CMathbox: the arithmetic co-processor of Battlezone, Red Baron and Tempest.
//
// The 6502 program loads 16-bit registers a byte at a time and starts
// computations by writing to one of 32 command addresses; it reads a 16-bit
// result back as two bytes. Every command completes inside the write that
// issues it, so the co-processor is never busy and its status port always
// reads 0 (the machines' handlers do that).
//
// Use (from a machine's memory handlers):
//   g_mathbox.Command(address - firstCommandAddress, value);   // write
//   value = g_mathbox.ResultLow();  /  g_mathbox.ResultHigh();   // read
//
// There is one instance for the whole program, g_mathbox. Its registers
// start at zero and are never cleared: they survive a machine reset and a
// change of machine, as on the original program.
//
// Registers (all 16-bit, signed values two's complement):
//   R0, R1    multiplier pair of the product steps
//   R2, R3    offsets added after the product steps; distance operands
//   R4, R5    multiplicands; first point of the halving loop
//   R6        iteration count of the division and the halving loop
//   R7        first product; divisor; x of the halving loop's second point
//   R8        second product; dividend high word; y of the second point
//   R9        low word of the second product; dividend low word
//   R10, R11  dividend of command 0x14 (low, high); R11 is also the
//             halving loop's limit
#pragma once

#include <array>
#include <cstdint>

class CMathbox {
public:
    static constexpr int kRegisterCount = 12;

    // Performs command 0..31 (only the low five bits count) with the byte
    // written; most commands also set the result.
    void Command(uint32_t command, uint8_t data);

    uint8_t ResultLow() const { return uint8_t(m_result); }
    uint8_t ResultHigh() const { return uint8_t(m_result >> 8); }
    uint16_t Result() const { return m_result; }
    uint16_t Register(int index) const { return m_r[index]; }
    uint16_t StopFlag() const { return m_stop; }

private:
    void SetLow(int index, uint8_t data);
    void SetHigh(int index, uint8_t data);
    void FirstProductStep();
    void SecondProductStep();
    void Divide(uint16_t high, uint16_t low);
    void HalvingLoop();
    void Distance();

    std::array<uint16_t, kRegisterCount> m_r{};
    uint16_t m_stop = 0;  // 0xFFFF: the product steps stop after their own result
    uint16_t m_sign = 0;  // dividend high word XOR divisor; bit 15 is the quotient's sign
    uint16_t m_result = 0;
};

// The one mathbox of the program.
extern CMathbox g_mathbox;
