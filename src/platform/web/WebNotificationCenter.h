// Notifications in the browser: channels and pending reminders kept in one localStorage entry in the
// desktop's notifications.json form, shared with the game's other tabs (a page cannot fire them while
// closed, but they survive visits the way a device's scheduled notifications do, and leave the pending
// list once due).
#pragma once

#include <string>

#include "platform/store/SlotNotificationCenter.h"

namespace platform {

class WebNotificationCenter final : public SlotNotificationCenter {
  public:
    explicit WebNotificationCenter(std::string storageKey = "DoodleDerby.notifications");
};

}  // namespace platform
