// The file-backed notification centre.
#include "platform/store/FileNotificationCenter.h"

namespace platform {

// Gives the base class ownership of a FileSlot, which is what makes the cast in FilePath valid.
FileNotificationCenter::FileNotificationCenter(const std::filesystem::path& dataDir, Clock* clock,
                                               FileSlot::Access access)
    : SlotNotificationCenter(std::make_unique<FileSlot>(dataDir / "notifications.json", access), clock) {}

}  // namespace platform
