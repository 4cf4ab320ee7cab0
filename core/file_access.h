// Safe file access shared by every reader and writer of the program.
//
// Reading: OpenRegularFile opens only a regular file. A FIFO, a device, a
// socket or a directory given where a file is expected is refused at once
// instead of blocking the program (opening a FIFO for reading waits for a
// writer for ever): the file is opened without waiting, checked with fstat,
// and only then switched back to ordinary blocking reads.
//
// Writing: CAtomicFile writes a new version of a file under a temporary name
// in the same folder, flushes and syncs it to the disk, and only then renames
// it over the old file. A write that fails (full disk, file-size limit, I/O
// error) or a process killed midway leaves the old file whole. A failed or
// abandoned write removes its temporary file; one left by a writer that was
// killed is removed by the next write of the same file, once that writer's
// process is gone. Several files that belong together (a saved game's two
// halves) are all finished before the first is renamed:
//
//   core::CAtomicFile file(path);
//   if (!file.Create() || !file.Write(data, size) || !file.Finish() || !file.Commit()) ...
//
// Errors are errno values; kNotRegularFile stands for a path that names
// something other than a regular file. FileErrorText gives the words.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace core {

constexpr int kNotRegularFile = -1;

// The open file, or nullptr with the reason in `error` (ENOENT: no such file).
std::FILE* OpenRegularFile(const std::string& path, int& error);
std::FILE* OpenRegularFile(const std::string& path);

// True when the path names anything at all (a file, a folder, a FIFO, a
// dangling link); nothing is opened.
bool PathExists(const std::string& path);

// "Permission denied", "not a regular file", ...
std::string FileErrorText(int error);

class CAtomicFile {
public:
    explicit CAtomicFile(std::string path);
    ~CAtomicFile();  // removes the temporary file unless committed
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside the final one. Fails with
    // kNotRegularFile when the final name is a folder, FIFO or device.
    bool Create();
    // Appends bytes; false when not all of them could be written.
    bool Write(const void* data, size_t size);
    // Flushes and syncs the temporary file and closes it.
    bool Finish();
    // Renames the finished file over the final one.
    bool Commit();
    // Removes the temporary file (also done by the destructor).
    void Abandon();

    const std::string& Path() const { return m_path; }
    int Error() const { return m_error; }

private:
    bool Fail();

    std::string m_path;
    std::string m_target;  // m_path with links followed
    std::string m_tempPath;
    int m_fd = -1;
    bool m_finished = false;
    bool m_committed = false;
    int m_error = 0;
};

}  // namespace core
