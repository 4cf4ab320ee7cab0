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
// end are ignored. A file that is there but cannot be read (permissions, an
// I/O error, a FIFO or folder in its place) shows "Can't read file: %s (why)".
// Only regular files are read, so nothing can block.
//
// WriteDataFile writes the whole record to a temporary file beside the
// final one and renames it over the old file only when it is complete and
// synced (see core/file_access.h), so a failed or killed write keeps the old
// file whole. "Error creating file: %s" when the file cannot be created,
// "Error writing configuration file: %s" when writing, syncing or renaming
// fails. PrepareDataFile and CommitDataFile are its two halves, for files
// that must all be complete before any of them replaces its old version.
#pragma once

#include <cstddef>
#include <string>

#include "core/file_access.h"

namespace core {

bool ReadDataFile(const std::string& dir, const std::string& name, size_t size, void* buffer);
bool WriteDataFile(const std::string& dir, const std::string& name, size_t size, const void* buffer);

// How a read went, for readers that must tell a missing file from one that
// is there but unreadable (which must then never be written over). Only the
// size mismatch is shown; `error` holds the reason of kUnreadable.
enum class DataFileStatus { kRead, kMissing, kShort, kUnreadable };
DataFileStatus ReadDataFileStatus(const std::string& dir, const std::string& name, size_t size, void* buffer,
                                  int& error);
// "Can't read file: PATH (reason)".
std::string UnreadableFileText(const std::string& path, int error);
// The same for a settings file, which is then kept as it is: "...\n\nThe
// defaults are used, and the file is not written over."
std::string UnreadableSettingsText(const std::string& path, int error);

// Writes and syncs `file`'s temporary version (creating `dir` when needed);
// the old file is untouched until CommitDataFile. Both show their messages.
bool PrepareDataFile(const std::string& dir, CAtomicFile& file, size_t size, const void* buffer);
bool CommitDataFile(CAtomicFile& file);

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
