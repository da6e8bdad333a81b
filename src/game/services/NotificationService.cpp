// Reminder scheduling on the game channel.
#include "game/services/NotificationService.h"

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace Kestrune::Notification {
namespace {

// The centre, or null with one log line per call when the app set none.
platform::NotificationCenter* Center() {
    auto* center = platform::GetServices().notifications;
    if (!center) platform::Log::Write("notifications: no notification centre is set; nothing scheduled");
    return center;
}

}  // namespace

// The id is the product name in lower case plus "channel", with spaces kept: "My Game" gives "my
// gamechannel". A changed product name therefore gives a different id, and EnsureChannel registers
// a further channel.
platform::NotificationChannel NotificationService::GetAndroidChannel() {
    const std::string& product = engine::Engine::Get().productName;
    std::string lower = product;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    platform::NotificationChannel channel;
    channel.id = lower + "channel";
    channel.name = product + "Channel";
    channel.description = product + " notifications";
    channel.importance = 3;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.vibrationPattern.clear();
    channel.lockScreenVisibility = 0;
    return channel;
}

std::vector<int> NotificationService::GetDayOffsets(Models::NotificationStrategyTypes type) {
    using Models::NotificationStrategyTypes;
    switch (type) {
        case NotificationStrategyTypes::SHORT:
            return {1, 3, 7};
        case NotificationStrategyTypes::LONG:
            return {3, 7, 30};
        case NotificationStrategyTypes::MIXED:
            return {1, 3, 7, 14, 30};
    }
    // Reached only by a number cast to the enumeration. CreateFromStrategy then schedules nothing,
    // but has already cancelled the old reminders if the plan asked for it.
    return {};
}

void NotificationService::EnsureChannel(platform::NotificationCenter& center) {
    platform::NotificationChannel channel = GetAndroidChannel();
    auto channels = center.Channels();
    // Only the id is compared, so a channel already registered keeps its settings even if
    // GetAndroidChannel now builds different ones.
    bool known = std::any_of(channels.begin(), channels.end(),
                             [&](const platform::NotificationChannel& c) { return c.id == channel.id; });
    if (!known) center.RegisterChannel(channel);
}

void NotificationService::CreateFromStrategy(const Models::NotificationStrategy& plan) {
    auto* center = Center();
    if (!center) return;
    // The cancel and the new reminders are saved as one, so that two copies starting together leave
    // one set of reminders.
    platform::NotificationBatch batch(*center);
    EnsureChannel(*center);
    // Must come before the loop, since CancelAll would also remove the reminders just scheduled.
    if (plan.CancelExisting) CancelAll();
    for (int days : GetDayOffsets(plan.Type)) {
        auto* clock = platform::GetServices().clock;
        // The system clock stands in when the app set none. A SHORT plan made at 18:30 gives
        // reminders at 18:30 local time 1, 3 and 7 days later.
        platform::LocalDateTime now = clock ? clock->Now() : platform::SystemClock().Now();
        CreateNotification(plan.Title, plan.Text, now.AddDays(days));
    }
}

void NotificationService::CreateNotification(const std::string& title, const std::string& text,
                                             const platform::LocalDateTime& sendTime) {
    auto* center = Center();
    if (!center) return;
    // Repeated here because this method can be called without a plan; within CreateFromStrategy
    // the channel is already known and nothing is registered twice.
    EnsureChannel(*center);
    platform::Notification n;
    n.title = title;
    n.text = text;
    n.fireTime = sendTime;
    // The id is built again from the product name, so it matches the channel ensured above.
    center->Schedule(n, GetAndroidChannel().id);
    if (platform::Trace::Enabled())
        platform::Trace::Emit("notify", {{"title", title}, {"text", text}, {"at", sendTime.ToIso()}});
}

void NotificationService::CancelAll() {
    auto* center = Center();
    if (!center) return;
    // Even a lone cancel leaves the game channel registered.
    EnsureChannel(*center);
    center->CancelAll();
    if (platform::Trace::Enabled()) platform::Trace::Emit("notify", {{"cancel_all", true}});
}

}  // namespace Kestrune::Notification
