// The preference store kept in memory, for tests and simulations; stores made from one shared document
// behave as two copies of the game on one data folder.
#pragma once

#include <memory>

#include "platform/store/MemorySlot.h"
#include "platform/store/SlotPreferenceStore.h"

namespace platform {

class MemoryPreferenceStore final : public SlotPreferenceStore {
  public:
    explicit MemoryPreferenceStore(
        std::shared_ptr<MemorySlot::Shared> document = std::make_shared<MemorySlot::Shared>())
        : SlotPreferenceStore(std::make_unique<MemorySlot>(std::move(document), "memory prefs")) {}
};

}  // namespace platform
