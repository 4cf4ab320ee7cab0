/*
 * Moves a fixed-size record between a buffer and a file in one transfer: both directions share the
 * path builder and the open helper, and close the file before judging the byte count.
 */
#include "core/data_file.h"

#include <cstdio>

#include "core/program_dir.h"
#include "platform/alert.h"

namespace core {
namespace {

std::FILE* OpenWithDirectory(const std::string& dir, const std::string& path, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f && !dir.empty()) {
        // This also runs for "rb", so reading a missing file can leave a new empty directory
        // behind.
        MakeDirectories(ResolvePath(dir));
        f = std::fopen(path.c_str(), mode);
    }
    return f;
}

}  // namespace

std::string DataFilePath(const std::string& dir, const std::string& name) {
    return ResolvePath(JoinPath(NormalizeSlashes(dir), NormalizeSlashes(name)));
}

bool ReadDataFile(const std::string& dir, const std::string& name, size_t size, void* buffer) {
    const std::string path = DataFilePath(dir, name);
    std::FILE* f = OpenWithDirectory(dir, path, "rb");
    if (!f) return false;
    const size_t got = std::fread(buffer, 1, size, f);
    std::fclose(f);
    // The buffer is already partly overwritten here: a 12-byte file read with size 20 has replaced
    // its first 12 bytes.
    if (got < size) {
        platform::ShowWarning("File size mismatch: " + path);
        return false;
    }
    return true;
}

bool WriteDataFile(const std::string& dir, const std::string& name, size_t size, const void* buffer) {
    const std::string path = DataFilePath(dir, name);
    std::FILE* f = OpenWithDirectory(dir, path, "wb");
    if (!f) {
        platform::ShowWarning("Error creating file: " + path);
        return false;
    }
    const size_t put = std::fwrite(buffer, 1, size, f);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(f) == 0;
    if (put < size || !closed) {
        platform::ShowWarning("Error writing configuration file: " + path);
        return false;
    }
    return true;
}

}  // namespace core
