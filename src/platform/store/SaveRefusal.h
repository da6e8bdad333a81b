// The one notice a run gives when a place refuses saves (a read-only, full or missing data folder, a
// browser's full or disabled localStorage): the first refused save there logs one line; later refusals
// in that place stay quiet. The line says what cannot be kept: the progress (preferences and
// reminders) or the analytics events, each told once.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class SaveRefusal {
  public:
    enum class What { Progress, Analytics };

    // Reports that a save in `place` ("the data folder /data") failed for `reason`, once per place, kind
    // of save and run; true when it logged.
    static bool Report(const std::string& place, const std::string& reason, What what = What::Progress);
    // The place of a file of the data folder: "the data folder <its folder>".
    static std::string FolderOf(const std::filesystem::path& file);
};

}  // namespace platform
