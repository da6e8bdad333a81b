// The notification centre over a document slot.
#include "platform/store/SlotNotificationCenter.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"
#include "platform/Services.h"

namespace platform {

namespace {

using nlohmann::json;

// Reads an optional field; absent leaves `out` alone, a value of another type fails.
template <class T>
bool Field(const json& obj, const char* name, T& out, bool required = false) {
    auto it = obj.find(name);
    if (it == obj.end()) return !required;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else {
        if (!it->is_number_integer()) return false;
        auto v = it->template get<int64_t>();
        // The range check comes before the narrowing get below: an int id of 3000000000 fits
        // int64_t but is above 2147483647, so it is refused instead of turning into another
        // number.
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    }
    out = it->template get<T>();
    return true;
}

// Only "id" must be there; any other absent field leaves `c` as it was. On false `c` may be half
// filled, so the caller has to drop it.
bool ChannelFromJson(const json& j, NotificationChannel& c) {
    if (!j.is_object() || !Field(j, "id", c.id, true)) return false;
    bool ok = Field(j, "name", c.name) && Field(j, "description", c.description) &&
              Field(j, "importance", c.importance) && Field(j, "canBypassDnd", c.canBypassDnd) &&
              Field(j, "canShowBadge", c.canShowBadge) && Field(j, "enableLights", c.enableLights) &&
              Field(j, "enableVibration", c.enableVibration) &&
              Field(j, "lockScreenVisibility", c.lockScreenVisibility);
    if (!ok) return false;
    if (auto it = j.find("vibrationPattern"); it != j.end()) {
        if (!it->is_array()) return false;
        for (const auto& step : *it) {
            if (!step.is_number_integer()) return false;
            c.vibrationPattern.push_back(step.get<int64_t>());
        }
    }
    return true;
}

// These keys have to match ChannelFromJson. A name changed on one side only would quietly load as
// the default, and for "id" would leave the channel out.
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

bool PendingFromJson(const json& j, PendingNotification& p) {
    if (!j.is_object()) return false;
    Notification& n = p.notification;
    std::string at;
    bool ok = Field(j, "id", p.id, true) && Field(j, "channel", p.channelId, true) &&
              Field(j, "title", n.title) && Field(j, "text", n.text) && Field(j, "at", at, true) &&
              Field(j, "smallIcon", n.smallIcon) && Field(j, "largeIcon", n.largeIcon) &&
              Field(j, "group", n.group) && Field(j, "sortKey", n.sortKey) &&
              Field(j, "intentData", n.intentData) && Field(j, "number", n.number) &&
              Field(j, "autoCancel", n.autoCancel) && Field(j, "showTimestamp", n.showTimestamp);
    return ok && LocalDateTime::FromIso(at, n.fireTime);
}

bool FiresBefore(const PendingNotification& a, const PendingNotification& b) {
    if (a.notification.fireTime != b.notification.fireTime)
        return a.notification.fireTime < b.notification.fireTime;
    // std::sort does not keep the order of equal items, so reminders due at the same time go by id
    // and list the same way each time.
    return a.id < b.id;
}

// The counter stops here, far beyond any real run's count and short of overflowing; past it, a new reminder
// takes the lowest id no reminder holds.
constexpr int MAX_ID = 1'000'000'000;

// The id a new reminder gets when `wanted` is next: `wanted` below the bound, else the lowest free one.
int IdFor(int64_t wanted, const std::vector<PendingNotification>& a,
          const std::vector<PendingNotification>& b) {
    if (wanted >= 1 && wanted < MAX_ID) return int(wanted);
    std::set<int> taken;
    for (const auto& p : a) taken.insert(p.id);
    for (const auto& p : b) taken.insert(p.id);
    int id = 1;
    while (taken.count(id)) ++id;
    return id;
}

// The counter after `id` was handed out, held to the bound.
int After(int64_t counter, int id) {
    return int(std::clamp<int64_t>(std::max<int64_t>(counter, int64_t(id) + 1), 1, MAX_ID));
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

}  // namespace

// The callbacks capture `this` and reach into the other members, so the first read happens in the
// body, once all members exist. Open then fills _base through Parse, or through the clear callback
// when nothing is saved.
SlotNotificationCenter::SlotNotificationCenter(std::unique_ptr<DocumentSlot> slot, Clock* clock)
    : _clock(clock),
      _doc(
          std::move(slot), {"reminders", "Reminders", "item", "items"},
          [this](const std::string& text, std::string& error, std::vector<std::string>& skipped) {
              return Parse(text, _base, error, skipped);
          },
          [this] { _base = State{}; }, [this] { Save(); }) {
    _doc.Open();
}

bool SlotNotificationCenter::Parse(const std::string& text, State& state, std::string& error,
                                   std::vector<std::string>& skipped) {
    json doc;
    if (!SlotDocument::ParseVersioned(text, FORMAT_VERSION, doc, error)) return false;
    auto channels = doc.find("channels");
    auto pending = doc.find("pending");
    if (channels == doc.end() || !channels->is_array()) return error = "no array \"channels\"", false;
    if (pending == doc.end() || !pending->is_array()) return error = "no array \"pending\"", false;
    State loaded;
    if (!Field(doc, "nextId", loaded.nextId) || loaded.nextId < 1) return error = "bad \"nextId\"", false;
    loaded.nextId = std::min(loaded.nextId, MAX_ID);

    for (size_t i = 0; i < channels->size(); ++i) {
        NotificationChannel c;
        if (ChannelFromJson((*channels)[i], c)) {
            loaded.channels.push_back(std::move(c));
        } else {
            skipped.push_back("channel " + std::to_string(i));
        }
    }
    for (size_t i = 0; i < pending->size(); ++i) {
        PendingNotification p;
        if (PendingFromJson((*pending)[i], p) && p.id > 0) {
            // Ids stay increasing even when the saved counter lags behind.
            loaded.nextId = After(loaded.nextId, p.id);
            loaded.pending.push_back(std::move(p));
        } else {
            skipped.push_back("notification " + std::to_string(i));
        }
    }
    state = std::move(loaded);
    return true;
}

nlohmann::json SlotNotificationCenter::ToJson(const State& state) {
    json channels = json::array(), pending = json::array();
    for (const auto& c : state.channels) channels.push_back(ChannelToJson(c));
    for (const auto& p : state.pending) pending.push_back(PendingToJson(p));
    return {{"version", FORMAT_VERSION},
            {"nextId", state.nextId},
            {"channels", std::move(channels)},
            {"pending", std::move(pending)}};
}

SlotNotificationCenter::~SlotNotificationCenter() {
    _doc.Close();
    // A last save that could not wait any longer was reported already.
    if (_doc.LostAtFinish()) return;
    if (!HasChanges()) return;
    _batchDepth = 0;
    try {
        Save();
        _doc.ReportIfLost();
    } catch (...) {
        // Nothing may leave a destructor; the reminders were in memory only.
    }
}

void SlotNotificationCenter::RetrySaves() {
    if (_batchDepth == 0) _doc.RetryIfDue();
}

bool SlotNotificationCenter::FinishSaves() {
    _batchDepth = 0;
    // A batch left open still has its changes to save.
    if (!_doc.Unsaved() && HasChanges()) Save();
    return _doc.Finish();
}

bool SlotNotificationCenter::HasChanges() const {
    return !(_changes.channels.empty() && _changes.added.empty() && _changes.removed.empty() &&
             _pendingEdits.empty());
}

LocalDateTime SlotNotificationCenter::Now() const {
    if (_clock) return _clock->Now();
    if (Clock* clock = GetServices().clock) return clock->Now();
    return SystemClock().Now();
}

SlotNotificationCenter::State SlotNotificationCenter::Merged() const {
    State s = _base;
    for (const auto& channel : _changes.channels) {
        auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
        if (auto it = std::find_if(s.channels.begin(), s.channels.end(), same); it != s.channels.end()) {
            *it = channel;
        } else {
            s.channels.push_back(channel);
        }
    }
    if (!_changes.removed.empty()) {
        std::erase_if(s.pending,
                      [&](const PendingNotification& p) { return _changes.removed.count(p.id) != 0; });
    }
    for (PendingNotification p : _changes.added) {
        // Another copy took the id while this one could not save: the reminder gets the next free one.
        auto same = [&](const PendingNotification& q) { return q.id == p.id; };
        if (p.id < 1 || std::any_of(s.pending.begin(), s.pending.end(), same))
            p.id = IdFor(s.nextId, s.pending, {});
        s.nextId = After(s.nextId, p.id);
        s.pending.push_back(std::move(p));
    }
    return s;
}

std::vector<NotificationChannel> SlotNotificationCenter::Channels() const {
    _doc.Refresh();
    return Merged().channels;
}

void SlotNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(_changes.channels.begin(), _changes.channels.end(), same);
    if (it != _changes.channels.end()) {
        *it = channel;
    } else {
        _changes.channels.push_back(channel);
    }
    Save();
}

int SlotNotificationCenter::Schedule(const Notification& n, const std::string& channelId) {
    std::vector<NotificationChannel> channels = Channels();
    auto same = [&](const NotificationChannel& c) { return c.id == channelId; };
    if (std::none_of(channels.begin(), channels.end(), same)) {
        Log::Write("Notification \"" + n.title + "\" scheduled on unregistered channel \"" + channelId +
                   "\"");
    }
    _changes.added.push_back({0, channelId, n});
    const size_t index = _changes.added.size() - 1;
    // The id is the document's next one as the save reads it, so that two copies never share one.
    auto take = [this, index] {
        if (index >= _changes.added.size()) return;
        int64_t wanted = std::max({_base.nextId, _nextOwnId, 1});
        for (const auto& p : _base.pending) wanted = std::max<int64_t>(wanted, int64_t(p.id) + 1);
        for (size_t i = 0; i < index; ++i)
            wanted = std::max<int64_t>(wanted, int64_t(_changes.added[i].id) + 1);
        const std::vector<PendingNotification> before(_changes.added.begin(), _changes.added.begin() + index);
        const int id = IdFor(wanted, _base.pending, before);
        _changes.added[index].id = id;
        _nextOwnId = After(_nextOwnId, id);
        _lastId = id;
    };
    Save(take);
    // An id taken by this save stays; a save that failed before reading (or one still to come at the end
    // of a batch) keeps the one this copy knows.
    if (index < _changes.added.size() && _changes.added[index].id == 0) take();
    return _lastId;
}

void SlotNotificationCenter::CancelAll() {
    // What this copy scheduled and did not save yet goes at once; what the document holds when the save
    // reads it, under the lock.
    _changes.added.clear();
    Save([this] {
        // Runs after the document is read again, so it also catches reminders another copy added.
        // Inside a batch it waits, and until then Pending still lists what the document holds.
        for (const auto& p : _base.pending) _changes.removed.insert(p.id);
    });
}

void SlotNotificationCenter::BeginBatch() {
    ++_batchDepth;
}

void SlotNotificationCenter::EndBatch() {
    // Only the outermost end saves: depth 2 drops to 1 and returns, 1 drops to 0 and goes on. An
    // end without a begin is ignored, so the depth cannot go below 0.
    if (_batchDepth == 0 || --_batchDepth > 0) return;
    Save();
}

std::vector<PendingNotification> SlotNotificationCenter::Pending() const {
    _doc.Refresh();
    std::vector<PendingNotification> pending = Merged().pending;
    const LocalDateTime now = Now();
    std::erase_if(pending, [&](const PendingNotification& p) { return p.notification.fireTime <= now; });
    std::sort(pending.begin(), pending.end(), FiresBefore);
    return pending;
}

std::string SlotNotificationCenter::FormatPending(const std::vector<PendingNotification>& pending) {
    if (pending.empty()) return "No pending reminders.\n";
    // Sorts a copy, so the caller's list may come in any order.
    std::vector<PendingNotification> sorted = pending;
    std::sort(sorted.begin(), sorted.end(), FiresBefore);
    std::string out;
    for (const auto& p : sorted) {
        out += p.notification.fireTime.ToIso() + "  " + p.notification.title + " \u2014 " +
               p.notification.text + "\n";
    }
    return out;
}

void SlotNotificationCenter::Save(const std::function<void()>& edit) {
    // Edits wait for a save that reads the document: the end of a batch, or the next save after one
    // refused before it read (another copy held the lock too long).
    if (edit) _pendingEdits.push_back(edit);
    if (_batchDepth > 0) return;
    State merged;
    // Commit calls this after picking up the current document, with the lock held. The edits run
    // first, in the order they were queued, because Merged needs the ids and removals they put in
    // _changes.
    const SlotDocument::Outcome outcome = _doc.Commit([&] {
        std::vector<std::function<void()>> edits = std::move(_pendingEdits);
        // A moved-from vector is only promised to be valid, not empty; clearing keeps an edit from
        // running twice.
        _pendingEdits.clear();
        for (const auto& e : edits) e();
        merged = Merged();
        // Reminders whose time has come were delivered; the document keeps only those still to come.
        const LocalDateTime now = Now();
        std::erase_if(merged.pending,
                      [&](const PendingNotification& p) { return p.notification.fireTime <= now; });
        return _doc.Dump(ToJson(merged));
    });
    // When the save was queued or refused, _changes stays and is merged again next time. After a
    // write `merged` is what the document holds, so it becomes _base without another read.
    if (outcome == SlotDocument::Outcome::Saved) {
        _base = std::move(merged);
        _changes = Changes{};
    }
}

}  // namespace platform
