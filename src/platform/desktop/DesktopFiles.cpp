// The XDG data folder for saves.
#include "platform/desktop/DesktopFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path DesktopDataDir(std::string* error) {
    std::filesystem::path base;
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else
        base = HomeDir() / ".local" / "share";
    std::filesystem::path dir = base / "DoodleDerby";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec && error) *error = "cannot create the data folder " + dir.string() + ": " + ec.message();
    return dir;
}

}  // namespace platform
