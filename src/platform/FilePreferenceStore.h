// The preference store of the desktop and headless builds: one JSON file, prefs.json, in the data folder.
//
// File form: {"version": 1, "entries": {"<key>": {"int": 5} | {"float": 0.5} | {"text": "abc"}}}.
// Floats are written as the exact double value of the float (non-finite ones as "nan", "inf", "-inf"),
// so they read back bit for bit. Every write saves the whole file atomically.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonDataFile.h"
#include "platform/PreferenceStore.h"

namespace platform {

class FilePreferenceStore final : public PreferenceStore {
  public:
    static constexpr int FORMAT_VERSION = 1;
    using Entries = std::map<std::string, PrefEntry>;

    // Loads `dataDir`/prefs.json, creating the folder when missing. A damaged file is moved aside and
    // logged; the store then starts empty. Never throws on bad data.
    explicit FilePreferenceStore(const std::filesystem::path& dataDir);

    bool HasKey(const std::string& key) const override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    bool SetInt(const std::string& key, int32_t value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    const std::filesystem::path& FilePath() const { return _file.Path(); }

    // Reads the text of a preference file into `entries`. False with `error` set when the file as a
    // whole is unusable; entries of a wrong shape are left out and described in `skipped`.
    static bool Parse(const std::string& text, Entries& entries, std::string& error,
                      std::vector<std::string>& skipped);
    // The file text for `entries`.
    static nlohmann::json ToJson(const Entries& entries);

  private:
    template <class T>
    T Read(const std::string& key, const T& defaultValue) const;
    bool Store(const std::string& key, PrefEntry entry);
    bool Save();

    JsonDataFile _file;
    Entries _entries;
};

}  // namespace platform
