// Fuzz target: the archive scan of a ROM zip held in memory, as the ROM set
// search does it: open, list the entries, read every entry of a size a ROM
// image can have. Any crash, hang, leak or large allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/rom_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    machine::CRomArchive archive;
    if (!archive.OpenBytes(data, size)) return 0;
    std::vector<uint8_t> bytes;
    for (const machine::ArchiveEntry& entry : archive.Entries()) {
        if (entry.size == 2048 || entry.size == 4096) archive.Read(entry, bytes);
    }
    return 0;
}
