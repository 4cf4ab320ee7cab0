/*
 * Opens files for reading without being held up by special files, and replaces files through a
 * temporary sibling. A CAtomicFile goes through Create, Write as often as needed, Finish and
 * Commit, in that order; m_fd is open only between Create and Finish, and m_finished gates Commit.
 * Failures after Create go through Fail, which keeps the reason and drops the temporary file. The
 * process id in each temporary name lets a later Create recognise leftovers of dead writers.
 */
#include "core/file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace core {
namespace {

// Keeps names distinct within one process, also across threads; the process id separates
// processes.
std::atomic<unsigned> g_tempCounter{0};

// "a/b.cfg" gives "a", "b.cfg" gives "." and "/b.cfg" gives "/", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".Name.cfg.1234-5.tmp" beside "Name.cfg": hidden, and never a name the
// program looks for.
std::string TempPathFor(const std::string& path) {
    const std::string folder = FolderOf(path);
    // For the root folder the prefix is left empty, so the name starts "/." and not "//.".
    std::string temp = folder == "/" ? std::string() : folder;
    temp.append("/.").append(NameOf(path)).append(".").append(std::to_string(getpid()));
    temp.append("-").append(std::to_string(g_tempCounter.fetch_add(1))).append(".tmp");
    return temp;
}

// Removes the temporary files that earlier writers of `target` left when
// they were killed midway: those whose process no longer exists.
void RemoveAbandonedTemps(const std::string& target) {
    std::string prefix = ".";
    prefix.append(NameOf(target)).append(".");
    const std::string suffix = ".tmp";
    std::error_code ec;
    // The error_code forms don't throw; an unreadable folder just ends the loop, since this
    // cleanup is optional to the write that follows.
    for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test comes first so that prefix and suffix can't overlap and the substr below
        // has at least one character.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string writer = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const size_t dash = writer.find('-');
        // The first non-digit must be the dash. For target "a", the name ".a.cfg.12-0.tmp" also
        // passes the prefix test, but leaves "cfg.12-0" and is skipped, as it belongs to "a.cfg".
        if (dash == 0 || dash == std::string::npos ||
            writer.find_first_not_of("0123456789") != dash) {
            continue;
        }
        const long pid = std::strtol(writer.substr(0, dash).c_str(), nullptr, 10);
        // kill treats zero and negative ids as process groups, so they are excluded. Files with
        // this process's own id may belong to another live CAtomicFile.
        if (pid <= 0 || pid == getpid()) continue;
        // Signal 0 only tests for existence. EPERM means the process exists under another user, so
        // only ESRCH permits removal.
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removeEc;
            std::filesystem::remove(it->path(), removeEc);
        }
    }
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // the rename reaches the disk too; a folder that cannot be synced is no failure
    close(fd);
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, int& error) {
    error = 0;
    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. The type is then checked on the descriptor, so the path can't
    // change in between.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = errno;
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kNotRegularFile;
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        close(fd);
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        error = errno;
        close(fd);
    }
    return file;
}

std::FILE* OpenRegularFile(const std::string& path) {
    int error = 0;
    return OpenRegularFile(path, error);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string FileErrorText(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    return std::strerror(error);
}

// ---- CAtomicFile ----------------------------------------------------------------

CAtomicFile::CAtomicFile(std::string path) : m_path(std::move(path)) {}

CAtomicFile::~CAtomicFile() { Abandon(); }

// Records errno before Abandon, whose close and unlink may change it. An error already recorded is
// kept, and the constant false lets callers write `return Fail()`.
bool CAtomicFile::Fail() {
    if (m_error == 0) m_error = errno != 0 ? errno : EIO;
    Abandon();
    return false;
}

bool CAtomicFile::Create() {
    Abandon();
    m_error = 0;
    m_finished = false;
    m_committed = false;
    // A link is followed, so the file it names is replaced and the link
    // stays; a folder, FIFO or device under the name is never replaced.
    char* target = realpath(m_path.c_str(), nullptr);
    // realpath also fails when the file doesn't exist yet; the path is then used as given.
    m_target = target ? std::string(target) : m_path;
    std::free(target);
    struct stat old {};
    if (stat(m_target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) {
        m_error = kNotRegularFile;
        return false;
    }
    RemoveAbandonedTemps(m_target);
    m_tempPath = TempPathFor(m_target);
    // O_EXCL refuses a name that already exists, so no other file is opened or truncated by
    // mistake.
    m_fd = open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_error = errno;
        // Without a name, Abandon can't unlink a file that this object didn't create.
        m_tempPath.clear();
        return false;
    }
    // A replaced file keeps its permissions.
    if (stat(m_target.c_str(), &old) == 0) fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size) {
    if (m_fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    // write may accept only part: of 10000 bytes it may take 4096, and the next round offers the
    // remaining 5904. A size of 0 succeeds at once.
    while (size > 0) {
        const ssize_t put = write(m_fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A return of 0 sets no errno, so one is supplied for Fail to record.
            if (put == 0) errno = ENOSPC;
            return Fail();
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool CAtomicFile::Finish() {
    if (m_fd < 0) return false;
    if (fsync(m_fd) != 0) return Fail();
    const int fd = m_fd;
    // Cleared before close, so that Abandon, reached through Fail, doesn't close the same
    // descriptor number twice.
    m_fd = -1;
    if (close(fd) != 0) return Fail();
    m_finished = true;
    return true;
}

bool CAtomicFile::Commit() {
    if (!m_finished) return false;
    // Both names lie in one folder, so rename swaps the file in one step; readers see either the
    // old or the new version.
    if (rename(m_tempPath.c_str(), m_target.c_str()) != 0) return Fail();
    m_committed = true;
    m_tempPath.clear();
    // Runs after the commit is recorded, and its outcome doesn't affect the result.
    SyncFolder(FolderOf(m_target));
    return true;
}

// May be called repeatedly: each step is guarded by state it then clears. m_error is left alone,
// so the reason stays readable after a failure.
void CAtomicFile::Abandon() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty() && !m_committed) unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_finished = false;
}

}  // namespace core
