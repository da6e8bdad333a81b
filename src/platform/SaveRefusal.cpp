// Once-per-folder notice of refused saves.
#include "platform/SaveRefusal.h"

#include <mutex>
#include <set>

#include "platform/Log.h"

namespace platform {

// Keeps the set of folders already reported for the whole run behind a mutex, so that only the
// first refusal in a folder logs.
bool SaveRefusal::Report(const std::filesystem::path& file, const std::string& reason) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::filesystem::path folder = file.parent_path().lexically_normal();
    // A bare file name has an empty parent, which stands for the current folder.
    if (folder.empty()) folder = ".";
    {
        std::lock_guard lock(mutex);
        if (!reported.insert(folder.string()).second) return false;
    }
    Log::Write("Cannot save in the data folder " + folder.string() + " (" + reason +
               "): progress cannot be saved in this run; changes are kept in memory");
    return true;
}

}  // namespace platform
