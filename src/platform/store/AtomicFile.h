// Crash-safe file replacement: a reader sees either the old file or the new one, never a part of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `contents`: writes a uniquely named temporary file in the same folder, flushes it
// to the device, renames it over `path` and flushes the folder. On failure the target is untouched, the
// temporary file is removed, and `error` (when given) says which file failed and why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error);

// Removes temporary files that an interrupted WriteFileAtomically of `path` left behind.
void RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace platform
