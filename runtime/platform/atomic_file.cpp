/*
 * Replaces, reads and sets aside whole files on a POSIX system, reporting failures as values with
 * the path and the OS reason. A replacement is written to a temporary file beside the target,
 * synced, and only then renamed over it; replacing and moving aside both end by syncing the folder
 * and calling the hook. The temporary name carries the writer's process id, which the clean-up
 * reads back to tell a leftover from a write still going on in another process.
 */
#include "runtime/platform/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

namespace rt {
namespace fs = std::filesystem;

namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict, PR 105329) on "literal" + std::string.
std::string Quoted(const fs::path& path) {
    std::string text = "\"";
    text += path.string();
    text += '"';
    return text;
}

std::string OsError(int error) { return std::strerror(error); }

FileResult WriteFailure(const fs::path& path, std::string_view step, int error) {
    return {false, "cannot write " + Quoted(path) + " (" + std::string(step) + "): " + OsError(error)};
}

// close may overwrite errno; putting the old value back keeps the error that led here.
int CloseKeepingErrno(int fd) {
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: of 10000 bytes, a
// first write of 4096 leaves 5904.
bool WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A return of zero sets no errno, so one is supplied for the caller's message.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool SyncFd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SyncFd(fd);  // some file systems refuse to sync a folder; the rename has happened either way
    ::close(fd);
}

// Creates `.<filename>.tmp-<pid>-<n>` beside `path`; -1 with errno set on failure.
int CreateTemporaryFile(const fs::path& path, fs::path& temporary) {
    // Shared by all threads, so two writes in this process never try the same number at once.
    static std::atomic<unsigned> counter{0};
    const fs::path folder = path.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += path.filename().string();
        name += ".tmp-";
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(counter.fetch_add(1));
        temporary = folder / name;
        // O_EXCL refuses a name that exists instead of opening another writer's file. The umask
        // trims 0666.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try, such as one left by an earlier process with the
        // same id; other errors return at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Process-wide like the file system it follows; set once by the front end.
DurableChangeHook durableChangeHook = nullptr;

void AfterDurableChange(const fs::path& folder) {
    if (durableChangeHook != nullptr) durableChangeHook(folder);
}

}  // namespace

void SetDurableChangeHook(DurableChangeHook hook) { durableChangeHook = hook; }

FileResult ReplaceFileAtomically(const fs::path& path, std::string_view contents) {
    // A path such as "saves/" has an empty file name.
    if (path.filename().empty()) return {false, "cannot write " + Quoted(path) + ": not a file name"};

    fs::path temporary;
    const int fd = CreateTemporaryFile(path, temporary);
    if (fd < 0) return WriteFailure(path, "creating the temporary file", errno);

    // Keep the permissions of the file being replaced.
    struct stat old {};
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. For a
    // new file the mode from creation stands.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    // The error comes in by value because unlink may change errno before the message is built.
    auto fail = [&](std::string_view step, int error) {
        ::unlink(temporary.c_str());
        return WriteFailure(path, step, error);
    };
    if (!WriteAll(fd, contents)) {
        const int error = errno;
        CloseKeepingErrno(fd);
        return fail("writing", error);
    }
    // Must come before the rename: otherwise a power loss could leave the new name on contents
    // that never reached the disk.
    if (!SyncFd(fd)) {
        const int error = errno;
        CloseKeepingErrno(fd);
        return fail("syncing", error);
    }
    if (::close(fd) != 0) return fail("closing", errno);
    // Both names are in one folder, so rename swaps the file in a single step and replaces an
    // existing target.
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("replacing", errno);

    // A bare "save.json" has an empty parent path, which cannot be opened; "." names the same
    // folder.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    SyncFolder(folder);
    AfterDurableChange(folder);
    return {true, {}};
}

ReadResult ReadWholeFile(const fs::path& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a parent in the path is itself a file, so nothing can exist below it.
        if (error == ENOENT || error == ENOTDIR) {
            result.status = ReadStatus::Missing;
            result.error = "no file " + Quoted(path);
        } else {
            result.status = ReadStatus::Unreadable;
            result.error = "cannot read " + Quoted(path) + ": " + OsError(error);
        }
        return result;
    }
    // Drops text already read, so a failure halfway never hands out part of a file.
    auto unreadable = [&](int error) {
        CloseKeepingErrno(fd);
        result.status = ReadStatus::Unreadable;
        result.text.clear();
        result.error = "cannot read " + Quoted(path) + ": " + OsError(error);
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return unreadable(errno);
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) return unreadable(EISDIR);
    // The size is only a hint for the allocation; the loop reads until the end even if the file
    // has grown or reports size 0.
    if (S_ISREG(info.st_mode) && info.st_size > 0) result.text.reserve(static_cast<size_t>(info.st_size));

    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

bool IsTemporaryFileName(std::string_view fileName) {
    if (fileName.size() < 2 || fileName[0] != '.') return false;
    const size_t marker = fileName.rfind(".tmp-");
    // Asks for at least one character between the leading dot and the marker: ".a.tmp-7-0" has it
    // at 2 and passes, ".tmp-7-0" has it at 0 and does not.
    return marker != std::string_view::npos && marker > 1;
}

namespace {

// The writer's process id from `.<name>.tmp-<pid>-<n>`, or 0.
pid_t WriterOf(std::string_view fileName) {
    // Needs a name that IsTemporaryFileName accepted, since the marker is assumed to be there.
    const size_t start = fileName.rfind(".tmp-") + 5;
    long pid = 0;
    const char* first = fileName.data() + start;
    const char* last = fileName.data() + fileName.size();
    const auto [end, error] = std::from_chars(first, last, pid);
    // ".save.tmp-123-4" gives 123, stopping at the dash; no digits, a missing dash or an id of
    // zero or less gives 0.
    if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

bool WriterStillRunning(std::string_view fileName) {
    const pid_t writer = WriterOf(fileName);
    // This process's own files count as leftovers, so the clean-up must not run while another
    // thread here is replacing a file in that folder.
    if (writer == 0 || writer == ::getpid()) return false;
    // Signal 0 only tests that the process exists; EPERM means it does but may not be signalled by
    // this one.
    return ::kill(writer, 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleTemporaryFiles(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return 0;
    int removed = 0;
    // A failed increment turns the iterator into the end, so the loop stops with the count so far.
    for (; it != fs::directory_iterator(); it.increment(error)) {  // never throws
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code entryError;
        // The name test must come first, as WriterStillRunning relies on the marker.
        if (!IsTemporaryFileName(name) || WriterStillRunning(name) || entry.is_directory(entryError))
            continue;
        if (fs::remove(entry.path(), entryError)) ++removed;
    }
    return removed;
}

MoveAsideResult MoveAside(const fs::path& damaged) {
    return MoveAside(damaged, std::chrono::system_clock::now());
}

MoveAsideResult MoveAside(const fs::path& damaged, std::chrono::system_clock::time_point now) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a missing target can still be moved.
    if (!fs::exists(fs::symlink_status(damaged, error))) {
        return {false, "cannot move " + Quoted(damaged) + " aside: no such file", {}};
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // Stays in the name if the time cannot be converted.
    char stamp[32] = "unknown-time";
    if (::gmtime_r(&seconds, &utc) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);

    const std::string base = damaged.filename().string() + ".damaged-" + stamp;
    fs::path target = damaged.parent_path() / base;
    // rename would silently overwrite an existing file, so a free name is sought first: base, then
    // base-1, base-2 and so on.
    for (int n = 1; fs::exists(fs::symlink_status(target, error)); ++n) {
        if (n > 10000) return {false, "cannot move " + Quoted(damaged) + " aside: every name is taken", {}};
        target = damaged.parent_path() / (base + "-" + std::to_string(n));
    }
    if (::rename(damaged.c_str(), target.c_str()) != 0) {
        return {false,
                "cannot move " + Quoted(damaged) + " aside to " + Quoted(target) + ": " + OsError(errno),
                {}};
    }
    const fs::path folder = damaged.parent_path().empty() ? fs::path(".") : damaged.parent_path();
    SyncFolder(folder);
    AfterDurableChange(folder);
    return {true, {}, target};
}

}  // namespace rt
