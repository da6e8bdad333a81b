// The preference store of the desktop and headless builds: prefs.json in the data folder, locked with
// prefs.json.lock while a save merges. Every save replaces the file atomically.
#pragma once

#include <filesystem>

#include "platform/store/FileSlot.h"
#include "platform/store/SlotPreferenceStore.h"

namespace platform {

class FilePreferenceStore final : public SlotPreferenceStore {
  public:
    // Loads `dataDir`/prefs.json, creating the folder when missing.
    explicit FilePreferenceStore(const std::filesystem::path& dataDir);

    const std::filesystem::path& FilePath() const { return static_cast<const FileSlot&>(Slot()).Path(); }
};

}  // namespace platform
