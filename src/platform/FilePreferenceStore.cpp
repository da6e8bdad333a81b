// The file-backed preference store.
#include "platform/FilePreferenceStore.h"

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/SaveRefusal.h"

namespace platform {

namespace {

using nlohmann::json;

// JSON has no number for these three values, and the library would write them as null, which
// FloatFromJson refuses; hence the strings. Widening any other float to double loses nothing.
json FloatToJson(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return static_cast<double>(v);
}

// Takes any JSON number, so a whole number such as 1 is a valid float too. Leaves `out` alone when
// it returns false.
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
    // Must come before the cast, since narrowing a double beyond float's range is undefined: 1e39
    // is refused here, while 0.1 passes and is rounded to the nearest float.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool IntFromJson(const json& j, int32_t& out) {
    // is_number_integer() is true for unsigned values as well, so these are handled first: read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        // 2147483647 is the largest value kept; 2147483648 is refused rather than wrapped.
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    // Numbers written with a fraction, even 5.0, are floating point to the parser and stop here.
    if (!j.is_number_integer()) return false;
    auto i = j.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(i);
    return true;
}

// One stored entry, or a description of why it has the wrong shape.
bool EntryFromJson(const json& j, PrefEntry& out, std::string& why) {
    // Exactly one member keeps the type unambiguous, so {"int": 5, "float": 0.5} is refused, and
    // it makes begin() below valid to read.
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
        // The type of the assigned local picks the variant's alternative, and Read later matches
        // on that same type.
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

FilePreferenceStore::FilePreferenceStore(const std::filesystem::path& dataDir)
    : _file(dataDir / "prefs.json", "preferences") {
    std::optional<std::string> text = _file.Read();
    // With no text to read the store starts empty, and nothing is moved aside.
    if (!text) return;
    std::string error;
    std::vector<std::string> skipped;
    if (!Parse(*text, _entries, error, skipped)) {
        _entries.clear();
        // Without this the next save would replace the damaged text for good.
        _file.MoveAside(error);
        return;
    }
    if (!skipped.empty()) {
        // The next save drops what was left out, so the file as it was is kept beside it.
        std::optional<std::string> copy = _file.CopyAside(*text);
        Log::Write("Preferences file " + _file.Path().string() + ": left out " +
                   std::to_string(skipped.size()) + " malformed entr" + (skipped.size() == 1 ? "y" : "ies") +
                   ", first " + skipped.front() +
                   (copy ? "; the file as it was is kept as " + *copy : "; no copy could be kept"));
    }
}

bool FilePreferenceStore::Parse(const std::string& text, Entries& entries, std::string& error,
                                std::vector<std::string>& skipped) {
    json doc;
    if (!JsonDataFile::ParseVersioned(text, FORMAT_VERSION, doc, error)) return false;
    auto list = doc.find("entries");
    if (list == doc.end() || !list->is_object()) return error = "no object \"entries\"", false;

    // Reached only once the file as a whole is accepted, so a false return leaves the caller's
    // entries as they were. `skipped` is added to, not cleared.
    entries.clear();
    for (const auto& [key, value] : list->items()) {
        PrefEntry entry;
        std::string why;
        if (EntryFromJson(value, entry, why)) {
            entries.emplace(key, std::move(entry));
        } else {
            // Dumping the key quotes it, escapes control and non-ASCII characters and replaces
            // invalid UTF-8 instead of throwing, so a strange key still gives a one-line
            // description.
            skipped.push_back(json(key).dump(-1, ' ', true, json::error_handler_t::replace) + ": " + why);
        }
    }
    return true;
}

nlohmann::json FilePreferenceStore::ToJson(const Entries& entries) {
    json list = json::object();
    for (const auto& [key, entry] : entries) {
        if (auto* i = std::get_if<int32_t>(&entry)) {
            // The braced pair becomes an object with one member, {"int": 5}, the shape
            // EntryFromJson expects.
            list[key] = {{"int", *i}};
        } else if (auto* f = std::get_if<float>(&entry)) {
            list[key] = {{"float", FloatToJson(*f)}};
        } else {
            // Handles the text alternative; a new alternative in PrefEntry needs its own branch,
            // as std::get would throw for it.
            list[key] = {{"text", std::get<std::string>(entry)}};
        }
    }
    return {{"version", FORMAT_VERSION}, {"entries", std::move(list)}};
}

bool FilePreferenceStore::HasKey(const std::string& key) const {
    return _entries.count(key) != 0;
}

// The stored type must match T exactly, with no conversion: after SetInt("a", 5), GetFloat("a",
// 0.5f) gives 0.5 although HasKey("a") is true.
template <class T>
T FilePreferenceStore::Read(const std::string& key, const T& defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

int32_t FilePreferenceStore::GetInt(const std::string& key, int32_t d) const {
    return Read<int32_t>(key, d);
}
float FilePreferenceStore::GetFloat(const std::string& key, float d) const {
    return Read<float>(key, d);
}
std::string FilePreferenceStore::GetString(const std::string& key, const std::string& d) const {
    return Read<std::string>(key, d);
}

bool FilePreferenceStore::SetInt(const std::string& key, int32_t value) {
    return Store(key, value);
}
bool FilePreferenceStore::SetFloat(const std::string& key, float value) {
    return Store(key, value);
}
bool FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    return Store(key, value);
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
    // Deleting an absent key does not write the file.
    if (_entries.erase(key) != 0) Save();
}

void FilePreferenceStore::DeleteAll() {
    _entries.clear();
    Save();
}

bool FilePreferenceStore::Store(const std::string& key, PrefEntry entry) {
    try {
        // Replaces an earlier value of whatever type. Memory changes before the file does, so
        // after a failed save the getters still return the new value.
        _entries[key] = std::move(entry);
    } catch (const std::exception& e) {
        Log::Write("Cannot keep preference \"" + key + "\": " + e.what());
        return false;
    }
    return Save();
}

// Writes the whole map each time, so a later successful save also carries changes that an earlier
// failed one could not store.
bool FilePreferenceStore::Save() {
    try {
        return _file.Save(ToJson(_entries));
    } catch (const std::exception& e) {
        // Only allocation can throw here; the values stay in memory either way.
        return SaveRefusal::Report(_file.Path(), e.what()), false;
    }
}

}  // namespace platform
