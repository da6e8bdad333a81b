// The default save folder, following the XDG base directory rules.
#include "app/DataDir.h"

#include <cstdlib>

namespace app {

std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "DoodleDerby";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "DoodleDerby";
}

}  // namespace app
