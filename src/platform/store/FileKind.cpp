// Kinds of files, named for log lines.
#include "platform/store/FileKind.h"

#include <sys/stat.h>

namespace platform {

// Maps a file mode to a phrase for messages; a mode that passes none of the tests ends up as "a
// device".
const char* KindOfFile(mode_t mode) {
    return S_ISREG(mode)    ? "a regular file"
           : S_ISDIR(mode)  ? "a folder"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISLNK(mode)  ? "a symbolic link"
                            : "a device";
}

std::string KindAt(const std::filesystem::path& path) {
    struct stat st {};
    // Any lstat failure, not only a missing file, gives the empty string.
    if (::lstat(path.c_str(), &st) != 0) return {};
    return KindOfFile(st.st_mode);
}

}  // namespace platform
