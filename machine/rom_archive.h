// CRomArchive: the entries of one zip archive, read as ROM images are read:
// never extracted to disk, never inflated past the size they declare.
//
// Open reads the archive's central directory (from a file or from bytes in
// memory) and keeps the entries a ROM image could be: plain names, not
// encrypted, first of their name. Everything it leaves out gets a line in
// Skipped(), so a user can see why a file of the archive was not taken:
// a name with a path separator, an encrypted entry, a second entry of the
// same name. An archive of more than kMaxEntries entries is refused whole,
// on the count its end record declares, before its directory is read.
//
// Read fills a buffer with exactly the entry's declared size. It stops
// inflating one byte past that size, so an entry that inflates to more (or
// fewer) bytes than it declares, or whose bytes fail the CRC-32 of the
// directory, is refused with a reason instead of being taken.
//
//   CRomArchive archive;
//   if (!archive.Open("roms/asteroid.zip")) puts(archive.Error().c_str());
//   for (const ArchiveEntry& e : archive.Entries())
//       if (e.size == 2048 && archive.Read(e, bytes)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace machine {

struct ArchiveEntry {
    std::string name;
    uint64_t index = 0;  // in the archive's directory
    uint64_t size = 0;   // as declared by the directory
    uint32_t crc32 = 0;  // as declared by the directory
};

class CRomArchive {
public:
    static constexpr uint64_t kMaxEntries = 1024;

    CRomArchive() = default;
    ~CRomArchive();
    CRomArchive(const CRomArchive&) = delete;
    CRomArchive& operator=(const CRomArchive&) = delete;

    // False, with Error() saying why, when the archive cannot be read.
    bool Open(const std::string& path);
    // The same from bytes in memory, which must outlive the archive.
    bool OpenBytes(const uint8_t* data, size_t size);

    const std::vector<ArchiveEntry>& Entries() const { return m_entries; }
    const std::vector<std::string>& Skipped() const { return m_skipped; }
    const std::string& Error() const { return m_error; }

    // Exactly entry.size bytes into `bytes`; false, with Error() saying why,
    // when the entry cannot be read or is not what the directory declares.
    // Only for entries of a size a ROM image can have (at most 64 KB).
    bool Read(const ArchiveEntry& entry, std::vector<uint8_t>& bytes);

private:
    bool TakeDirectory();
    bool DeclaredCountFits(long count);
    static std::string TooManyEntries(long count);
    void Close();

    zip* m_zip = nullptr;
    std::vector<ArchiveEntry> m_entries;
    std::vector<std::string> m_skipped;
    std::string m_error;
};

}  // namespace machine
