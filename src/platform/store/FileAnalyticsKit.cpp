// The file-backed analytics kit.
#include "platform/store/FileAnalyticsKit.h"

#include <fcntl.h>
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
    int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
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
        ::close(fd);
        AppendToACopy(line, reason);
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
        }
        ::close(fd);
    }
    if (!reason.empty())
        SaveRefusal::Report(SaveRefusal::FolderOf(_path), reason, SaveRefusal::What::Analytics);
}

bool FileAnalyticsKit::AppendToACopy(const std::string& line, std::string& error) {
    std::string text;
    int fd = ::open(_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return error = "cannot read " + _path.string() + ": " + std::strerror(errno), false;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!WriteFileAtomically(_path, text + line, &error)) return false;
    Log::Write(_path.string() + " was linked from another place too: the events go on in a file of its own");
    return true;
}

}  // namespace platform
