// A document slot over one file, with an flock beside it.
#include "platform/store/FileSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/ExitWait.h"
#include "platform/store/FileKind.h"
#include "platform/store/SaveRefusal.h"

namespace platform {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Data and lock files are opened without following a link (a link could point outside the folder) and
// without blocking (a FIFO in their place would hang the open); what is there is checked with fstat.
constexpr int SAFE_OPEN = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The longest wait while other copies keep saving, in lock waits.
constexpr int PROGRESS_WAITS = 10;
// How often a wait without end says what it waits for.
constexpr std::chrono::seconds WAIT_REPORT{1};

using SteadyClock = std::chrono::steady_clock;

std::string NotRegular(const std::filesystem::path& path, mode_t mode) {
    return path.string() + " is " + KindOfFile(mode) + ", not a regular file";
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool FileSlot::Identity::operator==(const Identity& o) const {
    if (exists != o.exists) return false;
    if (!exists) return true;
    return dev == o.dev && ino == o.ino && size == o.size && SameTime(mtime, o.mtime) &&
           SameTime(ctime, o.ctime);
}

FileSlot::FileSlot(std::filesystem::path path, Access access)
    : _path(std::move(path)), _readOnly(access == Access::ReadOnly) {
    _lockPath = _path;
    _lockPath += ".lock";
    std::error_code ec;
    if (!_readOnly && !_path.parent_path().empty())
        std::filesystem::create_directories(_path.parent_path(), ec);
}

FileSlot::~FileSlot() {
    if (_lockFd >= 0) ::close(_lockFd);
}

std::string FileSlot::Name() const {
    return "file " + _path.string();
}

std::string FileSlot::Place() const {
    return SaveRefusal::FolderOf(_path);
}

bool FileSlot::OpenLock(std::string& error) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        _lockFd = ::open(_lockPath.c_str(), O_RDWR | O_CREAT | SAFE_OPEN, 0644);
        // A read-only folder may still hold the lock file of an earlier run; flock works on it as well.
        if (_lockFd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            _lockFd = ::open(_lockPath.c_str(), O_RDONLY | SAFE_OPEN);
        const int openError = errno;
        struct stat st {};
        if (_lockFd >= 0 && ::fstat(_lockFd, &st) == 0 && S_ISREG(st.st_mode)) return true;
        if (_lockFd >= 0) ::close(_lockFd);
        _lockFd = -1;
        struct stat there {};
        if (::lstat(_lockPath.c_str(), &there) != 0) {
            // Nothing there and nothing can be made: no save can be made in this folder either.
            _lockFd = -1;
            return openError == EACCES || openError == EROFS || openError == EPERM || openError == ENOENT ||
                           openError == ENOTDIR
                       ? true
                       : (error = "cannot open " + _lockPath.string() + ": " + std::strerror(openError),
                          false);
        }
        if (S_ISREG(there.st_mode)) {
            // A regular file that still cannot be opened: a folder where saves fail anyway.
            if (openError == EACCES || openError == EROFS || openError == EPERM) return true;
            continue;
        }
        // Something in the lock's place (a folder, a socket, a FIFO, a link) would turn locking off: it
        // is moved aside and a new lock file made.
        std::filesystem::path aside = _lockPath;
        aside += ".corrupt-" + AsideStamp();
        for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n) {
            aside = _lockPath;
            aside += ".corrupt-" + AsideStamp() + "-" + std::to_string(n);
        }
        if (::rename(_lockPath.c_str(), aside.c_str()) != 0) {
            if (errno == ENOENT) continue;  // another copy moved it aside just now
            error = NotRegular(_lockPath, there.st_mode) +
                    ", and it cannot be moved aside: " + std::strerror(errno);
            return false;
        }
        Log::Write("Lock " + _lockPath.string() + " was " + KindOfFile(there.st_mode) +
                   ", not a regular file: kept as " + aside.filename().string() + ", and a new lock made");
    }
    error = "cannot make a lock file " + _lockPath.string();
    return false;
}

bool FileSlot::Lock(std::string& error) {
    if (_readOnly) return true;
    // A lock file replaced while this copy waited (moved aside as damaged by another copy) locks nothing:
    // the lock is taken again on the file now in its place.
    for (int reopen = 0;; ++reopen) {
        if (_lockFd < 0 && !OpenLock(error)) return false;
        if (_lockFd < 0) break;  // a folder where nothing can be saved: the save reports it
        if (!TakeLock(error)) return false;
        struct stat held {
        }, there{};
        if (!_locked || (::fstat(_lockFd, &held) == 0 && ::lstat(_lockPath.c_str(), &there) == 0 &&
                         SameFile(held, there)))
            break;
        ::flock(_lockFd, LOCK_UN);
        _locked = false;
        ::close(_lockFd);
        _lockFd = -1;
        if (reopen == 7) {
            error = "the lock file " + _lockPath.string() + " keeps being replaced";
            return false;
        }
    }
    if (!_cleaned) {
        _cleaned = true;
        RemoveStaleTemporaries(_path);
    }
    return true;
}

bool FileSlot::TakeLock(std::string& error) {
    const auto start = SteadyClock::now();
    const auto wait = std::chrono::milliseconds(LOCK_WAIT_MS);
    auto deadline = start + wait;
    // Copies saving one after another are no stopped copy: while the document keeps changing, the wait
    // goes on, up to a few bounds in all.
    const auto cap = start + wait * PROGRESS_WAITS;
    auto nextReport = start + WAIT_REPORT;
    Identity seen = Current();
    // Short, even pauses: a copy that waits gets its turn among copies saving back to back.
    const auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) {
            _locked = true;
            return true;
        }
        if (errno == EINTR) continue;
        // A file system without locks: go on unlocked, as for a folder where no lock file can be made.
        if (errno != EWOULDBLOCK) return true;
        const auto now = SteadyClock::now();
        if (_lockWait == LockWait::Once) {
            error = "another copy of the game holds " + _lockPath.string();
            return false;
        }
        if (_lockWait == LockWait::UntilFree) {
            if (ExitWait::Interrupted()) {
                error = "the wait for " + _lockPath.string() + " was interrupted";
                return false;
            }
            if (now >= nextReport) {
                const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
                Log::Write("Waiting for another copy of the game to let go of " + _lockPath.string() +
                           " to save (" + std::to_string(waited) + " s)");
                nextReport += WAIT_REPORT;
            }
        } else if (now >= deadline) {
            Identity current = Current();
            if (now < cap && !(current == seen)) {
                seen = current;
                deadline = now + wait;
                continue;
            }
            error = "another copy of the game holds " + _lockPath.string() + " for more than " +
                    std::to_string(LOCK_WAIT_MS / 1000) + " s";
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
}

void FileSlot::Unlock() {
    if (_locked) ::flock(_lockFd, LOCK_UN);
    _locked = false;
}

FileSlot::Identity FileSlot::Current() const {
    Identity id;
    struct stat st {};
    if (::lstat(_path.c_str(), &st) != 0) {
        // Something there that cannot be looked at counts as a change, so that a read reports it.
        if (errno != ENOENT && errno != ENOTDIR) id.exists = true, id.size = -1;
        return id;
    }
    return Identity::Of(st);
}

FileSlot::Identity FileSlot::Identity::Of(const struct stat& st) {
    Identity id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

bool FileSlot::MayHaveChanged() {
    return !_seenOnce || !(Current() == _seen);
}

DocumentSlot::Reading FileSlot::Read() {
    Reading r;
    _seenOnce = true;
    _seen = Identity{};
    int fd = ::open(_path.c_str(), O_RDONLY | SAFE_OPEN);
    if (fd < 0) {
        // No file, or no usable folder: nothing saved yet, and any save will report the folder.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.kind = Reading::Kind::Unreadable;
        const int err = errno;
        // A link, or a socket that refuses to be opened.
        const std::string kind = err == ELOOP || err == ENXIO ? KindAt(_path) : std::string();
        r.error = !kind.empty() ? "it is " + kind + ", not a regular file"
                                : std::string("cannot open it: ") + std::strerror(err);
        _seen = Current();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.kind = Reading::Kind::Unreadable;
        r.error = std::string("it is ") + KindOfFile(st.st_mode) + ", not a regular file";
        _seen = Current();
        return r;
    }
    _seen = Identity::Of(st);

    std::string text;
    char buf[16384];
    bool tooBig = static_cast<std::uintmax_t>(st.st_size) > MAX_BYTES;
    int readError = 0;
    while (!tooBig) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        tooBig = text.size() > MAX_BYTES;
    }
    ::close(fd);
    if (tooBig) {
        r.kind = Reading::Kind::Unreadable;
        r.error = TooLargeToRead();
    } else if (readError != 0) {
        r.kind = Reading::Kind::Unreadable;
        r.error = std::string("cannot read it: ") + std::strerror(readError);
    } else {
        r.kind = Reading::Kind::Text;
        r.text = std::move(text);
    }
    return r;
}

bool FileSlot::Write(const std::string& text, std::string& error) {
    if (_readOnly) {
        error = _path.string() + " is only being read";
        return false;
    }
    if (text.size() > MAX_WRITE_BYTES) {
        error = _path.string() + TooLargeToWrite();
        return false;
    }
    if (!WriteFileAtomically(_path, text, &error)) return false;
    _seenOnce = true;
    _seen = Current();
    return true;
}

std::filesystem::path FileSlot::AsidePath() const {
    const std::string base = _path.filename().string() + ".corrupt-" + AsideStamp();
    std::filesystem::path aside = _path.parent_path() / base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = _path.parent_path() / (base + "-" + std::to_string(n));
    }
    return aside;
}

bool FileSlot::MoveAside(std::string& result) {
    if (_readOnly) {
        result = "left in place: only reading";
        return false;
    }
    std::filesystem::path aside = AsidePath();
    if (::rename(_path.c_str(), aside.c_str()) != 0) {
        result = std::strerror(errno);
        return false;
    }
    _seen = Identity{};
    result = aside.filename().string();
    return true;
}

std::optional<std::string> FileSlot::CopyAside(const std::string& text) {
    if (_readOnly) return std::nullopt;
    std::filesystem::path aside = AsidePath();
    if (!WriteFileAtomically(aside, text, nullptr)) return std::nullopt;
    return aside.filename().string();
}

}  // namespace platform
