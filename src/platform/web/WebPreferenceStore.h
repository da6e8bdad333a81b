// Preferences in the browser: the three entry kinds kept as one JSON object under one localStorage key.
#pragma once

#include <map>
#include <string>

#include "platform/PreferenceStore.h"

namespace platform {

class WebPreferenceStore final : public PreferenceStore {
public:
    // Loads what the key holds; unreadable data is logged and left out, never fatal.
    explicit WebPreferenceStore(std::string storageKey = "DoodleDerby.prefs");

    bool HasKey(const std::string& key) const override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    // The stored form: {"KEY": {"int": 3}, "VOLUME": {"float": 0.5}, "NAME": {"text": "Ann"}}.
    static std::string Encode(const std::map<std::string, PrefEntry>& entries);
    // Reads the stored form; entries that are not one of the three kinds are left out and named in
    // `problems` (one line each), as is text that is not a JSON object.
    static std::map<std::string, PrefEntry> Decode(const std::string& text, const std::string& where,
                                                   std::string* problems);

private:
    bool Save();
    template <class T>
    T Read(const std::string& key, const T& defaultValue) const;

    std::string _storageKey;
    std::map<std::string, PrefEntry> _entries;
    bool _reportedSaveFailure = false;
};

}  // namespace platform
