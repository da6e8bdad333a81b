// localStorage-backed notification center; parsing and the stored form are the file center's.
#include "platform/web/WebNotificationCenter.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform {

WebNotificationCenter::WebNotificationCenter(std::string storageKey) : _storageKey(std::move(storageKey)) {
    auto text = web::StorageGet(_storageKey);
    if (!text) return;
    std::string error;
    std::vector<std::string> skipped;
    const std::string where = "Notifications in localStorage \"" + _storageKey + "\": ";
    if (!FileNotificationCenter::Parse(*text, _state, error, skipped)) {
        _state = {};
        Log::Write(where + error + "; starting with none");
        return;
    }
    for (const auto& s : skipped) Log::Write(where + "left out " + s);
}

void WebNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    if (auto it = std::find_if(_state.channels.begin(), _state.channels.end(), same);
        it != _state.channels.end())
        *it = channel;
    else
        _state.channels.push_back(channel);
    Save();
}

int WebNotificationCenter::Schedule(const Notification& n, const std::string& channelId) {
    int id = _state.nextId++;
    _state.pending.push_back({id, channelId, n});
    Save();
    return id;
}

void WebNotificationCenter::CancelAll() {
    _state.pending.clear();
    Save();
}

std::vector<PendingNotification> WebNotificationCenter::Pending() const {
    auto out = _state.pending;
    std::sort(out.begin(), out.end(), [](const PendingNotification& a, const PendingNotification& b) {
        if (a.notification.fireTime != b.notification.fireTime)
            return a.notification.fireTime < b.notification.fireTime;
        return a.id < b.id;
    });
    return out;
}

void WebNotificationCenter::Save() {
    bool saved = false;
    try {
        saved = web::StorageSet(_storageKey, FileNotificationCenter::ToJson(_state).dump(
                                                 -1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
    }
    if (!saved && !_reportedSaveFailure) {
        _reportedSaveFailure = true;
        Log::Write("Notifications in localStorage \"" + _storageKey +
                   "\": the browser refused to save them; they are kept in memory for this visit");
    }
}

}  // namespace platform
