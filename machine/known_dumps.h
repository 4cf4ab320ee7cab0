// Known dumps: what arcade collectors' catalogues say about the original
// ROM chips of the six machines, one row per memory slot each dump fills.
//
// A set is one revision of a machine's ROMs (set "asteroid", title
// "Asteroids (rev 4)"). For every file of the machine's ROM list (the slot,
// named by our file name) a set has one or more rows: each says which
// original file (name, size, CRC-32, SHA-1) fills which part of the slot.
// A slot of two rows is made of two original files in address order (Red
// Baron's "037587.01"); two rows may also take the two halves of one
// 4096-byte original file (Tempest's revised boards). Rows with no slot
// (slot == nullptr) are the boards' PROMs and chips we do not map: such
// files are recognised and ignored.
//
// preference orders the sets of a machine: 1 is the newest revision, the one
// taken when several are complete.
#pragma once

#include <cstdint>
#include <span>

struct KnownDump {
    const char* machine;   // registry name, e.g. "Asteroids"
    const char* set;       // e.g. "asteroid"
    const char* title;     // e.g. "Asteroids (rev 4)"
    const char* slot;      // our file name; nullptr for a PROM or unmapped chip
    uint16_t slotAddress;  // where the slot's bytes end up in the memory image
    uint16_t slotSize;     // bytes of the slot this row fills
    const char* fileName;  // the original file, e.g. "035145-04e.ef2"
    uint32_t fileSize;
    uint32_t fileOffset;   // first byte of the file that goes to the slot
    uint32_t crc32;        // of the whole original file
    const char* sha1;      // of the whole original file, 40 lower-case digits
    int preference;        // 1 = newest revision
};

// The table compiled into the program.
std::span<const KnownDump> ShippedKnownDumps();
