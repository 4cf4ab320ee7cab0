/*
 * Turns the per-slice inputs of a game into a compact log of changes and back. The writer compares
 * a slice's input bytes with the previous ones and stores the differences after the number of
 * slices since the last record; the reader parses the whole log into a list of changes and applies
 * them to a running state as Next is called. Both sides start from RestingDemoInput with the
 * header's switches, and the log makes sense only while they agree on that. The writer needs
 * Create, Begin, Record for the slices in order, then Finish.
 */
#include "machine/demo_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace machine {
namespace {

constexpr char kMagic[4] = {'L', 'F', 'D', 'M'};
// Comes to 57 bytes, the ROM count being the last of them; the checksums follow, so a header with
// 6 images is 57 + 24 = 81 bytes long.
constexpr size_t kFixedHeaderSize = 4 + 2 + 2 + kDemoNameSize + 4 + 3 + 1 + 8 + 1;
constexpr int kMaxGapBytes = 4;
constexpr int kMaskBytes = 3;
constexpr int64_t kFlushSlices = 250;  // a second
// The 22 input bytes use mask bits 0 to 21, so a valid mask is at most 0x3FFFFF.
constexpr uint32_t kValidMask = (1u << kDemoInputSize) - 1;

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// The writer's first comparison and the reader's start and rewind use this state. Changing a value
// here would change how existing demos play, because inputs at rest from the start are not in the
// file.
DemoInput RestingDemoInput(const std::array<uint8_t, 3>& switches) {
    DemoInput input{};
    for (int i = 0; i < 3; ++i) input[kDemoSwitches1 + i] = switches[i];
    input[kDemoJoy1X] = 127;
    input[kDemoJoy1Y] = 127;
    input[kDemoJoy2X] = 127;
    input[kDemoJoy2Y] = 127;
    input[kDemoJoy1RightX] = 127;
    input[kDemoJoy1RightY] = 127;
    input[kDemoJoy2RightX] = 127;
    input[kDemoJoy2RightY] = 127;
    return input;
}

// ---- writing ---------------------------------------------------------------------

CDemoWriter::~CDemoWriter() {
    if (m_file) std::fclose(m_file);
}

bool CDemoWriter::Create(const std::string& path) {
    m_path = path;
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

bool CDemoWriter::Begin(const DemoHeader& header) {
    if (!m_file) return false;
    // The count is stored in one byte, so checksums past the 255th are left out.
    const size_t romCount = header.romChecksums.size() > 255 ? 255 : header.romChecksums.size();
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU16(out, kDemoVersion);
    PutU16(out, static_cast<uint16_t>(kFixedHeaderSize + 4 * romCount));
    char name[kDemoNameSize] = {};
    std::strncpy(name, header.machineName.c_str(), kDemoNameSize - 1);
    out.insert(out.end(), name, name + kDemoNameSize);
    PutU32(out, header.seed);
    out.insert(out.end(), header.switches.begin(), header.switches.end());
    out.push_back(header.selfTest);
    out.insert(out.end(), header.keyCodes.begin(), header.keyCodes.end());
    out.push_back(static_cast<uint8_t>(romCount));
    for (size_t i = 0; i < romCount; ++i) PutU32(out, header.romChecksums[i]);
    if (std::fwrite(out.data(), 1, out.size(), m_file) != out.size() || std::fflush(m_file) != 0) m_failed = true;
    m_last = RestingDemoInput(header.switches);
    return !m_failed;
}

// The gap goes out seven bits at a time, lowest first, with 0x80 marking that more follow: 300
// becomes AC 02. A gap of 0 still takes one byte, hence the do loop. The gap must stay below 2^28
// to fit four bytes.
void CDemoWriter::WriteRecord(uint32_t gap, uint32_t mask, const uint8_t* bytes, int count) {
    uint8_t record[kMaxGapBytes + kMaskBytes + kDemoInputSize];
    int n = 0;
    do {
        const uint8_t low = gap & 0x7F;
        gap >>= 7;
        record[n++] = static_cast<uint8_t>(gap ? (low | 0x80) : low);
    } while (gap);
    for (int i = 0; i < kMaskBytes; ++i) record[n++] = static_cast<uint8_t>(mask >> (8 * i));
    if (count > 0) std::memcpy(record + n, bytes, static_cast<size_t>(count));
    n += count;
    if (m_file && std::fwrite(record, 1, static_cast<size_t>(n), m_file) != static_cast<size_t>(n)) m_failed = true;
}

void CDemoWriter::Record(const DemoInput& input) {
    uint32_t mask = 0;
    uint8_t changed[kDemoInputSize];
    int count = 0;
    for (int i = 0; i < kDemoInputSize; ++i) {
        if (input[i] == m_last[i]) continue;
        mask |= 1u << i;
        changed[count++] = input[i];
    }
    // A gap that would not fit the count is broken by a record that
    // changes nothing but the first byte's value to what it already is.
    const int64_t gap = m_slice - m_lastRecordSlice;
    // 2^28 - 1 is the largest gap four bytes hold. Breaking it here also leaves the end record of
    // Finish a gap that fits.
    if (mask == 0 && gap >= (int64_t{1} << (7 * kMaxGapBytes)) - 1) {
        mask = 1;
        changed[count++] = input[0];
    }
    if (mask != 0) {
        WriteRecord(static_cast<uint32_t>(gap), mask, changed, count);
        m_lastRecordSlice = m_slice;
        m_last = input;
    }
    ++m_slice;
    // What a program that ends without closing the file leaves is the demo
    // up to its last second or so.
    if (m_slice % kFlushSlices == 0 && m_file && std::fflush(m_file) != 0) m_failed = true;
}

// The end record's gap leads to m_slice, one past the last recorded slice, which makes it the
// demo's length. Closing can fail while buffered bytes are written out, so its result counts too.
// A second call returns false.
bool CDemoWriter::Finish() {
    if (!m_file) return false;
    WriteRecord(static_cast<uint32_t>(m_slice - m_lastRecordSlice), 0, nullptr, 0);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && !m_failed;
}

// ---- reading ---------------------------------------------------------------------

bool CDemoReader::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Can't open demo file " + path;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!LoadBytes(bytes, error)) {
        error += ": " + path;
        return false;
    }
    return true;
}

// The reader starts over as a new one, so a refused file leaves no earlier demo behind. Damage
// after the header does not make this fail: ParseRecords marks the demo as damaged and it still
// loads.
bool CDemoReader::LoadBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    *this = CDemoReader();
    if (bytes.size() < kFixedHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "Not a Lumenfold demo file";
        return false;
    }
    const uint8_t* p = bytes.data();
    if (GetU16(p + 4) != kDemoVersion) {
        error = "Demo file of an unknown version";
        return false;
    }
    const size_t headerSize = GetU16(p + 6);
    const size_t romCount = p[kFixedHeaderSize - 1];
    if (headerSize != kFixedHeaderSize + 4 * romCount || bytes.size() < headerSize) {
        error = "Damaged demo file";
        return false;
    }
    p += 8;
    char name[kDemoNameSize + 1] = {};
    std::memcpy(name, p, kDemoNameSize);
    m_header.machineName = name;
    p += kDemoNameSize;
    m_header.seed = GetU32(p);
    p += 4;
    std::memcpy(m_header.switches.data(), p, 3);
    p += 3;
    m_header.selfTest = *p++;
    std::memcpy(m_header.keyCodes.data(), p, 8);
    p += 8 + 1;
    for (size_t i = 0; i < romCount; ++i, p += 4) m_header.romChecksums.push_back(GetU32(p));
    m_current = RestingDemoInput(m_header.switches);
    ParseRecords(bytes, headerSize);
    return true;
}

// Adds the gaps up to absolute slice numbers. Changes with gaps 0 and 3 and an end record with gap
// 2 give slices 0 and 3 and a length of 5. Bytes after the end record are not looked at.
bool CDemoReader::ParseRecords(const std::vector<uint8_t>& bytes, size_t offset) {
    int64_t slice = 0;
    size_t at = offset;
    while (at < bytes.size()) {
        uint32_t gap = 0;
        int used = 0;
        bool more = true;
        while (more && used < kMaxGapBytes && at + used < bytes.size()) {
            const uint8_t b = bytes[at + used];
            gap |= static_cast<uint32_t>(b & 0x7F) << (7 * used);
            more = (b & 0x80) != 0;
            ++used;
        }
        if (more || at + used + kMaskBytes > bytes.size()) break;  // cut short, or an overlong count
        uint32_t mask = 0;
        for (int i = 0; i < kMaskBytes; ++i) mask |= static_cast<uint32_t>(bytes[at + used + i]) << (8 * i);
        if (mask & ~kValidMask) break;
        size_t next = at + used + kMaskBytes;
        Change change{slice + gap, mask, {}};
        for (int i = 0; i < kDemoInputSize; ++i) {
            if (!(mask & (1u << i))) continue;
            // slice has not been advanced yet, so the demo ends at the record before this one.
            if (next >= bytes.size()) return EndDamaged(slice);
            change.bytes[i] = bytes[next++];
        }
        slice += gap;
        if (mask == 0) {
            m_length = slice;
            return true;
        }
        m_changes.push_back(change);
        at = next;
    }
    return EndDamaged(slice);
}

// The demo ends with the slice of its last whole record.
bool CDemoReader::EndDamaged(int64_t lastRecordSlice) {
    m_damaged = true;
    // The last change belongs to slice lastRecordSlice, which must still be played, hence the + 1;
    // without a change there is nothing to play.
    m_length = m_changes.empty() ? 0 : lastRecordSlice + 1;
    return false;
}

bool CDemoReader::Next(DemoInput& input) {
    if (m_slice >= m_length) return false;
    while (m_nextChange < m_changes.size() && m_changes[m_nextChange].slice == m_slice) {
        const Change& change = m_changes[m_nextChange++];
        for (int i = 0; i < kDemoInputSize; ++i) {
            if (change.mask & (1u << i)) m_current[i] = change.bytes[i];
        }
    }
    ++m_slice;
    input = m_current;
    return true;
}

// The log holds changes, not states, so the state at a slice is rebuilt by playing from the start,
// even when going forward. A target past the end stops at Length().
void CDemoReader::SeekTo(int64_t slices) {
    m_current = RestingDemoInput(m_header.switches);
    m_nextChange = 0;
    m_slice = 0;
    DemoInput skipped;
    while (m_slice < slices && Next(skipped)) {
    }
}

}  // namespace machine
