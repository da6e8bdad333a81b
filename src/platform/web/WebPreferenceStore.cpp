// localStorage-backed preference store; parsing and the stored form are the file store's.
#include "platform/web/WebPreferenceStore.h"

#include <exception>
#include <vector>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform {

WebPreferenceStore::WebPreferenceStore(std::string storageKey) : _storageKey(std::move(storageKey)) {
    auto text = web::StorageGet(_storageKey);
    if (!text) return;
    std::string error;
    std::vector<std::string> skipped;
    const std::string where = "Preferences in localStorage \"" + _storageKey + "\": ";
    if (!FilePreferenceStore::Parse(*text, _entries, error, skipped)) {
        _entries.clear();
        Log::Write(where + error + "; starting with no preferences");
        return;
    }
    for (const auto& s : skipped) Log::Write(where + "left out the entry " + s);
}

bool WebPreferenceStore::HasKey(const std::string& key) const {
    return _entries.count(key) != 0;
}

template <class T>
T WebPreferenceStore::Read(const std::string& key, const T& defaultValue) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

int32_t WebPreferenceStore::GetInt(const std::string& key, int32_t d) const {
    return Read<int32_t>(key, d);
}
float WebPreferenceStore::GetFloat(const std::string& key, float d) const {
    return Read<float>(key, d);
}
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
    bool saved = false;
    try {
        saved = web::StorageSet(_storageKey, FilePreferenceStore::ToJson(_entries).dump(
                                                 -1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
        // Only allocation can throw here; the values stay in memory either way.
    }
    if (!saved && !_reportedSaveFailure) {
        _reportedSaveFailure = true;
        Log::Write("Preferences in localStorage \"" + _storageKey +
                   "\": the browser refused to save them (storage full or disabled); changes are kept in "
                   "memory for this visit");
    }
    return saved;
}

}  // namespace platform
