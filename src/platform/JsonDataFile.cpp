// Reading, quarantining and saving one JSON file of the data folder.
#include "platform/JsonDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SaveRefusal.h"

namespace platform {

namespace {

// Log lines stay printable ASCII even when the reason quotes bytes of a damaged file.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    return out;
}

// Gives fifteen characters with no colon or space, fit for a file name. It is only exact to the
// second, so AsidePath must still tell apart two files set aside within the same second.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

}  // namespace

JsonDataFile::JsonDataFile(std::filesystem::path path, std::string what)
    : _path(std::move(path)), _what(std::move(what)) {}

std::optional<std::string> JsonDataFile::Read() {
    std::error_code ec;
    // A bare file name has no parent to create. A failure is ignored here because the open below,
    // or a later save, meets the same folder.
    if (!_path.parent_path().empty()) std::filesystem::create_directories(_path.parent_path(), ec);
    RemoveStaleTemporaries(_path);

    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no usable folder: nothing saved yet, and any save will report the folder.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        // The file exists but cannot be opened, so it gives up its name before a later save could
        // replace it.
        MoveAside(std::string("cannot open it: ") + std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so the type has to be checked on the descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        MoveAside("it is not a regular file");
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    // The size check spares reading a huge file; the loop checks again because the file can grow
    // meanwhile. Exactly 1048576 bytes still passes.
    bool tooBig = static_cast<std::uintmax_t>(st.st_size) > MAX_BYTES;
    int readError = 0;
    while (!tooBig) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Kept now because close may overwrite errno before the reason is built.
        if (n < 0) readError = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        tooBig = text.size() > MAX_BYTES;
    }
    ::close(fd);
    if (tooBig) {
        MoveAside("it is larger than 1 MiB");
        return std::nullopt;
    }
    if (readError != 0) {
        MoveAside(std::string("cannot read it: ") + std::strerror(readError));
        return std::nullopt;
    }
    // An empty file gives an empty string, not nullopt; it is Parse that rejects it.
    return text;
}

std::filesystem::path JsonDataFile::AsidePath() const {
    const std::string base = _path.filename().string() + ".corrupt-" + LocalStamp();
    std::filesystem::path aside = _path.parent_path() / base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. Names
    // run "base", "base-2", "base-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = _path.parent_path() / (base + "-" + std::to_string(n));
    }
    return aside;
}

// Unlike MoveAside, this leaves the original in place.
std::optional<std::string> JsonDataFile::CopyAside(const std::string& text) {
    std::filesystem::path aside = AsidePath();
    if (!WriteFileAtomically(aside, text, nullptr)) return std::nullopt;
    return aside.filename().string();
}

void JsonDataFile::MoveAside(const std::string& reason) {
    std::filesystem::path aside = AsidePath();
    std::string head = "Damaged " + _what + " file " + _path.string() + " (" + Printable(reason) + ")";
    // Both names share one folder, so the rename moves the entry without copying its contents.
    if (::rename(_path.c_str(), aside.c_str()) == 0) {
        Log::Write(head + ": kept as " + aside.filename().string() + ", starting from defaults");
    } else {
        Log::Write(head + ", and it could not be moved aside (" + std::strerror(errno) +
                   "): starting from defaults");
    }
}

bool JsonDataFile::Save(const nlohmann::json& doc) {
    std::string error;
    // Invalid UTF-8 in a string is replaced instead of making dump throw.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    bool ok;
    // The final newline counts too. Read has the same limit, so a saved document is never set
    // aside for its size.
    if (text.size() > MAX_BYTES) {
        ok = false;
        error = _path.string() + " would be larger than 1 MiB";
    } else {
        ok = WriteFileAtomically(_path, text, &error);
    }
    if (!ok) SaveRefusal::Report(_path, error);
    return ok;
}

bool JsonDataFile::Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return false;
    }
    try {
        // parse throws before the assignment, so `out` keeps its old value on failure.
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        size_t close = what.find("] ");
        error = close == std::string::npos ? what : what.substr(close + 2);
        return false;
    }
}

// The checks stop at the first failure. When only the object or version check fails, `doc` already
// holds the parsed document.
bool JsonDataFile::ParseVersioned(const std::string& text, int formatVersion, nlohmann::json& doc,
                                  std::string& error) {
    if (!Parse(text, doc, error)) return false;
    if (!doc.is_object()) return error = "the top level is not an object", false;
    auto version = doc.find("version");
    // A version written as 1.0 or "1" is refused, being a float or a string.
    if (version == doc.end() || !version->is_number_integer()) return error = "no integer \"version\"", false;
    if (*version != formatVersion) return error = "unknown version " + version->dump(), false;
    return true;
}

}  // namespace platform
