// The notification centre of the desktop and headless builds: channels and pending reminders in
// notifications.json in the data folder, locked with notifications.json.lock while a save merges. Every
// save replaces the file atomically.
#pragma once

#include <filesystem>

#include "platform/store/FileSlot.h"
#include "platform/store/SlotNotificationCenter.h"

namespace platform {

class FileNotificationCenter final : public SlotNotificationCenter {
  public:
    // Loads `dataDir`/notifications.json, creating the folder when missing; `clock` as for the base. A
    // read-only centre (for listing) creates, locks, saves and moves nothing.
    explicit FileNotificationCenter(const std::filesystem::path& dataDir, Clock* clock = nullptr,
                                    FileSlot::Access access = FileSlot::Access::ReadWrite);

    const std::filesystem::path& FilePath() const { return static_cast<const FileSlot&>(Slot()).Path(); }
};

}  // namespace platform
