// The preference store: one document of entries in a slot (prefs.json in the data folder, a
// localStorage entry, memory) that other copies of the game may share. A save reads the document as it
// is now and writes it back with only the keys this copy set or deleted since, so that two copies on one
// folder lose nothing of each other; reads pick up what another copy saved.
//
// Document form: {"version": 1, "entries": {"<key>": {"int": 5} | {"float": 0.5} | {"text": "abc"}}}.
// Floats are written as the exact double value of the float (non-finite ones as "nan", "inf", "-inf"),
// so they read back bit for bit.
//
// Each value set or added is traced ("pref") once a save has written it to the slot, so that the trace
// shows what is on disk: a value kept in memory by a refused save is traced when a later save writes it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/store/DocumentSlot.h"
#include "platform/store/SlotDocument.h"

namespace platform {

class SlotPreferenceStore : public PreferenceStore {
  public:
    static constexpr int FORMAT_VERSION = 1;
    using Entries = std::map<std::string, PrefEntry>;

    // Reads the slot's document. A damaged one is moved aside and logged; the store then starts empty.
    // Never throws on bad data.
    explicit SlotPreferenceStore(std::unique_ptr<DocumentSlot> slot);
    // Saves at once what a refused save left (another copy held the lock too long) or a queued one still
    // waits for, with one bounded wait; what is still unsaved then is logged as lost.
    ~SlotPreferenceStore() override;
    SlotPreferenceStore(const SlotPreferenceStore&) = delete;
    SlotPreferenceStore& operator=(const SlotPreferenceStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    int32_t AddInt(const std::string& key, int32_t delta, int32_t defaultValue) override;
    void RetrySaves() override;
    bool FinishSaves() override;

    // Every entry as this copy sees it: the document as last read, with the changes not saved yet.
    Entries Snapshot() const;

    // Reads the text of a preference document into `entries`. False with `error` set when the text as a
    // whole is unusable; entries of a wrong shape are left out and described in `skipped`.
    static bool Parse(const std::string& text, Entries& entries, std::string& error,
                      std::vector<std::string>& skipped);
    // The document for `entries`.
    static nlohmann::json ToJson(const Entries& entries);

  protected:
    DocumentSlot& Slot() const { return _doc.Slot(); }

  private:
    template <class T>
    T Read(const std::string& key, const T& defaultValue) const;
    // The entry under `key` as this copy sees it, or null.
    const PrefEntry* Find(const std::string& key) const;
    bool Store(const std::string& key, PrefEntry entry);
    // Saves the changes; `edit` runs under the slot's lock once the current document is read.
    bool Save(const std::function<void()>& edit = {});
    // Traces the keys this save wrote, with their values in `saved`.
    void TraceSaved(const Entries& saved) const;

    // Reads pick up another copy's saves, so the document is kept up to date from const calls too.
    mutable SlotDocument _doc;
    Entries _base;                                             // the document as last read or written
    std::map<std::string, std::optional<PrefEntry>> _changes;  // set (a value) or deleted (nothing)
    // Adds not saved yet: applied to the value the save finds, over the value `_changes` shows.
    struct Add {
        int64_t delta = 0;
        int32_t defaultValue = 0;
    };
    std::map<std::string, Add> _adds;
    std::vector<std::function<void()>> _pendingEdits;  // run in order under the lock of the next save
};

}  // namespace platform
