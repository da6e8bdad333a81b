// The file-backed analytics kit.
#include "platform/store/FileAnalyticsKit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/FileKind.h"
#include "platform/store/SaveRefusal.h"

namespace platform {

namespace {

std::string Line(const nlohmann::ordered_json& event) {
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The log keeps the last KEPT_EVENTS events, as the page's does: once it grows past TRIM_BYTES, the
// append that took it there cuts it back to them.
constexpr size_t KEPT_EVENTS = 500;
constexpr off_t TRIM_BYTES = 64 * 1024;

// Takes an flock without waiting on a copy that holds it for long (one stopped mid-trim, say).
bool Lock(int fd, int how) {
    for (int i = 0; i < 100; ++i) {
        if (::flock(fd, how | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        ::usleep(10000);
    }
    return false;
}

// Rewrites the log open as `fd` with its last KEPT_EVENTS lines. Appends hold a shared lock
// on the file and look again after taking it whether it is still the one in the folder, so that none
// lands in the file a trim replaces. A trim that cannot lock or write leaves the log as it was.
void Trim(int fd, const std::filesystem::path& path) {
    // Another copy appending or trimming now: the next append trims. Once locked, the file is what the
    // copies appended until then.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return;
    std::string text(size_t(st.st_size), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    if (got <= 0) return;
    text.resize(size_t(got));
    // The start of the last KEPT_EVENTS lines.
    size_t from = text.size();
    if (text.back() == '\n') --from;
    for (size_t lines = 1; from > 0; --from)
        if (text[from - 1] == '\n' && lines++ == KEPT_EVENTS) break;
    if (from == 0) return;
    RemoveStaleTemporaries(path);
    WriteFileAtomically(path, std::string_view(text).substr(from), nullptr);
}

}  // namespace

FileAnalyticsKit::FileAnalyticsKit(const std::filesystem::path& dataDir)
    : _path(dataDir / "analytics.jsonl") {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
}

void FileAnalyticsKit::GameStarted(const std::string& levelNumber) {
    Append(Line({{"op", "start"}, {"level", levelNumber}}));
}

void FileAnalyticsKit::GameFinished(bool levelComplete, int score, const std::string& levelNumber,
                                    const std::map<std::string, std::string>& properties) {
    nlohmann::ordered_json props = nlohmann::ordered_json::object();
    for (const auto& [key, value] : properties) props[key] = value;
    Append(Line({{"op", "finish"},
                 {"complete", levelComplete},
                 {"score", score},
                 {"level", levelNumber},
                 {"properties", std::move(props)}}));
}

void FileAnalyticsKit::Append(const std::string& line) {
    std::string reason;  // why the line could not be kept
    auto failed = [&](const char* step, int err) {
        reason = "cannot " + std::string(step) + " " + _path.string() + ": " + std::strerror(err);
    };
    auto notRegular = [&](const std::string& kind) {
        reason = "cannot append to " + _path.string() + ": it is " + kind + ", not a regular file";
    };
    // Never through a link (it could point outside the folder), never blocking on a FIFO.
    int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    // A trim that replaced the file while this copy opened it: append to the new one.
    for (int again = 0; fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode); ++again) {
        struct stat now {};
        if (!Lock(fd, LOCK_SH) || again == 3 ||
            (::lstat(_path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev))
            break;
        ::close(fd);
        fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        const int err = errno;
        // A link, or a FIFO or a socket that refuses a non-blocking open for writing.
        const std::string kind = err == ELOOP || err == ENXIO ? KindAt(_path) : std::string();
        if (!kind.empty()) {
            notRegular(kind);
        } else {
            failed("open", err);
        }
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular(KindOfFile(st.st_mode));
        ::close(fd);
    } else if (st.st_nlink > 1) {
        // A file linked from elsewhere too is not the folder's own: the log goes on in a copy of its own,
        // and the other name keeps what it had.
        AppendToACopy(fd, line, reason);
        ::close(fd);
    } else {
        // One write per line, so that an interrupted run leaves whole lines (and at worst one cut last line).
        struct stat before {};
        bool sized = ::fstat(fd, &before) == 0;
        ssize_t n;
        do {
            n = ::write(fd, line.data(), line.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            failed("append to", errno);
        } else if (static_cast<size_t>(n) != line.size()) {
            // A full disk took part of the line: cut it off, so that the log stays whole lines.
            failed("append to", sized && ::ftruncate(fd, before.st_size) != 0 ? errno : ENOSPC);
        } else if (sized && before.st_size + n > TRIM_BYTES) {
            Trim(fd, _path);
        }
        ::close(fd);
    }
    if (!reason.empty())
        SaveRefusal::Report(SaveRefusal::FolderOf(_path), reason, SaveRefusal::What::Analytics);
}

bool FileAnalyticsKit::AppendToACopy(int fd, const std::string& line, std::string& error) {
    // Replaced as a trim replaces it, so under the same lock.
    if (!Lock(fd, LOCK_EX)) return error = "cannot lock " + _path.string(), false;
    std::string text;
    char buf[16384];
    for (off_t at = 0;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        at += n;
    }
    if (!WriteFileAtomically(_path, text + line, &error)) return false;
    Log::Write(_path.string() + " was linked from another place too: the events go on in a file of its own");
    return true;
}

}  // namespace platform
