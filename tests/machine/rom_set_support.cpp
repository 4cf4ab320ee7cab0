/*
 * Builds inputs for the ROM set tests: zip archives through libzip, images read from the demo
 * folder, and known-dump rows computed from image bytes. ZipBytes has WriteZip fill a temporary
 * file, then reads it back and removes it. A machine's ROM list drives both DemoImages, which
 * gathers bytes by file name, and CTestDumps::AddSet, which turns such a set into rows through
 * AddRow.
 */
#include "rom_set_support.h"

#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "core/sha1.h"
#include "drivers/registry.h"

namespace machine_test {

void WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path);
    for (const ZipItem& item : items) {
        // The last argument 0 leaves the buffer with the caller: libzip reads it as late as
        // zip_close, so the items must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, item.bytes.data(), item.bytes.size(), 0);
        if (!source || zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A failed zip_file_add leaves the source with the caller, so it is freed here; after
            // a successful one the archive owns it.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + item.name);
        }
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ZipBytes(const std::vector<ZipItem>& items) {
    std::random_device random;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumenfold-zip-" + std::to_string(random()) + ".zip");
    WriteZip(path.string(), items);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

std::string DemoRomFolder() { return std::string(LUMENFOLD_BINARY_DIR) + "/home/DemoRoms"; }

std::vector<uint8_t> DemoImage(const std::string& fileName) {
    std::ifstream in(DemoRomFolder() + "/" + fileName, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ImageSet DemoImages(int machineIndex) {
    ImageSet images;
    // A null fileName ends the list. A file named by several rows is read again but keeps one
    // entry.
    for (const RomImage* rom = GetMachineDescription(machineIndex)->romList; rom->fileName; ++rom) {
        images[rom->fileName] = DemoImage(rom->fileName);
    }
    return images;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

const char* CTestDumps::Keep(const std::string& text) {
    // A deque's push_back does not move its existing strings, so pointers handed out earlier stay
    // valid; a vector that grows would move them.
    m_texts.push_back(text);
    return m_texts.back().c_str();
}

void CTestDumps::AddRow(int index, const std::string& set, const std::string& title, int preference,
                        const char* slot, uint16_t slotAddress, uint16_t slotSize, const std::string& fileName,
                        const std::vector<uint8_t>& bytes, uint32_t fileOffset) {
    // Size, CRC-32 and SHA-1 cover the whole file, even where fileOffset is not 0.
    m_rows.push_back(KnownDump{GetMachineName(index), Keep(set), Keep(title), slot ? Keep(slot) : nullptr,
                               slotAddress, slotSize, Keep(fileName), static_cast<uint32_t>(bytes.size()),
                               fileOffset, Crc32(bytes), Keep(core::Sha1Hex(core::Sha1Of(bytes.data(), bytes.size()))),
                               preference});
}

void CTestDumps::AddSet(int index, const std::string& set, const std::string& title, int preference,
                        const ImageSet& images, const std::function<std::string(const std::string&)>& nameOf) {
    for (const RomImage* rom = GetMachineDescription(index)->romList; rom->fileName; ++rom) {
        // A file that several rows name gets one dump row, with the address and size of its first.
        bool first = true;
        for (const RomImage* earlier = GetMachineDescription(index)->romList; earlier != rom; ++earlier) {
            if (std::string(earlier->fileName) == rom->fileName) first = false;
        }
        if (!first) continue;
        const std::vector<uint8_t>& bytes = images.at(rom->fileName);
        AddRow(index, set, title, preference, rom->fileName, rom->address, rom->size, nameOf(rom->fileName), bytes, 0);
    }
}

}  // namespace machine_test
