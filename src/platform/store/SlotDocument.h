// One stored document that other copies of the game may change too, as the stores keep it: read with
// the rules for damaged and partly readable documents, picked up again when another copy wrote it, and
// saved by reading the current document under the slot's lock and writing it back with this copy's
// changes applied. A refused save is reported once (SaveRefusal) and leaves the changes to the store.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/DocumentSlot.h"

namespace platform {

class SlotDocument {
  public:
    // Reads `text` into the store's copy of the document. False with a one-line `error` when the text
    // is unusable as a whole, leaving the copy as it was; items of a wrong shape are left out and
    // described in `skipped`.
    using Load =
        std::function<bool(const std::string& text, std::string& error, std::vector<std::string>& skipped)>;

    struct Naming {
        std::string what;   // the contents in log lines: "preferences"
        std::string title;  // the same at the start of a line: "Preferences"
        std::string item;   // one part: "entry"
        std::string items;  // several: "entries"
    };

    // `load` takes every new version of the document; `clear` empties the store's copy when there is
    // no document (nothing saved yet, or removed); `save` saves the store's changes again, for a slot
    // that grants its lock later.
    SlotDocument(std::unique_ptr<DocumentSlot> slot, Naming naming, Load load, std::function<void()> clear,
                 std::function<void()> save);

    // What became of a save: written; waiting for the slot's lock (the store keeps its changes, and `save`
    // runs once the lock is held); or refused (reported, the changes stay for the next save).
    enum class Outcome { Saved, Queued, Refused };

    DocumentSlot& Slot() { return *_slot; }

    // Reads the document for the first time.
    void Open();
    // Picks up the document again when another copy may have written it since.
    void Refresh();
    // The store is closing: later saves go on at once, never queued for a lock that comes too late.
    void Close();
    // Logs what a save that was refused leaves unsaved, if anything.
    void ReportIfLost();
    // True while a change could not be saved (another copy holds the lock, the folder refuses it): the
    // store keeps it, and the next save, RetryIfDue or Finish tries again.
    bool Unsaved() const { return _unsaved; }
    // Saves what waits, at most about once a second; a busy lock is tried once, never waited for.
    void RetryIfDue();
    // The last save of the run: closes, then saves what waits, waiting for another copy's lock as long
    // as it takes (SIGINT or SIGTERM end the wait). False, after an error line saying what is lost, when
    // something could not be saved.
    bool Finish();
    // True when Finish ran and could not save everything (it said what was lost).
    bool LostAtFinish() const { return _lostAtFinish; }
    // Under the slot's lock: picks up the current document, then writes `text()` (which sees the store's
    // copy as just picked up, and builds the merged document). A slot that grants its lock later queues
    // the save instead.
    Outcome Commit(const std::function<std::string()>& text);

    // The text of `doc` as the slot keeps it: tab-indented JSON and a final newline, or one line for a
    // compact slot; invalid UTF-8 is replaced.
    std::string Dump(const nlohmann::json& doc) const;
    // Parses `text` as one JSON document; false with a one-line reason on anything else.
    static bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
    // Parse, then checks that the document is an object whose integer "version" is `formatVersion`.
    static bool ParseVersioned(const std::string& text, int formatVersion, nlohmann::json& out,
                               std::string& error);

  private:
    // Reads the slot and hands a new version to the store; a damaged document is moved aside only while
    // `lock` is held.
    void Pick(const SlotLock& lock);
    void MoveAside(const std::string& reason, const SlotLock& lock);
    void ReportSkipped(const std::string& text, const std::vector<std::string>& skipped);

    std::unique_ptr<DocumentSlot> _slot;
    Naming _naming;
    Load _load;
    std::function<void()> _clear;
    std::function<void()> _save;
    // How the next lock waits: as long as it takes while finishing, one try while another copy is known
    // to hold the lock (so that a stopped copy costs this one frame one wait, not every save), else a
    // bounded wait.
    DocumentSlot::LockWait Wait() const;

    bool _opened = false;
    bool _closing = false;
    bool _finishing = false;
    bool _unsaved = false;
    bool _lostAtFinish = false;
    bool _lockBusy = false;  // the last lock asked for was held by another copy past its wait
    std::chrono::steady_clock::time_point _nextRetry{};
    bool _loadedAny = false;               // the store's copy holds a document read at some point
    std::optional<std::string> _lastText;  // the document as last read or written; nothing when missing
    std::string _lastUnreadable;           // why it could last not be read, while it stays in place
    std::string _lastError;                // why the last save was refused
};

}  // namespace platform
