/*
 * Does whole-file work straight on POSIX descriptors. Both writers send their bytes through
 * WriteFd, which resumes after interrupted or short writes and can be armed to stop early.
 * WriteAtomic prepares the new contents beside the target and renames them into place, calling
 * itself once more when a backup is wanted. Error codes are copied before cleanup, because a later
 * close or unlink can overwrite errno.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"

namespace eng::files {
namespace {

// Empty means writes run normally. A value, even 0, arms one failure, which the next call of
// WriteFd uses up.
std::optional<size_t> g_failAfter;

// Returns false so that callers can log and leave in one return statement.
bool Fail(const std::string& what, const std::string& path, int err) {
    Log::Error(what + " \"" + path + "\" failed: " + std::strerror(err));
    return false;
}

// Writes all of `data` to an open descriptor, honouring the failure hook.
bool WriteFd(int fd, const std::string& data, int& err) {
    size_t limit = data.size();
    bool failing = false;
    if (g_failAfter) {
        // With 10 bytes of data, a limit of 4 writes four bytes and then fails; a limit of 50 is
        // cut to 10, so everything is written and the call still fails.
        limit = std::min(limit, *g_failAfter);
        failing = true;
        g_failAfter.reset();
    }
    size_t done = 0;
    while (done < limit) {
        // write may accept fewer bytes than asked, so each pass continues from `done`.
        ssize_t n = ::write(fd, data.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (failing) {
        err = ENOSPC;
        return false;
    }
    return true;
}

// A bare name such as "a.txt" has an empty parent, which open would reject, so it becomes ".".
std::string ParentOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Syncing the folder makes a rename inside it durable. Errors are ignored, so the caller's result
// does not depend on this step.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The final state decides, not `ec`: a folder that was already there counts as success.
    // ENOTDIR stands in when no error was set yet the path is still no folder.
    if (IsDirectory(path)) return true;
    return Fail("creating folder", path, ec ? ec.value() : ENOTDIR);
}

bool ReadAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail("reading", path, errno);
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return Fail("reading", path, err);
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // `out` is assigned only after a complete read, so a failure leaves the caller's string
    // untouched.
    out = std::move(data);
    return true;
}

bool WriteAll(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("writing", path, errno);
    int err = 0;
    bool ok = WriteFd(fd, data, err);
    // close can report a delayed write error, so it counts as a failure too, but it never replaces
    // an earlier error code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok ? true : Fail("writing", path, err);
}

bool WriteAtomic(const std::string& path, const std::string& data, const std::string& backupPath) {
    // The temporary file shares the target's folder because rename cannot move a file across file
    // systems.
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail("writing", tmp, errno);
    int err = 0;
    bool ok = WriteFd(fd, data, err);
    // The data must reach the disk before the rename does; otherwise a power loss could leave the
    // new name on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return Fail("writing", tmp, err);
    }
    if (!backupPath.empty() && Exists(path)) {
        // The backup is a file of its own, replaced atomically in turn, so there is no
        // moment without one. A second name of the old file would not do: anything that
        // damages the file in place (a bad copy, a bad sector) would damage both names.
        std::string old;
        // The nested call passes no backup path, so the recursion ends after one level. A failed
        // backup only logs, and the new contents still replace the old file.
        if (!ReadAll(path, old) || !WriteAtomic(backupPath, old))
            Log::Warning("could not keep a backup of \"" + path + "\" as \"" + backupPath + "\"");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return Fail("replacing", path, err);
    }
    SyncFolder(ParentOf(path));
    return true;
}

bool Remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    return Fail("removing", path, errno);
}

bool Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // The quotes inside this argument close and reopen the ones Fail adds, giving: renaming "a" to
    // "b" failed.
    return Fail("renaming", from + "\" to \"" + to, errno);
}

void FailNextWriteAfter(size_t bytes) { g_failAfter = bytes; }

}  // namespace eng::files
