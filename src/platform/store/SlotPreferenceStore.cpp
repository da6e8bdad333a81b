// The preference store over a document slot.
#include "platform/store/SlotPreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>

#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace platform {

namespace {

using nlohmann::json;

// JSON has no literal for NaN or the infinities, so they travel as the strings "nan", "inf" and
// "-inf". A finite value is widened to double, which is exact, so FloatFromJson gets the same
// float back.
json FloatToJson(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return static_cast<double>(v);
}

// Takes the three strings FloatToJson writes and any JSON number, whole numbers included; other
// text is a wrong shape.
bool FloatFromJson(const json& j, float& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return out = std::numeric_limits<float>::quiet_NaN(), true;
        if (s == "inf") return out = std::numeric_limits<float>::infinity(), true;
        if (s == "-inf") return out = -std::numeric_limits<float>::infinity(), true;
        return false;
    }
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Checked before the cast, since converting a double outside float's range is undefined: 1e39
    // is refused here, while 0.1 passes and is rounded to the nearest float.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool IntFromJson(const json& j, int32_t& out) {
    // Unsigned numbers go first because is_number_integer is true for them as well. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto i = j.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
}

// One stored entry, or a description of why it has the wrong shape.
bool EntryFromJson(const json& j, PrefEntry& out, std::string& why) {
    // With exactly one member the kind is never ambiguous, and begin() below is sure to point at
    // something.
    if (!j.is_object() || j.size() != 1) {
        why = "not an object with one of \"int\", \"float\", \"text\"";
        return false;
    }
    auto only = j.begin();
    const std::string& kind = only.key();
    const json& value = only.value();
    if (kind == "int") {
        int32_t i;
        if (!IntFromJson(value, i)) return why = "\"int\" is not a 32-bit integer", false;
        out = i;
    } else if (kind == "float") {
        float f;
        if (!FloatFromJson(value, f)) return why = "\"float\" is not a 32-bit float", false;
        out = f;
    } else if (kind == "text") {
        if (!value.is_string()) return why = "\"text\" is not a string", false;
        out = value.get<std::string>();
    } else {
        why = "unknown kind \"" + kind + "\"";
        return false;
    }
    return true;
}

}  // namespace

SlotPreferenceStore::SlotPreferenceStore(std::unique_ptr<DocumentSlot> slot)
    : _doc(
          std::move(slot), {"preferences", "Preferences", "entry", "entries"},
          [this](const std::string& text, std::string& error, std::vector<std::string>& skipped) {
              // Only _base is replaced by a newly read document; this copy's unsaved changes lie
              // apart in _changes and _adds, so picking up another copy's save does not lose them.
              return Parse(text, _base, error, skipped);
          },
          [this] { _base.clear(); }, [this] { Save(); }) {
    // Called from the body, when the members that the callbacks write to have been constructed.
    _doc.Open();
}

SlotPreferenceStore::~SlotPreferenceStore() {
    _doc.Close();
    // A last save that could not wait any longer was reported already.
    if (_doc.LostAtFinish()) return;
    // _pendingEdits counts too: a DeleteAll whose save has not read the document yet may have left
    // nothing in the two maps.
    if (_changes.empty() && _adds.empty() && _pendingEdits.empty()) return;
    try {
        Save();
        _doc.ReportIfLost();
    } catch (...) {
        // Nothing may leave a destructor; the values were in memory only.
    }
}

void SlotPreferenceStore::RetrySaves() {
    _doc.RetryIfDue();
}

bool SlotPreferenceStore::FinishSaves() {
    return _doc.Finish();
}

bool SlotPreferenceStore::Parse(const std::string& text, Entries& entries, std::string& error,
                                std::vector<std::string>& skipped) {
    json doc;
    if (!SlotDocument::ParseVersioned(text, FORMAT_VERSION, doc, error)) return false;
    auto list = doc.find("entries");
    if (list == doc.end() || !list->is_object()) return error = "no object \"entries\"", false;

    // Emptied only once the document as a whole has proved usable, so a false return leaves the
    // caller's entries as they were.
    entries.clear();
    for (const auto& [key, value] : list->items()) {
        PrefEntry entry;
        std::string why;
        if (EntryFromJson(value, entry, why)) {
            entries.emplace(key, std::move(entry));
        } else {
            // The key is quoted as ASCII JSON, which escapes line breaks and replaces invalid
            // UTF-8 instead of throwing, so any key fits on one log line.
            skipped.push_back(json(key).dump(-1, ' ', true, json::error_handler_t::replace) + ": " + why);
        }
    }
    return true;
}

nlohmann::json SlotPreferenceStore::ToJson(const Entries& entries) {
    // Starts as an object so that an empty store gives {} and not null, which Parse would refuse.
    json list = json::object();
    for (const auto& [key, entry] : entries) {
        if (auto* i = std::get_if<int32_t>(&entry)) {
            list[key] = {{"int", *i}};
        } else if (auto* f = std::get_if<float>(&entry)) {
            list[key] = {{"float", FloatToJson(*f)}};
        } else {
            list[key] = {{"text", std::get<std::string>(entry)}};
        }
    }
    return {{"version", FORMAT_VERSION}, {"entries", std::move(list)}};
}

// This copy's unsaved change wins over the document, and a change without a value means deleted
// here, hiding the stored entry. The pointer leads into _changes or _base, so use it before the
// next refresh or write.
const PrefEntry* SlotPreferenceStore::Find(const std::string& key) const {
    _doc.Refresh();
    if (auto change = _changes.find(key); change != _changes.end()) {
        return change->second ? &*change->second : nullptr;
    }
    auto it = _base.find(key);
    return it == _base.end() ? nullptr : &it->second;
}

bool SlotPreferenceStore::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

// There is no conversion between kinds: a key stored as int 3 gives GetFloat its default.
template <class T>
T SlotPreferenceStore::Read(const std::string& key, const T& defaultValue) const {
    const PrefEntry* entry = Find(key);
    if (!entry) return defaultValue;
    if (auto* v = std::get_if<T>(entry)) return *v;
    return defaultValue;
}

int32_t SlotPreferenceStore::GetInt(const std::string& key, int32_t d) const {
    return Read<int32_t>(key, d);
}
float SlotPreferenceStore::GetFloat(const std::string& key, float d) const {
    return Read<float>(key, d);
}
std::string SlotPreferenceStore::GetString(const std::string& key, const std::string& d) const {
    return Read<std::string>(key, d);
}

bool SlotPreferenceStore::SetInt(const std::string& key, int32_t value) {
    return Store(key, value);
}
bool SlotPreferenceStore::SetFloat(const std::string& key, float value) {
    return Store(key, value);
}
bool SlotPreferenceStore::SetString(const std::string& key, const std::string& value) {
    return Store(key, value);
}

void SlotPreferenceStore::DeleteKey(const std::string& key) {
    if (!HasKey(key)) return;
    // An empty change is kept as a marker, since the document may still hold the key and Save has
    // to erase it there.
    _changes[key] = std::nullopt;
    // Save applies adds after changes, so an add left here would bring the key back.
    _adds.erase(key);
    Save();
}

// An add is remembered as a delta, so that it lands on what the document holds at the save. With
// 10 stored, adding 5 shows 15; if another copy has written 12 by then, the save writes 17 and
// that is returned.
int32_t SlotPreferenceStore::AddInt(const std::string& key, int32_t delta, int32_t defaultValue) {
    const int32_t seen = SaturatedAdd(GetInt(key, defaultValue), delta);
    try {
        // After a set or delete that is not saved yet, the add goes on from that value, as it would had
        // each been saved in turn: the key's new value is known here.
        if (_changes.count(key) && !_adds.count(key)) {
            _changes[key] = seen;
            Save();
            return GetInt(key, defaultValue);
        }
        Add& add = _adds[key];
        // Unsaved adds to one key gather in one delta: two adds of 5 leave 10. The clamp keeps a
        // long run of refused saves from growing it without bound.
        add.delta = std::clamp<int64_t>(add.delta + delta, INT32_MIN * 2LL, INT32_MAX * 2LL);
        add.defaultValue = defaultValue;
        // Makes the sum visible to reads until a save replaces it with the one worked out from the
        // document.
        _changes[key] = seen;
    } catch (const std::exception& e) {
        Log::Write("Cannot keep preference \"" + key + "\": " + e.what());
        return seen;
    }
    Save();
    // Saved: the value the save wrote; refused: the value this copy shows, kept for the next save.
    return GetInt(key, defaultValue);
}

void SlotPreferenceStore::DeleteAll() {
    // Everything the document holds when the save reads it, including what another copy added.
    Save([this] {
        for (const auto& [key, entry] : _base) _changes[key] = std::nullopt;
        // Values set here but not yet saved become deletions as well.
        for (auto& [key, change] : _changes) change.reset();
        _adds.clear();
    });
}

// Follows the same precedence as Find, for the whole map; unsaved adds show through their value in
// _changes.
SlotPreferenceStore::Entries SlotPreferenceStore::Snapshot() const {
    _doc.Refresh();
    Entries out = _base;
    for (const auto& [key, change] : _changes) {
        if (change) {
            out[key] = *change;
        } else {
            out.erase(key);
        }
    }
    return out;
}

bool SlotPreferenceStore::Store(const std::string& key, PrefEntry entry) {
    try {
        _changes[key] = std::move(entry);
        // A set replaces earlier adds; a delta left behind would be applied by Save in place of
        // the new value.
        _adds.erase(key);
    } catch (const std::exception& e) {
        Log::Write("Cannot keep preference \"" + key + "\": " + e.what());
        return false;
    }
    // True also when the save is queued. After false the value is still kept, readable here and
    // tried again by the next save.
    return Save();
}

void SlotPreferenceStore::TraceSaved(const Entries& saved) const {
    // Every key set or added since the last save, with the value now written; deletions are not traced.
    std::set<std::string> keys;
    for (const auto& [key, change] : _changes)
        if (change) keys.insert(key);
    for (const auto& [key, add] : _adds) keys.insert(key);
    for (const std::string& key : keys) {
        auto it = saved.find(key);
        if (it == saved.end()) continue;
        if (auto* i = std::get_if<int32_t>(&it->second)) {
            Trace::Emit("pref", {{"key", key}, {"kind", "int"}, {"value", *i}});
        } else if (auto* f = std::get_if<float>(&it->second)) {
            Trace::Emit("pref", {{"key", key}, {"kind", "float"}, {"value", *f}});
        } else {
            Trace::Emit("pref",
                        {{"key", key}, {"kind", "text"}, {"value", std::get<std::string>(it->second)}});
        }
    }
}

bool SlotPreferenceStore::Save(const std::function<void()>& edit) {
    // An edit waits for a save that reads the document (one refused before it read leaves it for the next).
    if (edit) _pendingEdits.push_back(edit);
    Entries merged;
    const SlotDocument::Outcome outcome = _doc.Commit([&] {
        // Taken out of the member so that each edit runs once. If the write is then refused, what
        // DeleteAll's edit did lives on in _changes.
        std::vector<std::function<void()>> edits = std::move(_pendingEdits);
        _pendingEdits.clear();
        for (const auto& e : edits) e();
        // Copied inside the callback, because Commit has only now brought _base up to date under
        // the lock.
        merged = _base;
        for (const auto& [key, change] : _changes) {
            if (change) {
                merged[key] = *change;
            } else {
                merged.erase(key);
            }
        }
        for (const auto& [key, add] : _adds) {
            // Looks in _base, not in merged, which already holds the sum AddInt showed: with 10
            // stored and a delta of 5, merged says 15 and would end at 20. A missing key or one of
            // another kind starts from the default.
            auto found = _base.find(key);
            const int32_t* stored = found == _base.end() ? nullptr : std::get_if<int32_t>(&found->second);
            merged[key] = SaturatedAdd(stored ? *stored : add.defaultValue, add.delta);
        }
        return _doc.Dump(ToJson(merged));
    });
    if (outcome == SlotDocument::Outcome::Saved) {
        // The game's own store traces what it saved; another copy's store in the same process does not.
        if (Trace::Enabled() && GetServices().prefs == this) TraceSaved(merged);
        // Comes after the trace, which still needs merged and the change maps. Unless the outcome
        // is Saved, _base and the changes stay for a later save.
        _base = std::move(merged);
        _changes.clear();
        _adds.clear();
    }
    return outcome != SlotDocument::Outcome::Refused;
}

}  // namespace platform
