// The notification centre: channels and pending reminders kept as one document in a slot
// (notifications.json in the data folder, a localStorage entry, memory) that other copies of the game may
// share. A save reads the document as it is now and writes it back with only this copy's changes (the
// channels it registered, the reminders it scheduled or cancelled). A reminder whose time has come counts
// as delivered: it leaves the pending list, and the next save drops it from the document.
//
// Document form: {"version": 1, "nextId": 6, "channels": [{"id": .., "name": .., ...}],
//                 "pending": [{"id": 1, "channel": .., "title": .., "text": .., "at": "2027-01-03T09:15:00",
//                 ..}]}.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/store/DocumentSlot.h"
#include "platform/store/SlotDocument.h"

namespace platform {

class SlotNotificationCenter : public NotificationCenter {
  public:
    static constexpr int FORMAT_VERSION = 1;

    // Everything a notifications document holds.
    struct State {
        std::vector<NotificationChannel> channels;
        std::vector<PendingNotification> pending;
        int nextId = 1;
    };

    // Reads the slot's document. A damaged one is moved aside and logged; the centre then starts empty.
    // Never throws on bad data. `clock` tells which reminders are due; without one, the services' clock
    // at each call (the system's when none is set).
    explicit SlotNotificationCenter(std::unique_ptr<DocumentSlot> slot, Clock* clock = nullptr);
    // Saves at once what a refused save left (another copy held the lock too long) or a queued one still
    // waits for.
    ~SlotNotificationCenter() override;
    SlotNotificationCenter(const SlotNotificationCenter&) = delete;
    SlotNotificationCenter& operator=(const SlotNotificationCenter&) = delete;

    std::vector<NotificationChannel> Channels() const override;
    // Registering an id again replaces that channel's settings.
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n, const std::string& channelId) override;
    // Cancels every reminder pending when the save reads the document, another copy's included.
    void CancelAll() override;
    // The reminders not yet due, sorted by fire time, then by id.
    std::vector<PendingNotification> Pending() const override;
    void BeginBatch() override;
    void EndBatch() override;
    void RetrySaves() override;
    bool FinishSaves() override;

    // The pending reminders as text for the command line: one line each, in time order, or a line
    // saying there are none.
    static std::string FormatPending(const std::vector<PendingNotification>& pending);

    // Reads the text of a notifications document. False with `error` set when the text as a whole is
    // unusable; channels and notifications of a wrong shape are left out and described in `skipped`.
    static bool Parse(const std::string& text, State& state, std::string& error,
                      std::vector<std::string>& skipped);
    static nlohmann::json ToJson(const State& state);

  protected:
    DocumentSlot& Slot() const { return _doc.Slot(); }

  private:
    // What this copy changed since it last saved.
    struct Changes {
        std::vector<NotificationChannel> channels;  // registered, by id
        std::vector<PendingNotification> added;     // scheduled
        std::set<int> removed;                      // cancelled, by id
    };

    LocalDateTime Now() const;
    // True while this copy has changes not saved yet (or edits waiting for a save).
    bool HasChanges() const;
    // The document as last read with this copy's changes applied.
    State Merged() const;
    // Saves the changes; `edit` runs under the slot's lock once the current document is read.
    void Save(const std::function<void()>& edit = {});

    Clock* _clock;
    // Reads pick up another copy's saves, so the document is kept up to date from const calls too.
    mutable SlotDocument _doc;
    State _base;  // the document as last read or written
    Changes _changes;
    int _nextOwnId = 1;  // above every id this copy handed out (up to the counter's bound)
    int _lastId = 0;     // the id the last Schedule handed out
    int _batchDepth = 0;
    std::vector<std::function<void()>> _pendingEdits;  // run in order under the lock of the next save
};

}  // namespace platform
