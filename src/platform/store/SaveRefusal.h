// The one notice a run gives when a place refuses saves (a read-only, full or missing data folder, a
// browser's full or disabled localStorage): the first refused save there logs one line; later refusals
// in that place stay quiet.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class SaveRefusal {
  public:
    // Reports that a save in `place` ("the data folder /data") failed for `reason`, once per place and
    // run; true when it logged.
    static bool Report(const std::string& place, const std::string& reason);
    // The place of a file of the data folder: "the data folder <its folder>".
    static std::string FolderOf(const std::filesystem::path& file);
};

}  // namespace platform
