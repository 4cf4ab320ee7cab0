// Finding a machine's ROM images as users have them.
//
// FindRomSet looks at the ROM directory (the romPath setting: a folder, or a
// single .zip file) for one machine's whole ROM list at once:
//
//   1. Own names: every file of the ROM list is there under our own name (a
//      file of the folder, or an entry of the .zip named as the ROM path).
//      The folder's files are then loaded exactly as before, one by one, with
//      the loader's own messages (CMachine::Reset).
//   2. Otherwise one complete known set (known_dumps.h), all of its files
//      taken from the folder's loose files of any name and the entries of
//      every .zip in it (so a clone's zip may lean on its parent's; the zips
//      named after the machine's sets are opened first, the others only when
//      those do not hold the newest set), matched
//      by size and CRC-32 and checked by SHA-1 once read. All files come
//      from one set; of several complete sets the newest revision wins.
//   3. Otherwise the finding is Incomplete: it names the files still missing,
//      with the file names of the nearest known set.
//
// Files and entries are read only when their size is that of a file the
// machine could use; nothing is extracted to disk. Whatever is skipped on
// the way (an unreadable archive, an encrypted entry, an image whose
// SHA-1 is wrong) gets a line in `skipped`.
//
// Recognise names the known set that images of our own names are, marking
// those that match no known dump. The three texts below turn a finding into
// the failure message, the lines of the ROM listing and the audit's line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/known_dumps.h"
#include "machine/machine_description.h"

namespace machine {

// One distinct file of the ROM list.
struct SlotFinding {
    std::string name;             // our file name, e.g. "035145.02"
    unsigned size = 0;
    std::string origin;           // file, or "archive: entry", where the bytes come from
    bool found = false;           // bytes present (or, own names in a folder, the file is)
    bool known = false;           // a known dump of the finding's set
    std::string failure;          // own names in an archive: the loader's message
    std::string wanted;           // missing: the nearest set's file names for it
    std::vector<uint8_t> bytes;
};

struct RomSetFinding {
    enum class Kind { OwnNames, KnownSet, Incomplete };
    Kind kind = Kind::Incomplete;
    bool inArchive = false;       // the ROM path names one .zip file
    std::string searched;         // the folder or archive, as shown to the user
    std::string setTitle;         // recognised (or nearest) set; empty: none
    std::vector<SlotFinding> files;
    std::vector<std::string> skipped;

    const SlotFinding* Slot(const std::string& name) const;
    SlotFinding* Slot(const std::string& name);
    // Every image is a known dump of one set.
    bool Good() const;
};

// The known dumps the program goes by: the shipped table unless a test has
// set another.
std::span<const KnownDump> KnownDumpsInForce();
void SetKnownDumpsInForce(std::span<const KnownDump> table);

RomSetFinding FindRomSet(const MachineDescription& machine, const std::string& romPath,
                         std::span<const KnownDump> table);
// Sets setTitle and each slot's `known` from the slots' bytes.
void Recognise(RomSetFinding& finding, const MachineDescription& machine, std::span<const KnownDump> table);

// The one message of an Incomplete finding.
std::string MissingRomsMessage(const RomSetFinding& finding, const char* machineName);
// Lines of the ROM listing ("\r\n" after each): the set, where each image
// came from, unknown dumps, what was skipped.
std::string RomSetListing(const RomSetFinding& finding);
// The audit's verdict: "Asteroids (rev 4): good", "unknown dump: 035145.02",
// "missing: 035145.02 (035145-04e.ef2)", or a loader message.
std::string RomAuditVerdict(const RomSetFinding& finding);

}  // namespace machine
