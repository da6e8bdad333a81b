// localStorage-backed notification center.
#include "platform/web/WebNotificationCenter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {

using nlohmann::json;

json ChannelToJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", c.importance},
            {"canBypassDnd", c.canBypassDnd},
            {"canShowBadge", c.canShowBadge},
            {"enableLights", c.enableLights},
            {"enableVibration", c.enableVibration},
            {"vibrationPattern", c.vibrationPattern},
            {"lockScreenVisibility", c.lockScreenVisibility}};
}

NotificationChannel ChannelFromJson(const json& j) {
    NotificationChannel c;
    c.id = j.value("id", "");
    c.name = j.value("name", "");
    c.description = j.value("description", "");
    c.importance = j.value("importance", 3);
    c.canBypassDnd = j.value("canBypassDnd", false);
    c.canShowBadge = j.value("canShowBadge", false);
    c.enableLights = j.value("enableLights", false);
    c.enableVibration = j.value("enableVibration", false);
    c.vibrationPattern = j.value("vibrationPattern", std::vector<int64_t>{});
    c.lockScreenVisibility = j.value("lockScreenVisibility", 0);
    return c;
}

json PendingToJson(const PendingNotification& p) {
    const Notification& n = p.notification;
    return {{"id", p.id},
            {"channel", p.channelId},
            {"title", n.title},
            {"text", n.text},
            {"at", n.fireTime.ToIso()},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"group", n.group},
            {"sortKey", n.sortKey},
            {"intentData", n.intentData},
            {"number", n.number},
            {"autoCancel", n.autoCancel},
            {"showTimestamp", n.showTimestamp}};
}

bool PendingFromJson(const json& j, PendingNotification& p) {
    Notification& n = p.notification;
    if (!LocalDateTime::FromIso(j.value("at", ""), n.fireTime)) return false;
    p.id = j.value("id", 0);
    p.channelId = j.value("channel", "");
    n.title = j.value("title", "");
    n.text = j.value("text", "");
    n.smallIcon = j.value("smallIcon", "");
    n.largeIcon = j.value("largeIcon", "");
    n.group = j.value("group", "");
    n.sortKey = j.value("sortKey", "");
    n.intentData = j.value("intentData", "");
    n.number = j.value("number", 0);
    n.autoCancel = j.value("autoCancel", false);
    n.showTimestamp = j.value("showTimestamp", false);
    return true;
}

}  // namespace

WebNotificationCenter::WebNotificationCenter(std::string storageKey) : _storageKey(std::move(storageKey)) {
    auto text = web::StorageGet(_storageKey);
    if (!text) return;
    const std::string where = "localStorage \"" + _storageKey + "\": ";
    auto doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Write(where + "not a JSON object; starting with no notifications");
        return;
    }
    // A wrongly typed field throws from value(): the store then starts empty rather than half-read.
    try {
        for (auto& c : doc.value("channels", json::array())) _channels.push_back(ChannelFromJson(c));
        for (auto& j : doc.value("pending", json::array())) {
            PendingNotification p;
            if (PendingFromJson(j, p))
                _pending.push_back(p);
            else
                Log::Write(where + "a pending notification has no valid \"at\" date; left out");
        }
        _nextId = doc.value("nextId", 0);
        for (auto& p : _pending) _nextId = std::max(_nextId, p.id);
    } catch (const json::exception& e) {
        Log::Write(where + "unreadable (" + e.what() + "); starting with no notifications");
        _channels.clear();
        _pending.clear();
        _nextId = 0;
    }
}

void WebNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    if (auto it = std::find_if(_channels.begin(), _channels.end(), same); it != _channels.end())
        *it = channel;
    else
        _channels.push_back(channel);
    Save();
}

int WebNotificationCenter::Schedule(const Notification& n, const std::string& channelId) {
    _pending.push_back({++_nextId, channelId, n});
    Save();
    return _nextId;
}

void WebNotificationCenter::CancelAll() {
    _pending.clear();
    Save();
}

std::vector<PendingNotification> WebNotificationCenter::Pending() const {
    auto out = _pending;
    std::stable_sort(out.begin(), out.end(), [](const PendingNotification& a, const PendingNotification& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    return out;
}

void WebNotificationCenter::Save() {
    json doc = {{"nextId", _nextId}, {"channels", json::array()}, {"pending", json::array()}};
    for (auto& c : _channels) doc["channels"].push_back(ChannelToJson(c));
    for (auto& p : _pending) doc["pending"].push_back(PendingToJson(p));
    if (web::StorageSet(_storageKey, doc.dump(-1, ' ', false, json::error_handler_t::replace))) return;
    if (!_reportedSaveFailure) {
        _reportedSaveFailure = true;
        Log::Write("localStorage \"" + _storageKey + "\": the browser refused to save the notifications");
    }
}

}  // namespace platform
