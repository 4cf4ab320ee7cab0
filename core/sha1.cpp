/*
 * Computes SHA-1 over data that arrives in pieces of any size. Update collects bytes in a 64-byte
 * block and hands each full one to ProcessBlock, which mixes it into the five state words; Finish
 * pads, writes the state out and restarts.
 */
#include "core/sha1.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

// bits must be 1 to 31, since a shift by 32 is undefined; the callers use 1, 5 and 30.
uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

uint32_t ReadBigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

void CSha1::Restart() {
    m_state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    m_blockUsed = 0;
    m_totalBytes = 0;
}

void CSha1::ProcessBlock(const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = ReadBigEndian32(block + 4 * i);
    // Each new word depends on words up to 16 places back, so they are made in rising order.
    for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void CSha1::Update(const uint8_t* data, size_t size) {
    m_totalBytes += size;
    while (size > 0) {
        // 100 bytes into an empty block go as 64, which are processed, and 36, which wait.
        const size_t take = std::min(size, m_block.size() - m_blockUsed);
        std::memcpy(m_block.data() + m_blockUsed, data, take);
        m_blockUsed += take;
        data += take;
        size -= take;
        if (m_blockUsed == m_block.size()) {
            ProcessBlock(m_block.data());
            m_blockUsed = 0;
        }
    }
}

Sha1Digest CSha1::Finish() {
    // Taken before the padding, because Update counts the padding bytes too.
    const uint64_t bitLength = m_totalBytes * 8;
    const uint8_t marker = 0x80;
    Update(&marker, 1);
    // Zeros run until 8 bytes are left for the length. After 3 data bytes and the marker that
    // takes 52; after 60 it takes 3 to fill this block and 56 in the next.
    const uint8_t zero = 0;
    while (m_blockUsed != 56) Update(&zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bitLength >> (56 - 8 * i));
    // Brings the block to exactly 64 bytes, so Update processes it and the state is final.
    Update(length, 8);

    Sha1Digest digest{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (24 - 8 * j));
    }
    Restart();
    return digest;
}

Sha1Digest Sha1Of(const uint8_t* data, size_t size) {
    CSha1 sha;
    sha.Update(data, size);
    return sha.Finish();
}

std::string Sha1Hex(const Sha1Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace core
