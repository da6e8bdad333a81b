// Crash-safe file replacement through a temporary file, fsync and rename.
#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// Writes new contents to a temporary file beside the target and renames it over the target, so
// that the name leads to whole contents at every moment. The order matters: the data is flushed
// before the rename and the folder after it. This mark, followed by six characters from mkostemp,
// names the temporaries, and the cleanup finds leftovers by the same form, so both must change
// together.
const char TEMP_MARK[] = ".tmp-";

bool Fail(std::string* error, const std::filesystem::path& path, const char* step, int err) {
    if (error) *error = "cannot " + std::string(step) + " " + path.string() + ": " + std::strerror(err);
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // A write may take only part of the data; the loop drops what was taken and goes on with
        // the rest. A signal that interrupts it before any byte is written just leads to another
        // try.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = ::fsync(fd);
    // Kept at once, because close may overwrite errno.
    int err = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename itself has still happened.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) {
        errno = err;
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent. The temporary must share the target's folder, as rename
    // cannot cross file systems.
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / path.filename()).string() + TEMP_MARK + "XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    // mkostemp fills in the X's in place, so it needs a writable, null-terminated buffer.
    temp.push_back('\0');

    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, path, "create a temporary file for", errno);
    const std::filesystem::path tempPath(temp.data());

    auto abandon = [&](const char* step) {
        // Saved before close and unlink can change it, so that the message gives the reason of the
        // failed step.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tempPath.c_str());
        return Fail(error, path, step, err);
    };
    // mkostemp creates the file private to the owner; saves get the usual permissions instead.
    ::fchmod(fd, 0644);
    if (!WriteAll(fd, contents)) return abandon("write");
    if (::fsync(fd) != 0) return abandon("flush");
    int rc = ::close(fd);
    // Marks the descriptor as gone, so that `abandon` does not close it a second time.
    fd = -1;
    if (rc != 0) return abandon("close");
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon("replace");
    if (!SyncFolder(folder)) return Fail(error, path, "flush the folder of", errno);
    return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = path.filename().string() + TEMP_MARK;
    std::error_code ec;
    // A folder that is missing or cannot be read sets `ec`, and the loop ends without a report.
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only names of the exact mkostemp form, so that nothing else in the folder is touched.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            // A separate code, so that one file that cannot be removed does not stop the scan.
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace platform
