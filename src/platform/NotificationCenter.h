// Scheduled local notifications: channels by id, scheduling at a local date and time, cancel-all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace platform {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    int lockScreenVisibility = 0;
};

struct Notification {
    std::string title, text;
    LocalDateTime fireTime;
    // Everything else a notification can carry stays empty or zero in this game.
    std::string smallIcon, largeIcon, group, sortKey, intentData;
    int number = 0;
    bool autoCancel = false;
    bool showTimestamp = false;
};

struct PendingNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
};

class NotificationCenter {
  public:
    virtual ~NotificationCenter() = default;
    virtual std::vector<NotificationChannel> Channels() const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules `n` on the channel with id `channelId`; returns the notification's identifier.
    virtual int Schedule(const Notification& n, const std::string& channelId) = 0;
    // Cancels every notification of the application, scheduled or shown.
    virtual void CancelAll() = 0;
    // The pending notifications in time order.
    virtual std::vector<PendingNotification> Pending() const = 0;
    // Between these two calls changes are kept together and saved as one at EndBatch, so that another
    // copy of the game sees all of them or none (a cancel and the schedules that replace it).
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // Tries again, now and then, to save what a refused save kept in memory; cheap when nothing waits.
    virtual void RetrySaves() {}
    // The last save of the run: writes whatever still waits, waiting for other copies of the game as
    // long as it takes. False, after an error line, when a change could not be saved.
    virtual bool FinishSaves() { return true; }
};

// One batch of changes for a scope.
class NotificationBatch {
  public:
    explicit NotificationBatch(NotificationCenter& center) : _center(center) { _center.BeginBatch(); }
    ~NotificationBatch() { _center.EndBatch(); }
    NotificationBatch(const NotificationBatch&) = delete;
    NotificationBatch& operator=(const NotificationBatch&) = delete;

  private:
    NotificationCenter& _center;
};

}  // namespace platform
