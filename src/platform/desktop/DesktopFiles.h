// Where the desktop game keeps its saves.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// $XDG_DATA_HOME/DoodleDerby when that is set to an absolute path, else ~/.local/share/DoodleDerby.
// The folder is created; when that fails the path is still returned and `error` (if given) says why.
std::filesystem::path DesktopDataDir(std::string* error = nullptr);

}  // namespace platform
