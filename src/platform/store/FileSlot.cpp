// A document slot over one file, with an flock beside it.
#include "platform/store/FileSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/store/AtomicFile.h"
#include "platform/store/SaveRefusal.h"

namespace platform {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Data and lock files are opened without following a link (a link could point outside the folder) and
// without blocking (a FIFO in their place would hang the open); what is there is checked with fstat.
constexpr int SAFE_OPEN = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// How long locks only try once after a wait ran out.
constexpr std::chrono::milliseconds NO_WAIT_AFTER_TIMEOUT{2000};
// The longest wait while other copies keep saving, in lock waits.
constexpr int PROGRESS_WAITS = 10;

using SteadyClock = std::chrono::steady_clock;
std::atomic<SteadyClock::rep> noWaitUntil{0};

std::string NotRegular(const std::filesystem::path& path, mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISLNK(mode)  ? "a symbolic link"
                                        : "a device";
    return path.string() + " is " + what + ", not a regular file";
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

bool FileSlot::Lock(std::string& error) {
    if (_readOnly) return true;
    if (_lockFd < 0) {
        _lockFd = ::open(_lockPath.c_str(), O_RDWR | O_CREAT | SAFE_OPEN, 0644);
        // A read-only folder may still hold the lock file of an earlier run; flock works on it as well.
        if (_lockFd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            _lockFd = ::open(_lockPath.c_str(), O_RDONLY | SAFE_OPEN);
        if (_lockFd < 0 && errno == ELOOP) {
            error = _lockPath.string() + " is a symbolic link, not a regular file";
            return false;
        }
        struct stat st {};
        if (_lockFd >= 0 && (::fstat(_lockFd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(_lockFd);
            _lockFd = -1;
            error = NotRegular(_lockPath, st.st_mode);
            return false;
        }
    }
    if (_lockFd >= 0) {
        const auto start = SteadyClock::now();
        const bool mayWait = start.time_since_epoch().count() >= noWaitUntil.load();
        const auto wait = std::chrono::milliseconds(LOCK_WAIT_MS);
        auto deadline = start + wait;
        // Copies saving one after another are no stopped copy: while the document keeps changing, the
        // wait goes on, up to a few bounds in all.
        const auto cap = start + wait * PROGRESS_WAITS;
        Identity seen = Current();
        // Short, even pauses: a copy that waits gets its turn among copies saving back to back.
        const auto pause = std::chrono::microseconds(500);
        for (;;) {
            if (::flock(_lockFd, LOCK_EX | LOCK_NB) == 0) {
                _locked = true;
                break;
            }
            if (errno == EINTR) continue;
            // A file system without locks: go on unlocked, as for a folder where no lock file can be made.
            if (errno != EWOULDBLOCK) break;
            const auto now = SteadyClock::now();
            if (!mayWait || now >= deadline) {
                Identity current = Current();
                if (mayWait && now < cap && !(current == seen)) {
                    seen = current;
                    deadline = now + wait;
                    continue;
                }
                noWaitUntil.store((now + NO_WAIT_AFTER_TIMEOUT).time_since_epoch().count());
                error = "another copy of the game holds " + _lockPath.string() + " for more than " +
                        std::to_string(LOCK_WAIT_MS / 1000) + " s";
                return false;
            }
            std::this_thread::sleep_for(pause);
        }
    }
    if (!_cleaned) {
        _cleaned = true;
        RemoveStaleTemporaries(_path);
    }
    return true;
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
        r.error = errno == ELOOP ? "it is a symbolic link, not a regular file"
                                 : std::string("cannot open it: ") + std::strerror(errno);
        _seen = Current();
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.kind = Reading::Kind::Unreadable;
        r.error = S_ISDIR(st.st_mode)    ? "it is a folder, not a regular file"
                  : S_ISFIFO(st.st_mode) ? "it is a FIFO, not a regular file"
                                         : "it is not a regular file";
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
        r.error = "it is larger than 1 MiB";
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
    if (text.size() > MAX_BYTES) {
        error = _path.string() + " would be larger than 1 MiB";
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
