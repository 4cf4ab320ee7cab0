// Fixed-size data files: every configuration, palette, saved-game and
// settings file of the program is a raw little-endian record read or written
// whole by these two functions.
//
// `dir` is a directory relative to the program directory (such as
// "Configuration") or empty; `name` the file name inside it. When the file
// cannot be opened and `dir` is not empty, the directory is created and the
// open tried once more.
//
// ReadDataFile: a missing file fails silently; a file shorter than `size`
// shows "File size mismatch: %s" with the path and fails; extra bytes at the
// end are ignored. WriteDataFile: "Error creating file: %s" when it cannot be
// created, "Error writing configuration file: %s" when the write is short.
#pragma once

#include <cstddef>
#include <string>

namespace core {

bool ReadDataFile(const std::string& dir, const std::string& name, size_t size, void* buffer);
bool WriteDataFile(const std::string& dir, const std::string& name, size_t size, const void* buffer);

// The path the two functions use, as shown in their messages.
std::string DataFilePath(const std::string& dir, const std::string& name);

// Little-endian field access for building and reading raw records.
inline void PutLe32(unsigned char* p, unsigned int v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
inline unsigned int GetLe32(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
           (static_cast<unsigned int>(p[2]) << 16) | (static_cast<unsigned int>(p[3]) << 24);
}
inline void PutLe16(unsigned char* p, unsigned int v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline unsigned int GetLe16(const unsigned char* p) {
    return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8);
}

}  // namespace core
