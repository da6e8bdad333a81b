// The notification centre kept in memory, for tests and simulations, counting the channel
// registrations and cancellations it was asked for; centres made from one shared document behave as two
// copies of the game on one data folder.
#pragma once

#include <memory>

#include "platform/store/MemorySlot.h"
#include "platform/store/SlotNotificationCenter.h"

namespace platform {

class MemoryNotificationCenter final : public SlotNotificationCenter {
  public:
    explicit MemoryNotificationCenter(
        std::shared_ptr<MemorySlot::Shared> document = std::make_shared<MemorySlot::Shared>(),
        Clock* clock = nullptr)
        : SlotNotificationCenter(std::make_unique<MemorySlot>(std::move(document), "memory notifications"),
                                 clock) {}

    void RegisterChannel(const NotificationChannel& channel) override {
        ++registrations;
        SlotNotificationCenter::RegisterChannel(channel);
    }
    void CancelAll() override {
        ++cancellations;
        SlotNotificationCenter::CancelAll();
    }

    int registrations = 0, cancellations = 0;
};

}  // namespace platform
