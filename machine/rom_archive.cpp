/*
 * Opens a zip archive with libzip, filters its directory down to entries that could be ROM images,
 * and inflates single entries into memory with checks on size and checksum. Both ways of opening
 * drop the previous archive, check the declared entry count, let libzip parse the directory and
 * end in the same filtering pass. The filtered list carries libzip's indices, so an entry means
 * something only to the archive it came from, while that stays open. Failures return false and
 * leave their reason in one shared text; a successful open empties it, a successful read leaves it
 * as it was.
 */
#include "machine/rom_archive.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <set>

#include "core/file_access.h"

namespace machine {

namespace {

// Tested before the read buffer is sized, so a huge declared size is refused without allocating
// for it.
constexpr uint64_t kLargestImage = 65536;

// The text is copied first because libzip's string belongs to the error object, which ends here.
// Callers must not finish the same error again.
std::string ErrorText(zip_error_t* error) {
    const std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// The entry count the end-of-directory record declares, read before libzip
// builds its directory (whose size follows the count): -1 when there is no
// such record in the archive's last bytes.
long DeclaredEntryCount(const uint8_t* tail, size_t size) {
    // The record's length when its trailing comment is empty; no shorter tail can hold one.
    constexpr size_t kRecordSize = 22;
    if (size < kRecordSize) return -1;
    // Searches backwards from the last place where a whole record fits, so the signature nearest
    // the end wins. With exactly 22 bytes `at` starts at 1 and the loop tests only position 0;
    // decrementing inside the condition keeps the unsigned counter from wrapping.
    for (size_t at = size - kRecordSize + 1; at-- > 0;) {
        if (tail[at] == 'P' && tail[at + 1] == 'K' && tail[at + 2] == 5 && tail[at + 3] == 6) {
            // Little-endian 16 bits: the bytes 01 04 give 1 + 4 * 256 = 1025, one more than the
            // limit.
            return tail[at + 10] | tail[at + 11] << 8;
        }
    }
    return -1;
}

// The last bytes of a file, where the end-of-directory record and its
// comment (at most 65535 bytes) lie.
std::vector<uint8_t> FileTail(const std::string& path) {
    constexpr long kTailSize = 22 + 65535;
    std::vector<uint8_t> tail;
    std::FILE* f = core::OpenRegularFile(path);  // never blocks on a FIFO
    if (!f) return tail;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        const long start = size > kTailSize ? size - kTailSize : 0;
        if (size > 0 && std::fseek(f, start, SEEK_SET) == 0) {
            tail.resize(static_cast<size_t>(size - start));
            // The second resize drops whatever a short read did not fill.
            tail.resize(std::fread(tail.data(), 1, tail.size(), f));
        }
    }
    std::fclose(f);
    return tail;
}

// Backslashes count too, since some zip writers use them in place of slashes.
bool HasPathSeparator(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

}  // namespace

CRomArchive::~CRomArchive() { Close(); }

// Leaves m_error alone, so a caller can set the reason and then close.
void CRomArchive::Close() {
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
    m_entries.clear();
    m_skipped.clear();
}

bool CRomArchive::Open(const std::string& path) {
    Close();
    const std::vector<uint8_t> tail = FileTail(path);
    // A file that cannot be opened gives an empty tail and so a count of -1, which passes;
    // zip_open then supplies the reason.
    if (!DeclaredCountFits(DeclaredEntryCount(tail.data(), tail.size()))) return false;
    int code = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = "not a readable zip archive (" + ErrorText(&error) + ")";
        return false;
    }
    return TakeDirectory();
}

bool CRomArchive::OpenBytes(const uint8_t* data, size_t size) {
    Close();
    if (!DeclaredCountFits(DeclaredEntryCount(data, size))) return false;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (source) m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        // Only a successful open hands the source over to the archive; after a failure it must be
        // freed here.
        if (source) zip_source_free(source);
        m_error = "not a readable zip archive (" + ErrorText(&error) + ")";
        return false;
    }
    zip_error_fini(&error);
    return TakeDirectory();
}

bool CRomArchive::DeclaredCountFits(long count) {
    if (count <= static_cast<long>(kMaxEntries)) return true;
    m_error = TooManyEntries(count);
    return false;
}

std::string CRomArchive::TooManyEntries(long count) {
    return std::to_string(count) + " entries, more than the " + std::to_string(kMaxEntries) +
           " a ROM archive may have";
}

bool CRomArchive::TakeDirectory() {
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // Checked again on what libzip really read, because a missing end record (-1) passed the first
    // check.
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries) {
        m_error = TooManyEntries(static_cast<long>(count));
        Close();
        return false;
    }
    std::set<std::string> seen;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, i, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            m_skipped.push_back("entry " + std::to_string(i) + ": unreadable directory record");
            continue;
        }
        const std::string name = stat.name;
        if (HasPathSeparator(name)) {
            // An entry such as "roms/" is a plain folder and is dropped without a line;
            // "roms/a.bin" gets one.
            if (name.back() != '/') m_skipped.push_back(name + ": name with a path separator");
            continue;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            m_skipped.push_back(name + ": encrypted");
            continue;
        }
        // Read compares against these two values, so an entry lacking either could not be
        // verified.
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC)) {
            m_skipped.push_back(name + ": no size or CRC-32 in the directory");
            continue;
        }
        // Comes after the other tests, so a rejected entry does not use up its name for a later
        // usable one.
        if (!seen.insert(name).second) {
            m_skipped.push_back(name + ": a second entry of this name");
            continue;
        }
        m_entries.push_back(ArchiveEntry{name, i, stat.size, stat.crc});
    }
    m_error.clear();
    return true;
}

bool CRomArchive::Read(const ArchiveEntry& entry, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!m_zip || entry.size > kLargestImage) {
        m_error = entry.name + ": too large for a ROM image";
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_zip, entry.index, 0);
    if (!file) {
        m_error = entry.name + ": " + zip_strerror(m_zip);
        return false;
    }
    // One byte more than declared, to see whether the entry goes on.
    bytes.resize(entry.size + 1);
    // zip_fread may deliver less than asked, hence the loop; 0 marks the end of the entry.
    uint64_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
        const zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    // The text must be fetched before zip_fclose frees the file object.
    if (failed) m_error = entry.name + ": " + zip_file_strerror(file);
    zip_fclose(file);
    if (failed) {
        bytes.clear();
        return false;
    }
    // For a declared 2048 the buffer has 2049 bytes: 2049 received means "more", 2000 means
    // "fewer", and only 2048 goes on to the checksum.
    if (got != entry.size) {
        m_error = entry.name + ": inflates to " + (got > entry.size ? "more" : "fewer") +
                  " bytes than the " + std::to_string(entry.size) + " it declares";
        bytes.clear();
        return false;
    }
    bytes.resize(entry.size);
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    if (crc != entry.crc32) {
        m_error = entry.name + ": CRC-32 does not match the archive's directory";
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace machine
