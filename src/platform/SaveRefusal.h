// The one notice a run gives when its data folder refuses saves (read-only, full, not a folder): the
// first refused save of any file there logs one line; later refusals in that folder stay quiet.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class SaveRefusal {
  public:
    // Reports that saving `file` failed for `reason`, once per folder and run; true when it logged.
    static bool Report(const std::filesystem::path& file, const std::string& reason);
};

}  // namespace platform
