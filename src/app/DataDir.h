// Where saves live by default: $XDG_DATA_HOME/DoodleDerby, else ~/.local/share/DoodleDerby.
#pragma once

#include <filesystem>

namespace app {

std::filesystem::path DefaultDataDir();

}  // namespace app
