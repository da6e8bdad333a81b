// The file-backed notification centre.
#include "platform/FileNotificationCenter.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"
#include "platform/SaveRefusal.h"

namespace platform {

namespace {

using nlohmann::json;

// Reads an optional field; absent leaves `out` alone, a value of another type fails.
template <class T>
bool Field(const json& obj, const char* name, T& out, bool required = false) {
    // With `required` set, an absent field fails as well.
    auto it = obj.find(name);
    if (it == obj.end()) return !required;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else {
        if (!it->is_number_integer()) return false;
        // Read as 64 bits before narrowing, so that 3000000000 for a 32-bit field fails instead of
        // being cut to another number.
        auto v = it->template get<int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    }
    out = it->template get<T>();
    return true;
}

bool ChannelFromJson(const json& j, NotificationChannel& c) {
    // Only the id is required; other absent fields keep the defaults of NotificationChannel. One
    // field of the wrong type fails the whole channel, possibly leaving `c` partly filled, so
    // callers must discard it on false.
    if (!j.is_object() || !Field(j, "id", c.id, true)) return false;
    bool ok = Field(j, "name", c.name) && Field(j, "description", c.description) &&
              Field(j, "importance", c.importance) && Field(j, "canBypassDnd", c.canBypassDnd) &&
              Field(j, "canShowBadge", c.canShowBadge) && Field(j, "enableLights", c.enableLights) &&
              Field(j, "enableVibration", c.enableVibration) &&
              Field(j, "lockScreenVisibility", c.lockScreenVisibility);
    if (!ok) return false;
    if (auto it = j.find("vibrationPattern"); it != j.end()) {
        if (!it->is_array()) return false;
        // A single step that is not an integer rejects the channel; an absent pattern leaves it
        // empty.
        for (const auto& step : *it) {
            if (!step.is_number_integer()) return false;
            c.vibrationPattern.push_back(step.get<int64_t>());
        }
    }
    return true;
}

json ChannelToJson(const NotificationChannel& c) {
    // These names must match those in ChannelFromJson. A renamed optional field would be read back
    // as absent and silently take its default.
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

bool PendingFromJson(const json& j, PendingNotification& p) {
    if (!j.is_object()) return false;
    Notification& n = p.notification;
    // The fire time is stored as text, so it is read here first and converted at the end.
    std::string at;
    bool ok = Field(j, "id", p.id, true) && Field(j, "channel", p.channelId, true) &&
              Field(j, "title", n.title) && Field(j, "text", n.text) && Field(j, "at", at, true) &&
              Field(j, "smallIcon", n.smallIcon) && Field(j, "largeIcon", n.largeIcon) &&
              Field(j, "group", n.group) && Field(j, "sortKey", n.sortKey) &&
              Field(j, "intentData", n.intentData) && Field(j, "number", n.number) &&
              Field(j, "autoCancel", n.autoCancel) && Field(j, "showTimestamp", n.showTimestamp);
    // A well-typed "at" that is not a real date, such as 2023-02-30T09:00:00, still fails the
    // item.
    return ok && LocalDateTime::FromIso(at, n.fireTime);
}

bool FiresBefore(const PendingNotification& a, const PendingNotification& b) {
    if (a.notification.fireTime != b.notification.fireTime)
        return a.notification.fireTime < b.notification.fireTime;
    // std::sort does not keep the order of equal elements, so the id settles ties: of two
    // reminders due at the same second, the one with the lower id comes first.
    return a.id < b.id;
}

// Ids far beyond any real run's count mean a damaged file; the bound also keeps the counter from overflowing.
constexpr int MAX_ID = 1'000'000'000;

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

}  // namespace

FileNotificationCenter::FileNotificationCenter(const std::filesystem::path& dataDir)
    : _file(dataDir / "notifications.json", "reminders") {
    std::optional<std::string> text = _file.Read();
    // With no text to read, the centre starts from the default state.
    if (!text) return;
    std::string error;
    std::vector<std::string> skipped;
    // Parse returns false only when the document as a whole is unusable, and the centre then
    // starts empty. Single malformed items are listed in `skipped` and the rest is kept.
    if (!Parse(*text, _state, error, skipped)) {
        _state = State{};
        _file.MoveAside(error);
        return;
    }
    if (!skipped.empty()) {
        // The next save drops what was left out, so the file as it was is kept beside it.
        std::optional<std::string> copy = _file.CopyAside(*text);
        Log::Write("Reminders file " + _file.Path().string() + ": left out " +
                   std::to_string(skipped.size()) + " malformed item(s), first " + skipped.front() +
                   (copy ? "; the file as it was is kept as " + *copy : "; no copy could be kept"));
    }
}

bool FileNotificationCenter::Parse(const std::string& text, State& state, std::string& error,
                                   std::vector<std::string>& skipped) {
    json doc;
    if (!JsonDataFile::ParseVersioned(text, FORMAT_VERSION, doc, error)) return false;
    auto channels = doc.find("channels");
    auto pending = doc.find("pending");
    // The comma expression sets `error` and then returns false.
    if (channels == doc.end() || !channels->is_array()) return error = "no array \"channels\"", false;
    if (pending == doc.end() || !pending->is_array()) return error = "no array \"pending\"", false;
    // Built apart and moved into `state` at the end, so a failure part way leaves the caller's
    // state unchanged.
    State loaded;
    // An absent counter keeps its default and passes the same range test, 1 to MAX_ID. A bad
    // counter rejects the whole file, unlike a bad item.
    if (!Field(doc, "nextId", loaded.nextId) || loaded.nextId < 1 || loaded.nextId > MAX_ID) {
        return error = "bad \"nextId\"", false;
    }

    for (size_t i = 0; i < channels->size(); ++i) {
        // A fresh object for each entry, so fields of a rejected channel cannot leak into the next
        // one.
        NotificationChannel c;
        if (ChannelFromJson((*channels)[i], c)) {
            loaded.channels.push_back(std::move(c));
        } else {
            skipped.push_back("channel " + std::to_string(i));
        }
    }
    for (size_t i = 0; i < pending->size(); ++i) {
        PendingNotification p;
        // The id must stay below MAX_ID because the counter becomes at least id + 1, and MAX_ID is
        // the highest counter accepted on the next load. A saved counter of 3 with a pending id of
        // 7 becomes 8.
        if (PendingFromJson((*pending)[i], p) && p.id > 0 && p.id < MAX_ID) {
            // Ids stay increasing even when the saved counter lags behind.
            loaded.nextId = std::max(loaded.nextId, p.id + 1);
            loaded.pending.push_back(std::move(p));
        } else {
            skipped.push_back("notification " + std::to_string(i));
        }
    }
    state = std::move(loaded);
    return true;
}

nlohmann::json FileNotificationCenter::ToJson(const State& state) {
    // Both start as arrays, so an empty list is saved as [] and not as null, which Parse would
    // refuse.
    json channels = json::array(), pending = json::array();
    for (const auto& c : state.channels) channels.push_back(ChannelToJson(c));
    for (const auto& p : state.pending) pending.push_back(PendingToJson(p));
    return {{"version", FORMAT_VERSION},
            {"nextId", state.nextId},
            {"channels", std::move(channels)},
            {"pending", std::move(pending)}};
}

void FileNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(_state.channels.begin(), _state.channels.end(), same);
    // Registering a known id replaces that channel in place, so repeated registration adds no
    // duplicates.
    if (it != _state.channels.end()) {
        *it = channel;
    } else {
        _state.channels.push_back(channel);
    }
    Save();
}

int FileNotificationCenter::Schedule(const Notification& n, const std::string& channelId) {
    auto same = [&](const NotificationChannel& c) { return c.id == channelId; };
    // An unknown channel is only logged; the notification is still queued and saved.
    if (std::none_of(_state.channels.begin(), _state.channels.end(), same)) {
        Log::Write("Notification \"" + n.title + "\" scheduled on unregistered channel \"" + channelId +
                   "\"");
    }
    // The advanced counter is saved together with the entry, so a reloaded file continues with
    // higher ids.
    int id = _state.nextId++;
    _state.pending.push_back({id, channelId, n});
    Save();
    return id;
}

void FileNotificationCenter::CancelAll() {
    // The channels and the id counter stay, so ids of cancelled notifications are not given out
    // again.
    _state.pending.clear();
    Save();
}

std::vector<PendingNotification> FileNotificationCenter::Pending() const {
    // Sorts a copy; the stored list keeps the order in which notifications were scheduled.
    std::vector<PendingNotification> sorted = _state.pending;
    std::sort(sorted.begin(), sorted.end(), FiresBefore);
    return sorted;
}

std::string FileNotificationCenter::FormatPending(const std::vector<PendingNotification>& pending) {
    if (pending.empty()) return "No pending reminders.\n";
    // Sorts its own copy, so the caller may pass the list in any order.
    std::vector<PendingNotification> sorted = pending;
    std::sort(sorted.begin(), sorted.end(), FiresBefore);
    std::string out;
    for (const auto& p : sorted) {
        out += p.notification.fireTime.ToIso() + "  " + p.notification.title + " \u2014 " +
               p.notification.text + "\n";
    }
    return out;
}

void FileNotificationCenter::Save() {
    try {
        // The whole state is written each time, so a change that failed to save stays in memory
        // and goes out with the next successful save. Callers are not told: Schedule still returns
        // its id.
        _file.Save(ToJson(_state));
    } catch (const std::exception& e) {
        SaveRefusal::Report(_file.Path(), e.what());
    }
}

}  // namespace platform
