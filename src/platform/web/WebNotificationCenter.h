// Notifications in the browser: channels and pending reminders kept in localStorage (a page cannot
// fire them while closed, but they survive visits the way a device's scheduled notifications do).
#pragma once

#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

namespace platform {

class WebNotificationCenter final : public NotificationCenter {
public:
    explicit WebNotificationCenter(std::string storageKey = "DoodleDerby.notifications");

    std::vector<NotificationChannel> Channels() const override { return _channels; }
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n, const std::string& channelId) override;
    void CancelAll() override;
    std::vector<PendingNotification> Pending() const override;

private:
    void Save();

    std::string _storageKey;
    std::vector<NotificationChannel> _channels;
    std::vector<PendingNotification> _pending;
    int _nextId = 0;
    bool _reportedSaveFailure = false;
};

}  // namespace platform
