// SHA-1 against the published test vectors (FIPS 180 and RFC 3174), fed
// whole and in uneven pieces across the 64-byte blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sha1.h"

namespace {

// Turns table rows into message bytes and compares the lowercase hex of their digests with the
// expected text. One test hashes the bytes in a single call. The other sends them through one
// shared object in pieces of changing length, so from the second row on it also depends on Finish
// having reset that object.
struct Vector {
    std::string message;
    int repeat;
    const char* digest;
};

const Vector kVectors[] = {
    {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"0123456701234567012345670123456701234567012345670123456701234567", 10,
     "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
};

std::vector<uint8_t> Bytes(const Vector& v) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < v.repeat; ++i) bytes.insert(bytes.end(), v.message.begin(), v.message.end());
    return bytes;
}

TEST(Sha1, KnownVectorsWhole) {
    for (const Vector& v : kVectors) {
        const std::vector<uint8_t> bytes = Bytes(v);
        EXPECT_EQ(core::Sha1Hex(core::Sha1Of(bytes.data(), bytes.size())), v.digest) << v.message.substr(0, 10);
    }
}

TEST(Sha1, KnownVectorsInPiecesAndTheObjectStartsOverAfterFinish) {
    core::CSha1 sha;
    for (const Vector& v : kVectors) {
        const std::vector<uint8_t> bytes = Bytes(v);
        size_t at = 0;
        // Lengths run 1, 4, 13, 40, 24, 73 and stay within 1 to 97, so pieces end at odd places in
        // a block and some are longer than one. The empty message goes to Finish without an
        // Update.
        for (size_t piece = 1; at < bytes.size(); piece = piece * 3 % 97 + 1) {
            const size_t take = std::min(piece, bytes.size() - at);
            sha.Update(bytes.data() + at, take);
            at += take;
        }
        EXPECT_EQ(core::Sha1Hex(sha.Finish()), v.digest) << v.message.substr(0, 10);
    }
}

}  // namespace
