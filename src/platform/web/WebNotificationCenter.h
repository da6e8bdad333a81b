// Notifications in the browser: channels and pending reminders kept in localStorage in the desktop's
// notifications.json form (a page cannot fire them while closed, but they survive visits the way a
// device's scheduled notifications do).
#pragma once

#include <string>
#include <vector>

#include "platform/FileNotificationCenter.h"
#include "platform/NotificationCenter.h"

namespace platform {

class WebNotificationCenter final : public NotificationCenter {
  public:
    explicit WebNotificationCenter(std::string storageKey = "DoodleDerby.notifications");

    std::vector<NotificationChannel> Channels() const override { return _state.channels; }
    // Registering an id again replaces that channel's settings.
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n, const std::string& channelId) override;
    void CancelAll() override;
    // Sorted by fire time, then by id.
    std::vector<PendingNotification> Pending() const override;

  private:
    void Save();

    std::string _storageKey;
    FileNotificationCenter::State _state;
    bool _reportedSaveFailure = false;
};

}  // namespace platform
