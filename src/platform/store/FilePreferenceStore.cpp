// The file-backed preference store.
#include "platform/store/FilePreferenceStore.h"

namespace platform {

FilePreferenceStore::FilePreferenceStore(const std::filesystem::path& dataDir)
    : SlotPreferenceStore(std::make_unique<FileSlot>(dataDir / "prefs.json")) {}

}  // namespace platform
