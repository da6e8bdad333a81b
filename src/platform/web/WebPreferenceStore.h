// Preferences in the browser: the three entry kinds kept under one localStorage key, in the same JSON
// form as the desktop's prefs.json ({"version": 1, "entries": {"KEY": {"int": 5}, ...}}).
#pragma once

#include <string>

#include "platform/FilePreferenceStore.h"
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

  private:
    bool Save();
    template <class T>
    T Read(const std::string& key, const T& defaultValue) const;

    std::string _storageKey;
    FilePreferenceStore::Entries _entries;
    bool _reportedSaveFailure = false;
};

}  // namespace platform
