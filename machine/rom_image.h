// RomImage: one entry of a machine's ROM list, and the ROM checksum.
//
// A ROM list is an array of entries loaded strictly in order into the 64 KB
// memory image; a later entry overwrites what an earlier one wrote. The list
// ends with an entry whose file name is null. Its last real entry is always
// a second copy of the highest program ROM at 0xF800 (the processor vectors),
// which is neither listed for the user nor given a checksum line.
#pragma once

#include <cstddef>
#include <cstdint>

struct RomImage {
    const char* fileName;  // relative to the ROM directory; null ends the list
    uint16_t address;      // first address that receives the file
    uint16_t size;         // exact file size, also the number of bytes copied
};

// The 32-bit checksum shown for a ROM file: the upper half is the sum, the
// lower half the exclusive-or, of d = b0 * 255 + b1 over the byte pairs.
uint32_t RomChecksum(const uint8_t* data, size_t size);

// Number of entries before the terminator.
int RomListLength(const RomImage* list);
