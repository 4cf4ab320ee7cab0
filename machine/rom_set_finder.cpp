/*
 * Finds a machine's ROM images in a folder or zip archive and words the result for messages, a
 * listing and an audit. The search first looks for the machine's own file names, then for a known
 * set whose original files match by size, CRC-32 and SHA-1, and failing both names what the
 * nearest set lacks. Table rows tie a piece of an original file to a piece of a slot, so images
 * can be assembled from originals and, in reverse, originals rebuilt from images to recognise
 * them. Candidates stay in one pool during a search and are read at most once, however many sets
 * ask for them.
 */
#include "machine/rom_set_finder.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/file_access.h"
#include "core/program_dir.h"
#include "core/sha1.h"
#include "machine/rom_archive.h"

namespace machine {

namespace {

// ---- the table in force -------------------------------------------------------

std::mutex g_tableMutex;
// Kept apart from the span so that an empty table can be in force too; g_tableMutex guards both.
bool g_tableOverridden = false;
// A view only: the rows belong to whoever set them and must stay alive while the table is in
// force.
std::span<const KnownDump> g_tableOverride;

// ---- small helpers ------------------------------------------------------------

uint32_t Crc32Of(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::string Sha1HexOf(const std::vector<uint8_t>& bytes) {
    return core::Sha1Hex(core::Sha1Of(bytes.data(), bytes.size()));
}

// Ignores case, so "ASTEROID.ZIP" is an archive as well.
bool EndsWithZip(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // Taking the character as unsigned char keeps bytes above 127 from reaching tolower as
    // negative numbers, which it does not allow.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".zip";
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A very long name is cut off by the buffer. RomAuditVerdict later turns the blank line into a
// comma.
std::string SizeMessage(const std::string& name, unsigned size) {
    char text[400];
    std::snprintf(text, sizeof text, "Incorrect ROM file size: %s\n\nshould be %u bytes", name.c_str(), size);
    return text;
}

std::string JoinTexts(const std::vector<std::string>& texts, const char* separator) {
    std::string out;
    for (const std::string& t : texts) {
        if (!out.empty()) out += separator;
        out += t;
    }
    return out;
}

// Reads a whole loose file of at most `limit` bytes; false when it cannot.
bool ReadLooseFile(const std::string& path, size_t size, std::vector<uint8_t>& bytes) {
    std::FILE* f = core::OpenRegularFile(path);  // never blocks on a FIFO put in its place
    if (!f) return false;
    // One byte more than wanted is requested, so a longer file shows itself: for 2048, a read of
    // 2049 or of 2000 is refused and only 2048 passes.
    bytes.assign(size + 1, 0);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != size) {
        bytes.clear();
        return false;
    }
    bytes.resize(size);
    return true;
}

// ---- where to look ------------------------------------------------------------

struct RomLocation {
    bool archive = false;
    std::string romDir;  // the setting with slashes, as the loader joins it
    std::string path;    // the folder or archive, resolved
};

RomLocation LocateRoms(const std::string& romPath) {
    RomLocation location;
    location.romDir = core::NormalizeSlashes(romPath);
    // Trailing slashes are removed for the archive test only, so "roms/asteroid.zip/" still names
    // the archive.
    std::string bare = location.romDir;
    while (!bare.empty() && bare.back() == '/') bare.pop_back();
    std::error_code ec;
    // Being a regular file is part of the test: a folder whose name ends in .zip is searched as a
    // folder.
    if (EndsWithZip(bare) && std::filesystem::is_regular_file(core::ResolvePath(bare), ec)) {
        location.archive = true;
        location.path = core::ResolvePath(bare);
    } else {
        location.path = core::ResolvePath(location.romDir);
        // The folder keeps a closing slash, in the texts shown to the user too.
        if (location.path.empty() || location.path.back() != '/') location.path += '/';
    }
    return location;
}

// The loader's path of one of our files.
std::string OwnFilePath(const RomLocation& location, const std::string& name) {
    return core::ResolvePath(core::JoinPath(location.romDir, name));
}

// Anything that exists and is not a directory counts, even a FIFO; whether it can be read is found
// out later. File system errors give false instead of an exception.
bool IsLooseFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

// ---- the known sets of a machine ------------------------------------------------

struct KnownSet {
    std::string name;  // the collectors' name, also their archive's: "asteroid" (.zip)
    std::string title;
    // Lower numbers are tried first; SetsOf sorts by this.
    int preference = 0;
    // These point into the table handed to SetsOf, which must outlive the set.
    std::vector<const KnownDump*> rows;  // rows with a slot

    // Rows filling our file `slot`, in address order.
    std::vector<const KnownDump*> RowsOf(const std::string& slot) const {
        std::vector<const KnownDump*> out;
        for (const KnownDump* r : rows) {
            if (slot == r->slot) out.push_back(r);
        }
        // Stable, so rows with equal addresses keep the order of the table.
        std::stable_sort(out.begin(), out.end(),
                         [](const KnownDump* a, const KnownDump* b) { return a->slotAddress < b->slotAddress; });
        return out;
    }
    // Where a row's bytes begin in its slot: after the rows of lower address.
    uint32_t SlotOffsetOf(const KnownDump* row) const {
        // Adds up sizes rather than subtracting addresses, which agrees with AssembleSlot joining
        // the pieces without gaps. With two rows of 1024 bytes the first begins at 0 and the
        // second at 1024.
        uint32_t offset = 0;
        for (const KnownDump* r : RowsOf(row->slot)) {
            if (r == row) break;
            offset += r->slotSize;
        }
        return offset;
    }
    // One row per original file.
    std::vector<const KnownDump*> Files() const {
        // One original file may have several rows, for different pieces or slots. The first row
        // stands for the file; callers use its name, size and checksums, not its slot fields.
        std::vector<const KnownDump*> out;
        std::set<std::string> seen;
        for (const KnownDump* r : rows) {
            if (seen.insert(r->fileName).second) out.push_back(r);
        }
        return out;
    }
};

// Groups the machine's rows by set. The map holds positions in `sets`, which are right only until
// the sort, so sorting has to come last.
std::vector<KnownSet> SetsOf(const char* machineName, std::span<const KnownDump> table) {
    std::vector<KnownSet> sets;
    std::map<std::string, size_t> bySet;
    for (const KnownDump& row : table) {
        if (std::string(row.machine) != machineName || !row.slot) continue;
        // For a set already met, emplace changes nothing and returns the earlier position; title
        // and preference therefore come from the set's first row.
        auto [it, added] = bySet.emplace(row.set, sets.size());
        if (added) sets.push_back(KnownSet{row.set, row.title, row.preference, {}});
        sets[it->second].rows.push_back(&row);
    }
    // Sets of equal preference stay in table order. The first one matters most: FindRomSet tries
    // it before it opens a folder's other archives.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const KnownSet& a, const KnownSet& b) { return a.preference < b.preference; });
    return sets;
}

// A file loaded at two addresses, like the copy at 0xF800, becomes one slot, with the size from
// its first entry.
std::vector<SlotFinding> DistinctSlots(const RomImage* list) {
    std::vector<SlotFinding> files;
    std::set<std::string> seen;
    for (const RomImage* rom = list; rom && rom->fileName; ++rom) {
        if (!seen.insert(rom->fileName).second) continue;
        SlotFinding slot;
        slot.name = rom->fileName;
        slot.size = rom->size;
        files.push_back(slot);
    }
    return files;
}

// ---- candidate files: loose files and archive entries ---------------------------

struct Candidate {
    // The name shown to the user: the plain file name, or for an entry the archive's name, a colon
    // and the entry's name.
    std::string origin;
    uint64_t size = 0;
    uint32_t crc = 0;
    // Null for a loose file; otherwise an archive owned by CCandidates::m_archives.
    CRomArchive* archive = nullptr;
    ArchiveEntry entry;
    // Set once reading has been tried, whatever came of it; `readable` holds the result. Together
    // they keep a failed read from being repeated and reported again.
    bool read = false;
    bool readable = false;
    std::vector<uint8_t> bytes;
    // Empty until first needed, then kept, since several sets may ask about the same bytes.
    std::string sha1;
    bool sha1Reported = false;
};

// The pool of files that may be originals. Adding filters by size alone; Find then narrows by size
// and CRC-32 and only afterwards inflates an entry and computes its SHA-1, so an archive with many
// unrelated entries costs little more than its directory.
class CCandidates {
public:
    // Notes go straight into the caller's list, which must outlive this object. `sizes` are the
    // file sizes worth keeping as candidates.
    CCandidates(std::set<uint64_t> sizes, std::vector<std::string>& skipped)
        : m_sizes(std::move(sizes)), m_skipped(skipped) {}

    // The folder's loose files and the archives named after one of the sets
    // (AddNamedPart), or its other archives (AddOtherArchives).
    void AddNamedPart(const std::string& folder, const std::set<std::string>& setNames) {
        AddFolder(folder, setNames, true);
    }
    void AddOtherArchives(const std::string& folder, const std::set<std::string>& setNames) {
        AddFolder(folder, setNames, false);
    }

    void AddArchive(const std::string& path, const std::string& prefix) {
        auto archive = std::make_unique<CRomArchive>();
        if (!archive->Open(path)) {
            m_skipped.push_back(prefix + archive->Error());
            return;
        }
        for (const std::string& line : archive->Skipped()) m_skipped.push_back(prefix + line);
        for (const ArchiveEntry& entry : archive->Entries()) {
            // Recorded before the size filter, so a file with a known name but a wrong size still
            // reaches NoteUnknownDumps.
            m_seen.push_back(Seen{prefix + entry.name, entry.name, entry.size, entry.crc32, true});
            if (!m_sizes.count(entry.size)) continue;
            Candidate c;
            c.origin = prefix + entry.name;
            c.size = entry.size;
            c.crc = entry.crc32;
            // Stays valid when m_archives grows: moving a unique_ptr does not move the archive it
            // owns.
            c.archive = archive.get();
            c.entry = entry;
            m_candidates.push_back(std::move(c));
        }
        m_archives.push_back(std::move(archive));
    }

    // A line for each file or entry named as an original file of the sets
    // that is not that file: a damaged or different image under a known name.
    void NoteUnknownDumps(const std::vector<KnownSet>& sets) {
        // A name may occur in several sets with different contents, so one match in any of them
        // makes the file known. Only size and CRC-32 are compared here; a differing SHA-1 is noted
        // by ReadAndCheck. Calling this twice would add the lines twice, which is why FindRomSet
        // calls it just before each result it returns from the candidates.
        for (const Seen& seen : m_seen) {
            bool named = false, known = false;
            for (const KnownSet& set : sets) {
                for (const KnownDump* r : set.rows) {
                    if (seen.name != r->fileName) continue;
                    named = true;
                    // Without a CRC the file counts as not known. That loses nothing: the CRC is
                    // left out only when no set has a file of that size.
                    known = known || (seen.size == r->fileSize && seen.crcKnown && seen.crc == r->crc32);
                }
            }
            if (!named || known) continue;
            char detail[64];
            if (seen.crcKnown) {
                std::snprintf(detail, sizeof detail, "CRC-32 %08x", seen.crc);
            } else {
                std::snprintf(detail, sizeof detail, "%llu bytes", static_cast<unsigned long long>(seen.size));
            }
            m_skipped.push_back(seen.origin + ": unknown dump (" + detail + ")");
        }
    }

    // The first candidate that is this original file, read and checked.
    Candidate* Find(const KnownDump& file) {
        // A candidate failing the check does not end the search, since another with the same size
        // and CRC-32 may be the real file.
        for (Candidate& c : m_candidates) {
            if (c.size != file.fileSize || c.crc != file.crc32) continue;
            if (!ReadAndCheck(c, file)) continue;
            return &c;
        }
        return nullptr;
    }

private:
    void AddFolder(const std::string& folder, const std::set<std::string>& setNames, bool namedPart) {
        std::error_code ec;
        std::vector<std::filesystem::path> paths;
        // With the error code form an unreadable or absent folder ends the loop instead of
        // throwing.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            paths.push_back(it->path());
        }
        // Directory order is unspecified; sorting makes the same folder give the same first match
        // and the same order of notes.
        std::sort(paths.begin(), paths.end());
        for (const std::filesystem::path& path : paths) {
            std::error_code fileEc;
            if (!std::filesystem::is_regular_file(path, fileEc)) continue;
            const std::string name = path.filename().string();
            if (!EndsWithZip(name)) {
                // Loose files belong to the first pass only, or the second would add them again.
                if (namedPart) AddLooseFile(path.string(), std::filesystem::file_size(path, fileEc));
                continue;
            }
            std::string stem = name.substr(0, name.size() - 4);
            std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
            // The count is 1 for an archive named after a set and 0 otherwise, so the two passes
            // share the archives out between them and neither opens one of the other's. The stem
            // was lower-cased above, the set names are compared as the table spells them.
            if (setNames.count(stem) == (namedPart ? 1u : 0u)) AddArchive(path.string(), name + ": ");
        }
    }

    // A file whose size no set uses is not read at all and is remembered without a CRC.
    void AddLooseFile(const std::string& path, uint64_t size) {
        if (!m_sizes.count(size)) {
            m_seen.push_back(Seen{FileNameOf(path), FileNameOf(path), size, 0, false});
            return;
        }
        Candidate c;
        c.origin = FileNameOf(path);
        c.size = size;
        // A loose file has no directory declaring its CRC-32, so it must be read at once to get
        // one; archive entries wait for ReadAndCheck.
        c.read = true;
        c.readable = ReadLooseFile(path, size, c.bytes);
        if (!c.readable) {
            m_skipped.push_back(c.origin + ": cannot be read");
            return;
        }
        c.crc = Crc32Of(c.bytes);
        // Must come before the move below, which empties the candidate.
        m_seen.push_back(Seen{c.origin, c.origin, c.size, c.crc, true});
        m_candidates.push_back(std::move(c));
    }

    bool ReadAndCheck(Candidate& c, const KnownDump& file) {
        // Only archive entries arrive here unread, so c.archive is not null inside this block.
        if (!c.read) {
            c.read = true;
            c.readable = c.archive->Read(c.entry, c.bytes);
            if (!c.readable) m_skipped.push_back(PrefixOf(c) + c.archive->Error());
        }
        if (!c.readable) return false;
        if (c.sha1.empty()) c.sha1 = Sha1HexOf(c.bytes);
        if (c.sha1 == file.sha1) return true;
        // One note per candidate, even when several sets ask for the same original file.
        if (!c.sha1Reported) {
            c.sha1Reported = true;
            m_skipped.push_back(c.origin + ": CRC-32 of " + file.fileName + " but not its SHA-1");
        }
        return false;
    }

    // Cutting the entry's name off "asteroid.zip: name" leaves "asteroid.zip: ". The archive's
    // error text already begins with the entry's name, which would otherwise appear twice.
    static std::string PrefixOf(const Candidate& c) {
        return c.origin.substr(0, c.origin.size() - c.entry.name.size());
    }

    // Every file and entry looked at, for NoteUnknownDumps.
    struct Seen {
        std::string origin, name;
        uint64_t size;
        uint32_t crc;
        bool crcKnown;
    };

    std::set<uint64_t> m_sizes;
    std::vector<std::string>& m_skipped;
    std::vector<Seen> m_seen;
    std::vector<std::unique_ptr<CRomArchive>> m_archives;
    std::deque<Candidate> m_candidates;  // found files point into it while more are added
};

// Empty when the machine has no known sets; then nothing becomes a candidate and no loose file is
// read for its CRC.
std::set<uint64_t> FileSizesOf(const std::vector<KnownSet>& sets) {
    std::set<uint64_t> sizes;
    for (const KnownSet& s : sets) {
        for (const KnownDump* r : s.rows) sizes.insert(r->fileSize);
    }
    return sizes;
}

// ---- step 1: our own names --------------------------------------------------------

bool AllOwnFilesPresent(const RomSetFinding& finding, const RomLocation& location) {
    // Tests presence only. A file of the wrong size still leads to the own-names path, where it is
    // reported as a failure instead of being replaced from a known set.
    for (const SlotFinding& slot : finding.files) {
        if (!IsLooseFile(OwnFilePath(location, slot.name))) return false;
    }
    return true;
}

// Reads them as the loader would, for the audit and the recognition; the
// loader reads them again itself, with its own messages.
void TakeOwnFiles(RomSetFinding& finding, const RomLocation& location) {
    for (SlotFinding& slot : finding.files) {
        const std::string path = OwnFilePath(location, slot.name);
        // `found` says that the name is there; what is wrong with the file goes into `failure`,
        // and the slot then has no bytes.
        slot.found = true;
        slot.origin = slot.name;
        std::error_code ec;
        const uint64_t size = std::filesystem::file_size(path, ec);
        if (ec || size != slot.size) {
            slot.failure = SizeMessage(slot.name, slot.size);
        } else if (!ReadLooseFile(path, slot.size, slot.bytes)) {
            slot.failure = "Error reading ROM file: " + slot.name;
        }
    }
}

// The pointer leads into the archive's own list and lasts until that archive is opened again or
// destroyed. Names must match exactly, including case.
const ArchiveEntry* EntryNamed(const CRomArchive& archive, const std::string& name) {
    for (const ArchiveEntry& e : archive.Entries()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

bool AllOwnEntriesPresent(const RomSetFinding& finding, const CRomArchive& archive) {
    for (const SlotFinding& slot : finding.files) {
        if (!EntryNamed(archive, slot.name)) return false;
    }
    return true;
}

void TakeOwnEntries(RomSetFinding& finding, CRomArchive& archive) {
    const std::string prefix = FileNameOf(finding.searched) + ": ";
    for (SlotFinding& slot : finding.files) {
        // Dereferenced without a test, so AllOwnEntriesPresent must have been true for this
        // archive.
        const ArchiveEntry& entry = *EntryNamed(archive, slot.name);
        slot.found = true;
        slot.origin = prefix + slot.name;
        if (entry.size != slot.size) {
            slot.failure = SizeMessage(slot.name, slot.size);
        } else if (!archive.Read(entry, slot.bytes)) {
            // The archive's precise reason goes to the skipped list, while the slot gets the same
            // wording as an unreadable loose file.
            finding.skipped.push_back(prefix + archive.Error());
            slot.failure = "Error reading ROM file: " + slot.name;
        }
    }
}

// ---- step 2: one complete known set ----------------------------------------------

// The slots of `set` that its found files fill; `files` gets each found file.
int CoveredSlots(const KnownSet& set, CCandidates& candidates, std::map<std::string, Candidate*>& files,
                 const std::vector<SlotFinding>& slots) {
    // Files not found are stored as null, so the lookups here and in AssembleSlot and NameMissing
    // can tell them from found ones.
    for (const KnownDump* file : set.Files()) files[file->fileName] = candidates.Find(*file);
    int covered = 0;
    for (const SlotFinding& slot : slots) {
        const std::vector<const KnownDump*> rows = set.RowsOf(slot.name);
        // A slot the set has no rows for is not covered, so a set that leaves out one of the
        // machine's files never counts as complete.
        bool all = !rows.empty();
        for (const KnownDump* r : rows) all = all && files[r->fileName];
        if (all) ++covered;
    }
    return covered;
}

// The slot's bytes from the set's files, or false when they do not add up.
bool AssembleSlot(const KnownSet& set, std::map<std::string, Candidate*>& files, SlotFinding& slot) {
    std::vector<uint8_t> bytes;
    std::vector<std::string> origins;
    for (const KnownDump* r : set.RowsOf(slot.name)) {
        const Candidate* c = files[r->fileName];
        // Added in 64 bits, so a large offset in the table cannot wrap around and slip past the
        // end check.
        if (!c || uint64_t{r->fileOffset} + r->slotSize > c->bytes.size()) return false;
        bytes.insert(bytes.end(), c->bytes.begin() + r->fileOffset, c->bytes.begin() + r->fileOffset + r->slotSize);
        // A file that supplies two pieces of the slot is named once.
        if (std::find(origins.begin(), origins.end(), c->origin) == origins.end()) origins.push_back(c->origin);
    }
    // The pieces must fill the slot exactly: 1024 + 1024 suits a slot of 2048, while a single 1024
    // makes the whole set fail.
    if (bytes.size() != slot.size) return false;
    slot.bytes = std::move(bytes);
    slot.origin = JoinTexts(origins, " + ");
    slot.found = true;
    // True without another check, because Find only returns files whose SHA-1 matched.
    slot.known = true;
    return true;
}

bool TakeSet(RomSetFinding& finding, const KnownSet& set, std::map<std::string, Candidate*>& files) {
    // Fills a copy, so that a failure at a later slot leaves the finding untouched for the next
    // set.
    std::vector<SlotFinding> slots = finding.files;
    for (SlotFinding& slot : slots) {
        if (!AssembleSlot(set, files, slot)) return false;
    }
    finding.files = std::move(slots);
    finding.kind = RomSetFinding::Kind::KnownSet;
    finding.setTitle = set.title;
    return true;
}

// ---- step 3: what is missing -------------------------------------------------------

void NameMissing(RomSetFinding& finding, const KnownSet* nearest, std::map<std::string, Candidate*>& files,
                 const std::function<bool(const std::string&)>& ownNamePresent) {
    if (nearest) finding.setTitle = nearest->title;
    for (SlotFinding& slot : finding.files) {
        // A file under the machine's own name takes precedence over the set's files, so the user
        // is not asked for something already there. Its contents are not looked at here.
        if (ownNamePresent(slot.name)) {
            slot.found = true;
            slot.origin = slot.name;
            continue;
        }
        // With no known set to go by, the slot is reported under its own name alone.
        if (!nearest) continue;
        std::vector<std::string> wanted, origins;
        for (const KnownDump* r : nearest->RowsOf(slot.name)) {
            // Sorts the slot's original files into those at hand and those still wanted; a file
            // with several rows is listed once.
            std::vector<std::string>& list = files[r->fileName] ? origins : wanted;
            const std::string name = files[r->fileName] ? files[r->fileName]->origin : r->fileName;
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        slot.found = wanted.empty();
        slot.wanted = JoinTexts(wanted, " + ");
        if (slot.found) slot.origin = JoinTexts(origins, " + ");
    }
}

// ---- recognising images of our own names --------------------------------------------

// Whether the original file that `file` names can be put together from the
// slots' bytes and is that file.
bool FileMatches(const KnownSet& set, const KnownDump& file, const RomSetFinding& finding) {
    // The reverse of AssembleSlot: pieces are copied out of the slots back to their offsets in the
    // original file.
    std::vector<uint8_t> bytes(file.fileSize, 0);
    uint64_t filled = 0;
    for (const KnownDump* r : set.rows) {
        // Goes through all the set's rows, not just one slot's, because an original file may be
        // spread over several slots.
        if (std::string(r->fileName) != file.fileName) continue;
        const SlotFinding* slot = finding.Slot(r->slot);
        const uint32_t from = set.SlotOffsetOf(r);
        // A slot that failed to load has no bytes and differs from its declared size here, so no
        // file that needs it can match. The two range checks keep the copy within both buffers.
        if (!slot || slot->bytes.size() != slot->size || uint64_t{from} + r->slotSize > slot->bytes.size() ||
            uint64_t{r->fileOffset} + r->slotSize > bytes.size()) {
            return false;
        }
        std::copy_n(slot->bytes.begin() + from, r->slotSize, bytes.begin() + r->fileOffset);
        filled += r->slotSize;
    }
    // `filled` catches files whose rows cover only part of them: a 2048-byte file with one row of
    // 1024 stops here, before any hashing.
    return filled == file.fileSize && Crc32Of(bytes) == file.crc32 && Sha1HexOf(bytes) == file.sha1;
}

}  // namespace

// ---- RomSetFinding -------------------------------------------------------------------

const SlotFinding* RomSetFinding::Slot(const std::string& name) const {
    for (const SlotFinding& s : files) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

SlotFinding* RomSetFinding::Slot(const std::string& name) {
    // The const overload does the search. Casting const away is allowed because this overload is
    // only called on a non-const object.
    return const_cast<SlotFinding*>(static_cast<const RomSetFinding*>(this)->Slot(name));
}

bool RomSetFinding::Good() const {
    // A title is needed as well as known slots: only Recognise and TakeSet provide both, and an
    // incomplete finding may carry the nearest set's title.
    if (kind == Kind::Incomplete || setTitle.empty()) return false;
    for (const SlotFinding& s : files) {
        if (!s.known || !s.failure.empty()) return false;
    }
    return true;
}

std::span<const KnownDump> KnownDumpsInForce() {
    // Flag and span are read under one lock, so a change of table is seen whole or not at all.
    std::lock_guard lock(g_tableMutex);
    return g_tableOverridden ? g_tableOverride : ShippedKnownDumps();
}

void SetKnownDumpsInForce(std::span<const KnownDump> table) {
    std::lock_guard lock(g_tableMutex);
    g_tableOverridden = true;
    g_tableOverride = table;
}

// ---- FindRomSet --------------------------------------------------------------------------

RomSetFinding FindRomSet(const MachineDescription& machine, const std::string& romPath,
                         std::span<const KnownDump> table) {
    RomSetFinding finding;
    const RomLocation location = LocateRoms(romPath);
    finding.inArchive = location.archive;
    finding.searched = location.path;
    finding.files = DistinctSlots(machine.romList);
    const std::vector<KnownSet> sets = SetsOf(machine.name, table);
    // Holds a reference to finding.skipped, so its notes and the ones added directly below end up
    // in one list in the order they arise.
    CCandidates candidates(FileSizesOf(sets), finding.skipped);
    // Answers for NameMissing whether an own name is present. Both versions capture locals by
    // reference and must not outlive this call.
    std::function<bool(const std::string&)> ownNamePresent;

    CRomArchive archive;
    if (location.archive) {
        const std::string prefix = FileNameOf(location.path) + ": ";
        if (!archive.Open(location.path)) {
            // Not an early return: with no entries and no candidates the search runs on and ends
            // with every slot reported as missing.
            finding.skipped.push_back(prefix + archive.Error());
        } else if (AllOwnEntriesPresent(finding, archive)) {
            for (const std::string& line : archive.Skipped()) finding.skipped.push_back(prefix + line);
            finding.kind = RomSetFinding::Kind::OwnNames;
            TakeOwnEntries(finding, archive);
            Recognise(finding, machine, table);
            return finding;
        } else {
            // Opens the file a second time, as the pool owns its archives; `archive` stays open
            // for the name lookup below.
            candidates.AddArchive(location.path, prefix);
        }
        ownNamePresent = [&archive](const std::string& name) { return EntryNamed(archive, name) != nullptr; };
    } else {
        if (AllOwnFilesPresent(finding, location)) {
            finding.kind = RomSetFinding::Kind::OwnNames;
            TakeOwnFiles(finding, location);
            Recognise(finding, machine, table);
            return finding;
        }
        // A folder may hold a whole collection: the archives named after the
        // machine's sets come first, and when they hold the newest set the
        // others cannot change the outcome and are not opened.
        std::set<std::string> setNames;
        for (const KnownSet& set : sets) setNames.insert(set.name);
        candidates.AddNamedPart(location.path, setNames);
        if (!sets.empty()) {
            std::map<std::string, Candidate*> files;
            // The preferred set alone is tried at this point. Candidates keep what was read, so
            // asking for it again in the loop below does not read the files again.
            if (CoveredSlots(sets[0], candidates, files, finding.files) == static_cast<int>(finding.files.size()) &&
                TakeSet(finding, sets[0], files)) {
                candidates.NoteUnknownDumps(sets);
                return finding;
            }
        }
        candidates.AddOtherArchives(location.path, setNames);
        ownNamePresent = [&location](const std::string& name) { return IsLooseFile(OwnFilePath(location, name)); };
    }

    const KnownSet* nearest = nullptr;
    std::map<std::string, Candidate*> nearestFiles;
    // Starting below zero makes the first set the nearest even if none of its files were found, so
    // the missing list can still give original names.
    int nearestCovered = -1;
    for (const KnownSet& set : sets) {
        std::map<std::string, Candidate*> files;
        const int covered = CoveredSlots(set, candidates, files, finding.files);
        if (covered == static_cast<int>(finding.files.size()) && TakeSet(finding, set, files)) {
            candidates.NoteUnknownDumps(sets);
            return finding;
        }
        // Only a strictly better count replaces the nearest set; on a tie the one with the higher
        // preference, tried earlier, stays.
        if (covered > nearestCovered) {
            nearest = &set;
            // The copied pointers stay good, since nothing is added to or removed from the pool
            // any more.
            nearestFiles = files;
            nearestCovered = covered;
        }
    }
    candidates.NoteUnknownDumps(sets);
    NameMissing(finding, nearest, nearestFiles, ownNamePresent);
    return finding;
}

// Expects the slots' bytes to be loaded and changes nothing but the title and the `known` marks.
// The set with the most matching slots gives the title, so images of mixed origin are named after
// the set they resemble most.
void Recognise(RomSetFinding& finding, const MachineDescription& machine, std::span<const KnownDump> table) {
    const std::vector<KnownSet> sets = SetsOf(machine.name, table);
    const KnownSet* best = nullptr;
    std::vector<bool> bestKnown;
    // Starts at 0, unlike the search above: a set without a single matching slot must not lend its
    // title.
    int bestCount = 0;
    for (const KnownSet& set : sets) {
        std::map<std::string, bool> fileMatches;
        for (const KnownDump* file : set.Files()) fileMatches[file->fileName] = FileMatches(set, *file, finding);
        std::vector<bool> known;
        int count = 0;
        for (const SlotFinding& slot : finding.files) {
            const std::vector<const KnownDump*> rows = set.RowsOf(slot.name);
            bool all = !rows.empty();
            // A slot is known only if all the original files it takes part in match whole. One bad
            // byte therefore also marks other slots that share the same original file.
            for (const KnownDump* r : rows) all = all && fileMatches[r->fileName];
            known.push_back(all);
            if (all) ++count;
        }
        // With four slots, a first set matching three gives way to a second matching four, but not
        // to one matching three.
        if (count > bestCount) {
            best = &set;
            bestKnown = known;
            bestCount = count;
        }
    }
    finding.setTitle = best ? best->title : "";
    // bestKnown runs parallel to finding.files. Testing `best` first avoids indexing it while it
    // is still empty.
    for (size_t i = 0; i < finding.files.size(); ++i) finding.files[i].known = best && bestKnown[i];
}

// ---- texts --------------------------------------------------------------------------------

std::string MissingRomsMessage(const RomSetFinding& finding, const char* machineName) {
    std::string text = std::string("Can't find a complete ROM set for ") + machineName + " in " + finding.searched;
    text += finding.setTitle.empty() ? "\n\nMissing files:" : "\n\nMissing files (with the names of " + finding.setTitle + "):";
    for (const SlotFinding& slot : finding.files) {
        if (slot.found) continue;
        text += "\n" + slot.name;
        if (!slot.wanted.empty()) text += "  (" + slot.wanted + ")";
    }
    // Keeps the message short enough to show: of 11 notes, 8 are printed, followed by "and 3
    // more".
    constexpr size_t kSkippedShown = 8;
    if (!finding.skipped.empty()) {
        text += "\n\nSkipped:";
        for (size_t i = 0; i < finding.skipped.size() && i < kSkippedShown; ++i) text += "\n" + finding.skipped[i];
        if (finding.skipped.size() > kSkippedShown) {
            text += "\nand " + std::to_string(finding.skipped.size() - kSkippedShown) + " more";
        }
    }
    return text;
}

std::string RomSetListing(const RomSetFinding& finding) {
    std::string text;
    if (finding.kind == RomSetFinding::Kind::Incomplete) {
        text += "No complete ROM set in " + finding.searched + "\r\n";
    } else if (finding.setTitle.empty()) {
        text += "No known set\r\n";
    } else {
        text += "Set \"" + finding.setTitle + "\"\r\n";
    }
    for (const SlotFinding& slot : finding.files) {
        if (!slot.found) {
            text += "\"" + slot.name + "\" missing" + (slot.wanted.empty() ? "" : " (" + slot.wanted + ")") + "\r\n";
            continue;
        }
        text += "\"" + slot.name + "\" from " + slot.origin;
        // In an incomplete finding no slot was ever marked as known, so the remark would wrongly
        // appear on files that were simply not compared.
        if (finding.kind != RomSetFinding::Kind::Incomplete && !slot.known) text += ": unknown dump";
        text += "\r\n";
    }
    for (const std::string& line : finding.skipped) text += "Skipped " + line + "\r\n";
    return text;
}

// Gives one verdict, the gravest first: missing files, then a file that failed to load, then
// unknown contents, and only then good.
std::string RomAuditVerdict(const RomSetFinding& finding) {
    std::vector<std::string> names;
    if (finding.kind == RomSetFinding::Kind::Incomplete) {
        for (const SlotFinding& slot : finding.files) {
            if (!slot.found) names.push_back(slot.wanted.empty() ? slot.name : slot.name + " (" + slot.wanted + ")");
        }
        return "missing: " + JoinTexts(names, ", ");
    }
    // Only the first failure is told. This comes before the `known` test because a slot without
    // bytes is also not known, and the failure is the more exact reason.
    for (const SlotFinding& slot : finding.files) {
        if (slot.failure.empty()) continue;
        std::string failure = slot.failure;
        // Puts the message on one line: "size: x", a blank line and "should be 2048 bytes" become
        // "size: x, should be 2048 bytes". The replacement contains no line break, so the loop
        // ends.
        for (size_t at; (at = failure.find("\n\n")) != std::string::npos;) failure.replace(at, 2, ", ");
        return failure;
    }
    for (const SlotFinding& slot : finding.files) {
        if (!slot.known) names.push_back(slot.name);
    }
    if (!names.empty()) return "unknown dump: " + JoinTexts(names, ", ");
    return finding.setTitle + ": good";
}

}  // namespace machine
