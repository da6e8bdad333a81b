// The localStorage-backed notification centre.
#include "platform/web/WebNotificationCenter.h"

#include "platform/web/WebStorageSlot.h"

namespace platform {

// Hands the base class a slot over the given localStorage key; the constructor adds nothing else.
WebNotificationCenter::WebNotificationCenter(std::string storageKey)
    : SlotNotificationCenter(std::make_unique<WebStorageSlot>(std::move(storageKey))) {}

}  // namespace platform
