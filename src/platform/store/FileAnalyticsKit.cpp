// The file-backed analytics kit.
#include "platform/store/FileAnalyticsKit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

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
    const char* step = "open";
    int err = 0;
    // Never through a link (it could point outside the folder), never blocking on a FIFO.
    int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    std::string notRegular;
    if (fd < 0) {
        err = errno;
        if (err == ELOOP) notRegular = "it is a symbolic link";
        // A FIFO that no one reads refuses a non-blocking open for writing.
        if (err == ENXIO) notRegular = "it is a FIFO";
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular = S_ISFIFO(st.st_mode) ? "it is a FIFO" : "it is not a regular file";
        ::close(fd);
    } else {
        // One write per line, so that an interrupted run leaves whole lines (and at worst one cut last line).
        step = "append to";
        struct stat before {};
        bool sized = ::fstat(fd, &before) == 0;
        ssize_t n;
        do {
            n = ::write(fd, line.data(), line.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            err = errno;
        } else if (static_cast<size_t>(n) != line.size()) {
            err = ENOSPC;
            // A full disk took part of the line: cut it off, so that the log stays whole lines.
            if (sized && ::ftruncate(fd, before.st_size) != 0) err = errno;
        }
        ::close(fd);
    }
    if (!notRegular.empty()) {
        SaveRefusal::Report(SaveRefusal::FolderOf(_path),
                            "cannot append to " + _path.string() + ": " + notRegular + ", not a regular file",
                            SaveRefusal::What::Analytics);
    } else if (err != 0) {
        SaveRefusal::Report(SaveRefusal::FolderOf(_path),
                            "cannot " + std::string(step) + " " + _path.string() + ": " + std::strerror(err),
                            SaveRefusal::What::Analytics);
    }
}

}  // namespace platform
