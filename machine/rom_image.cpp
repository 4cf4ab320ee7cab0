/*
 * Computes ROM file checksums and measures ROM lists.
 */
#include "machine/rom_image.h"

uint32_t RomChecksum(const uint8_t* data, size_t size) {
    uint16_t sum = 0;
    uint16_t x = 0;
    // An unpaired last byte is left out; the bytes 1 and 2 give d = 257 and so 0x01010101.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint32_t d = data[i] * 255u + data[i + 1];
        sum = static_cast<uint16_t>(sum + d);
        x = static_cast<uint16_t>(x ^ d);
    }
    return (static_cast<uint32_t>(sum) << 16) | x;
}

int RomListLength(const RomImage* list) {
    int n = 0;
    while (list && list[n].fileName) ++n;
    return n;
}
