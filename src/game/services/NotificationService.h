// Local reminder notifications on the game's one channel, through the platform's notification centre.
// Keeps no state: the channel and the pending reminders live in the centre.
#pragma once

#include <string>
#include <vector>

#include "game/services/NotificationStrategy.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"

namespace Kestrune::Notification {

class NotificationService {
  public:
    NotificationService() = delete;

    // Carries out a plan: ensures the channel, cancels when asked, then schedules one reminder per day
    // offset of the plan's schedule, each at the clock's current local time that many days later.
    static void CreateFromStrategy(const Models::NotificationStrategy& notificationStrategy);
    // Schedules one reminder on the game channel.
    static void CreateNotification(const std::string& title, const std::string& text,
                                   const platform::LocalDateTime& sendTime);
    // Cancels every notification of the application, pending or shown.
    static void CancelAll();
    // The game channel, built afresh from the product name.
    static platform::NotificationChannel GetAndroidChannel();
    // The day offsets of a schedule, in scheduling order; none for a value outside the enumeration.
    static std::vector<int> GetDayOffsets(Models::NotificationStrategyTypes type);

  private:
    // Registers the game channel unless a channel with its id is already registered.
    static void EnsureChannel(platform::NotificationCenter& center);
};

}  // namespace Kestrune::Notification
