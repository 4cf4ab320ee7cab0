/*
 * Reads and writes whole fixed-size records, turning low-level results into a status and, for some
 * outcomes, a warning to the user. Reads go through OpenRegularFile and end as one of four
 * DataFileStatus values. Writes run in two stages on a caller-owned CAtomicFile: PrepareDataFile
 * creates, fills and finishes it, then CommitDataFile puts it in place. CommitDataFile must follow
 * a successful PrepareDataFile on the same object.
 */
#include "core/data_file.h"

#include <cerrno>
#include <cstdio>

#include "core/program_dir.h"
#include "platform/alert.h"

namespace core {
namespace {

// The folder is made only after a first Create fails, and whatever the reason was; the second
// attempt's error is the one left in `file`.
bool CreateWithDirectory(const std::string& dir, CAtomicFile& file) {
    if (file.Create()) return true;
    if (dir.empty()) return false;
    MakeDirectories(ResolvePath(NormalizeSlashes(dir)));
    return file.Create();
}

void ShowWriteError(const std::string& path) {
    platform::ShowWarning("Error writing configuration file: " + path);
}

}  // namespace

std::string DataFilePath(const std::string& dir, const std::string& name) {
    return ResolvePath(JoinPath(NormalizeSlashes(dir), NormalizeSlashes(name)));
}

DataFileStatus ReadDataFileStatus(const std::string& dir, const std::string& name, size_t size, void* buffer,
                                  int& error) {
    const std::string path = DataFilePath(dir, name);
    // No such file, or no such folder (a file where the folder should be):
    // the file is missing, and writing it will tell what is in the way.
    const auto missing = [&error] { return error == ENOENT || error == ENOTDIR; };
    std::FILE* f = OpenRegularFile(path, error);
    // Only a missing path earns the retry. A permission error or kNotRegularFile goes straight to
    // kUnreadable, with its reason still in `error`.
    if (!f && missing() && !dir.empty()) {
        MakeDirectories(ResolvePath(NormalizeSlashes(dir)));
        f = OpenRegularFile(path, error);
    }
    if (!f) return missing() ? DataFileStatus::kMissing : DataFileStatus::kUnreadable;
    const size_t got = std::fread(buffer, 1, size, f);
    const bool failed = got < size && std::ferror(f);
    // Taken before fclose, which may change errno.
    error = failed ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    if (failed) return DataFileStatus::kUnreadable;
    // With size 100 and a 60-byte file, got is 60 without a stream error: kShort, and the buffer's
    // first 60 bytes are already overwritten.
    if (got < size) {
        platform::ShowWarning("File size mismatch: " + path);
        return DataFileStatus::kShort;
    }
    return DataFileStatus::kRead;
}

std::string UnreadableFileText(const std::string& path, int error) {
    return "Can't read file: " + path + " (" + FileErrorText(error) + ")";
}

std::string UnreadableSettingsText(const std::string& path, int error) {
    return UnreadableFileText(path, error) + "\n\nThe defaults are used, and the file is not written over.";
}

bool ReadDataFile(const std::string& dir, const std::string& name, size_t size, void* buffer) {
    int error = 0;
    const DataFileStatus status = ReadDataFileStatus(dir, name, size, buffer, error);
    if (status == DataFileStatus::kUnreadable) platform::ShowWarning(UnreadableFileText(DataFilePath(dir, name), error));
    return status == DataFileStatus::kRead;
}

bool PrepareDataFile(const std::string& dir, CAtomicFile& file, size_t size, const void* buffer) {
    if (!CreateWithDirectory(dir, file)) {
        platform::ShowWarning("Error creating file: " + file.Path());
        return false;
    }
    if (!file.Write(buffer, size) || !file.Finish()) {
        ShowWriteError(file.Path());
        return false;
    }
    return true;
}

bool CommitDataFile(CAtomicFile& file) {
    if (file.Commit()) return true;
    ShowWriteError(file.Path());
    return false;
}

// When either half fails, the destructor of `file` clears up what is left of the temporary
// version.
bool WriteDataFile(const std::string& dir, const std::string& name, size_t size, const void* buffer) {
    CAtomicFile file(DataFilePath(dir, name));
    return PrepareDataFile(dir, file, size, buffer) && CommitDataFile(file);
}

}  // namespace core
