// Once-per-place notice of refused saves.
#include "platform/store/SaveRefusal.h"

#include <mutex>
#include <set>
#include <utility>

#include "platform/Log.h"

namespace platform {

// Logs the first refusal for each pair of place and kind of save; a later one stays quiet even
// when its reason differs.
bool SaveRefusal::Report(const std::string& place, const std::string& reason, What what) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, What>> reported;
    {
        std::lock_guard lock(mutex);
        // The insert tests and records in one step under the mutex, which is released before the
        // log is written.
        if (!reported.insert({place, what}).second) return false;
    }
    Log::Write("Cannot save in " + place + " (" + reason + "): " +
               (what == What::Analytics
                    ? "analytics events cannot be saved in this run"
                    : "progress cannot be saved now; changes are kept in memory and saved again later"));
    return true;
}

std::string SaveRefusal::FolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path().lexically_normal();
    // A bare "prefs.json" has no parent path, so its folder is given as ".".
    if (folder.empty()) folder = ".";
    return "the data folder " + folder.string();
}

}  // namespace platform
