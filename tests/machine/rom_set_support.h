// Helpers of the ROM set tests: zip archives written with libzip, the demo
// ROM set's images, and known-dump tables made from them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "machine/known_dumps.h"

namespace machine_test {

struct ZipItem {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A zip archive of the items, deflated, written at `path` (folders made).
void WriteZip(const std::string& path, const std::vector<ZipItem>& items);
// The same archive's bytes.
std::vector<uint8_t> ZipBytes(const std::vector<ZipItem>& items);

// The demo ROM set's folder (build/home/DemoRoms) and one of its images by
// our file name; empty when the demo set has not been built.
std::string DemoRomFolder();
std::vector<uint8_t> DemoImage(const std::string& fileName);
// Our file name -> image, for every distinct file of a machine's ROM list.
using ImageSet = std::map<std::string, std::vector<uint8_t>>;
ImageSet DemoImages(int machineIndex);

// A known-dump table for tests, holding its own strings.
class CTestDumps {
public:
    // One set of machine `index` in which each file of the ROM list is one
    // original file of the same size, named nameOf(our name), holding
    // images.at(our name).
    void AddSet(int index, const std::string& set, const std::string& title, int preference,
                const ImageSet& images, const std::function<std::string(const std::string&)>& nameOf);
    // One row: `bytes` is the whole original file.
    void AddRow(int index, const std::string& set, const std::string& title, int preference, const char* slot,
                uint16_t slotAddress, uint16_t slotSize, const std::string& fileName,
                const std::vector<uint8_t>& bytes, uint32_t fileOffset);
    std::span<const KnownDump> Table() const { return m_rows; }

private:
    const char* Keep(const std::string& text);
    std::deque<std::string> m_texts;
    std::vector<KnownDump> m_rows;
};

uint32_t Crc32(const std::vector<uint8_t>& bytes);

}  // namespace machine_test
