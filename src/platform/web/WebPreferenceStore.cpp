// The localStorage-backed preference store.
#include "platform/web/WebPreferenceStore.h"

#include "platform/web/WebStorageSlot.h"

namespace platform {

WebPreferenceStore::WebPreferenceStore(std::string storageKey)
    : SlotPreferenceStore(std::make_unique<WebStorageSlot>(std::move(storageKey))) {}

}  // namespace platform
