// What stands at a data file's path when it is not a regular file, in the words of log lines.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// "a folder", "a FIFO", "a socket", "a symbolic link", "a device" for a file of `mode`.
const char* KindOfFile(mode_t mode);
// The kind of what is at `path` itself (a link not followed), or nothing when there is nothing there.
std::string KindAt(const std::filesystem::path& path);

}  // namespace platform
