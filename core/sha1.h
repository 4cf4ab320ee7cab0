// CSha1: the SHA-1 digest (FIPS 180-4), used to check ROM images against the
// known original dumps. Feed bytes with Update, any number of times, then
// take the 20-byte digest with Finish; after Finish the object starts over.
//
//   CSha1 sha;
//   sha.Update(data, size);
//   std::string hex = Sha1Hex(sha.Finish());   // 40 lower-case digits
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

using Sha1Digest = std::array<uint8_t, 20>;

class CSha1 {
public:
    CSha1() { Restart(); }
    void Update(const uint8_t* data, size_t size);
    Sha1Digest Finish();

private:
    void Restart();
    void ProcessBlock(const uint8_t* block);

    std::array<uint32_t, 5> m_state{};
    std::array<uint8_t, 64> m_block{};
    size_t m_blockUsed = 0;
    uint64_t m_totalBytes = 0;
};

// The digest of one buffer.
Sha1Digest Sha1Of(const uint8_t* data, size_t size);
// 40 lower-case hexadecimal digits.
std::string Sha1Hex(const Sha1Digest& digest);

}  // namespace core
