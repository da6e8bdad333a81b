// localStorage-backed preference store.
#include "platform/web/WebPreferenceStore.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform {

WebPreferenceStore::WebPreferenceStore(std::string storageKey) : _storageKey(std::move(storageKey)) {
    auto text = web::StorageGet(_storageKey);
    if (!text) return;
    std::string problems;
    _entries = Decode(*text, "localStorage \"" + _storageKey + "\"", &problems);
    if (!problems.empty()) Log::Write(problems.substr(0, problems.size() - 1));
}

std::string WebPreferenceStore::Encode(const std::map<std::string, PrefEntry>& entries) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, entry] : entries) {
        if (auto* i = std::get_if<int32_t>(&entry))
            out[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&entry))
            out[key] = {{"float", std::isfinite(*f) ? nlohmann::json(double(*f)) : nlohmann::json(0.0)}};
        else
            out[key] = {{"text", std::get<std::string>(entry)}};
    }
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::map<std::string, PrefEntry> WebPreferenceStore::Decode(const std::string& text, const std::string& where,
                                                             std::string* problems) {
    std::map<std::string, PrefEntry> entries;
    auto report = [&](const std::string& line) {
        if (problems) *problems += where + ": " + line + "\n";
    };
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report("not a JSON object; starting with no preferences");
        return entries;
    }
    for (auto& [key, value] : doc.items()) {
        bool ok = value.is_object() && value.size() == 1;
        if (ok && value.contains("int") && value["int"].is_number_integer()) {
            auto v = value["int"].get<int64_t>();
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            if (ok) entries[key] = int32_t(v);
        } else if (ok && value.contains("float") && value["float"].is_number()) {
            entries[key] = float(value["float"].get<double>());
        } else if (ok && value.contains("text") && value["text"].is_string()) {
            entries[key] = value["text"].get<std::string>();
        } else {
            ok = false;
        }
        if (!ok) report("entry \"" + key + "\" is not an int, float or text entry; left out");
    }
    return entries;
}

bool WebPreferenceStore::HasKey(const std::string& key) const { return _entries.count(key) != 0; }

template <class T>
T WebPreferenceStore::Read(const std::string& key, const T& defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

int32_t WebPreferenceStore::GetInt(const std::string& key, int32_t d) const { return Read<int32_t>(key, d); }
float WebPreferenceStore::GetFloat(const std::string& key, float d) const { return Read<float>(key, d); }
std::string WebPreferenceStore::GetString(const std::string& key, const std::string& d) const {
    return Read<std::string>(key, d);
}

bool WebPreferenceStore::SetInt(const std::string& key, int32_t value) {
    _entries[key] = value;
    return Save();
}
bool WebPreferenceStore::SetFloat(const std::string& key, float value) {
    _entries[key] = value;
    return Save();
}
bool WebPreferenceStore::SetString(const std::string& key, const std::string& value) {
    _entries[key] = value;
    return Save();
}
void WebPreferenceStore::DeleteKey(const std::string& key) {
    if (_entries.erase(key)) Save();
}
void WebPreferenceStore::DeleteAll() {
    _entries.clear();
    Save();
}

bool WebPreferenceStore::Save() {
    if (web::StorageSet(_storageKey, Encode(_entries))) return true;
    if (!_reportedSaveFailure) {
        _reportedSaveFailure = true;
        Log::Write("localStorage \"" + _storageKey +
                   "\": the browser refused to save the preferences (storage full or disabled); they are kept "
                   "for this visit only");
    }
    return false;
}

}  // namespace platform
