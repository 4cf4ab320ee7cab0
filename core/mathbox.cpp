#include "core/mathbox.h"

CMathbox g_mathbox;

namespace {

int16_t Signed(uint16_t value) { return int16_t(value); }

// Absolute value in 16 bits; 0x8000 stays 0x8000.
uint16_t Abs16(uint16_t value) { return Signed(value) < 0 ? uint16_t(0 - value) : value; }

// Exact signed 16 x 16 bit product, split into its words.
struct Product {
    uint16_t high;
    uint16_t low;
};
Product Multiply(uint16_t a, uint16_t b) {
    const uint32_t p = uint32_t(int32_t(Signed(a)) * int32_t(Signed(b)));
    return {uint16_t(p >> 16), uint16_t(p)};
}

enum Command : uint32_t {
    kLoadR0Low = 0x00,
    kLoadR0High = 0x01,
    kLoadR1Low = 0x02,
    kLoadR1High = 0x03,
    kLoadR2Low = 0x04,
    kLoadR2High = 0x05,
    kLoadR3Low = 0x06,
    kLoadR3High = 0x07,
    kLoadR4Low = 0x08,
    kLoadR4High = 0x09,
    kLoadR5Low = 0x0A,
    kStartStoppingProduct = 0x0B,
    kLoadCount = 0x0C,
    kLoadR10Low = 0x0D,
    kLoadR10High = 0x0E,
    kLoadR11Low = 0x0F,
    kLoadR11High = 0x10,
    kStartFullProduct = 0x11,
    kSecondProductStep = 0x12,
    kDivideR8R9 = 0x13,
    kDivideR11R10 = 0x14,
    kLoadR7Low = 0x15,
    kLoadR7High = 0x16,
    kReadR7 = 0x17,
    kReadR9 = 0x18,
    kReadR8 = 0x19,
    kLoadR8Low = 0x1A,
    kLoadR8High = 0x1B,
    kStartHalvingLoop = 0x1C,
    kStartDifferenceDistance = 0x1D,
    kDistance = 0x1E,
    kNothing = 0x1F,
};

}  // namespace

void CMathbox::SetLow(int index, uint8_t data) {
    m_r[index] = uint16_t((m_r[index] & 0xFF00) | data);
    m_result = m_r[index];
}

void CMathbox::SetHigh(int index, uint8_t data) {
    m_r[index] = uint16_t((m_r[index] & 0x00FF) | data << 8);
    m_result = m_r[index];
}

void CMathbox::Command(uint32_t command, uint8_t data) {
    switch (command & 0x1F) {
        case kLoadR0Low: SetLow(0, data); break;
        case kLoadR0High: SetHigh(0, data); break;
        case kLoadR1Low: SetLow(1, data); break;
        case kLoadR1High: SetHigh(1, data); break;
        case kLoadR2Low: SetLow(2, data); break;
        case kLoadR2High: SetHigh(2, data); break;
        case kLoadR3Low: SetLow(3, data); break;
        case kLoadR3High: SetHigh(3, data); break;
        case kLoadR4Low: SetLow(4, data); break;
        case kLoadR4High: SetHigh(4, data); break;
        case kLoadR5Low: SetLow(5, data); break;
        case kStartStoppingProduct:
            SetHigh(5, data);
            m_stop = 0xFFFF;
            m_r[4] = uint16_t(m_r[4] - m_r[2]);
            m_r[5] = uint16_t(m_r[5] - m_r[3]);
            FirstProductStep();
            break;
        case kLoadCount:
            m_r[6] = data;
            m_result = m_r[6];
            break;
        case kLoadR10Low: SetLow(10, data); break;
        case kLoadR10High: SetHigh(10, data); break;
        case kLoadR11Low: SetLow(11, data); break;
        case kLoadR11High: SetHigh(11, data); break;
        case kStartFullProduct:
            SetHigh(5, data);
            m_stop = 0;
            FirstProductStep();
            break;
        case kSecondProductStep: SecondProductStep(); break;
        case kDivideR8R9: Divide(m_r[8], m_r[9]); break;
        case kDivideR11R10: Divide(m_r[11], m_r[10]); break;
        case kLoadR7Low: SetLow(7, data); break;
        case kLoadR7High: SetHigh(7, data); break;
        case kReadR7: m_result = m_r[7]; break;
        case kReadR9: m_result = m_r[9]; break;
        case kReadR8: m_result = m_r[8]; break;
        case kLoadR8Low: SetLow(8, data); break;
        case kLoadR8High: SetHigh(8, data); break;
        case kStartHalvingLoop:
            SetHigh(5, data);
            HalvingLoop();
            break;
        case kStartDifferenceDistance:
            SetHigh(3, data);
            m_r[2] = Abs16(uint16_t(m_r[2] - m_r[0]));
            m_r[3] = Abs16(uint16_t(m_r[3] - m_r[1]));
            Distance();
            break;
        case kDistance: Distance(); break;
        case kNothing: break;
    }
}

// R7 = R0 x R4 + (-R1) x R5 (high words, with the carry of the low words;
// bit 0 of the second low word is dropped). Without the stop flag it adds
// R2 and goes on with the second step.
void CMathbox::FirstProductStep() {
    const Product p = Multiply(m_r[0], m_r[4]);
    const Product q = Multiply(uint16_t(0 - m_r[1]), m_r[5]);
    const uint32_t lowSum = uint32_t(p.low) + (q.low & 0xFFFEu);
    m_r[7] = uint16_t(p.high + q.high + (lowSum >= 0x10000 ? 1 : 0));
    if (m_stop) {
        m_result = m_r[7];
        return;
    }
    m_r[7] = uint16_t(m_r[7] + m_r[2]);
    SecondProductStep();
}

// R8:R9 = R1 x R4 + R0 x R5, the low words summed at half precision.
// Without the stop flag it adds R3 and divides R8:0 by R7.
void CMathbox::SecondProductStep() {
    const Product p = Multiply(m_r[1], m_r[4]);
    const Product q = Multiply(m_r[0], m_r[5]);
    const uint32_t t = uint32_t(p.low >> 1) + uint32_t(q.low >> 1);
    m_r[8] = uint16_t(p.high + q.high + ((t & 0x8000) ? 1 : 0));
    m_r[9] = uint16_t(t << 1);
    if (m_stop) {
        m_result = m_r[8];
        return;
    }
    m_r[8] = uint16_t(m_r[8] + m_r[3]);
    m_r[9] = 0;
    Divide(m_r[8], m_r[9]);
}

// Signed division of high:low by R7, R6 giving the number of quotient bits.
void CMathbox::Divide(uint16_t high, uint16_t low) {
    m_sign = uint16_t(high ^ m_r[7]);
    if (high & 0x8000) {
        // Not a plain two's-complement negation: the high word is only
        // complemented, then adjusted by the negated low word's sign.
        high = uint16_t(~high);
        low = uint16_t(0 - low);
        if (low >= 0x8001) high = uint16_t(high + 1);
    }
    const uint16_t divisor = Abs16(m_r[7]);
    auto signedResult = [this](uint16_t quotient) {
        return (m_sign & 0x8000) ? uint16_t(0 - quotient) : quotient;
    };
    if (m_r[6] == 16 && high <= divisor) {
        if (high < divisor) {
            const uint32_t dividend = uint32_t(high) << 16 | low;
            m_result = signedResult(uint16_t(dividend / divisor));
            return;
        }
        if (low == 0 && divisor != 0) {
            m_result = 0;
            return;
        }
    }
    uint16_t counter = m_r[6];
    do {
        const uint16_t difference = uint16_t(high - divisor);
        const bool fits = !(difference & 0x8000);
        if (fits) high = difference;
        high = uint16_t(high << 1 | low >> 15);
        low = uint16_t(low << 1 | (fits ? 1 : 0));
        counter = uint16_t(counter - 1);
    } while (Signed(counter) >= 0);
    m_result = signedResult(low);
}

// Halves the segment from (R4, R5) to (R7, R8) R6 + 1 times, keeping the
// half on which the limit test holds.
void CMathbox::HalvingLoop() {
    for (;;) {
        const int16_t a = int16_t((int32_t(Signed(m_r[4])) + Signed(m_r[7])) >> 1);
        const int16_t b = int16_t((int32_t(Signed(m_r[5])) + Signed(m_r[8])) >> 1);
        const uint16_t sum = uint16_t(a + b);
        if (Signed(m_r[11]) >= a || b >= a || sum < 0x0001 || sum > 0x7FFF) {
            m_r[4] = uint16_t(a);
            m_r[5] = uint16_t(b);
        } else {
            m_r[7] = uint16_t(a);
            m_r[8] = uint16_t(b);
        }
        const int16_t before = Signed(m_r[6]);
        m_r[6] = uint16_t(m_r[6] - 1);
        if (before < 1) break;
    }
    m_result = m_r[8];
}

// Approximate length of (R2, R3): the larger plus 3/8 of the smaller.
void CMathbox::Distance() {
    const uint16_t lo = m_r[2] < m_r[3] ? m_r[2] : m_r[3];
    const uint16_t hi = m_r[2] < m_r[3] ? m_r[3] : m_r[2];
    m_result = uint16_t(hi + (lo >> 2) + (lo >> 3));
}
