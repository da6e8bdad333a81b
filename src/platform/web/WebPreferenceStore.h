// Preferences in the browser: one localStorage entry in the desktop's prefs.json form
// ({"version": 1, "entries": {"KEY": {"int": 5}, ...}}), shared with the game's other tabs.
#pragma once

#include <string>

#include "platform/store/SlotPreferenceStore.h"

namespace platform {

class WebPreferenceStore final : public SlotPreferenceStore {
  public:
    // Loads what the key holds; unreadable data is logged and moved aside, never fatal.
    explicit WebPreferenceStore(std::string storageKey = "DoodleDerby.prefs");
};

}  // namespace platform
