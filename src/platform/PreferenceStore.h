// The key-value preference store: three entry kinds (32-bit integer, 32-bit float, text).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

using PrefEntry = std::variant<int32_t, float, std::string>;

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    // Each read returns `defaultValue` when the key is absent or holds an entry of another kind.
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;

    // Each write replaces the key's entry in memory at once and saves it. A save that fails keeps the
    // value in memory for the rest of the run, reports once through the log, and returns false; it never
    // throws.
    virtual bool SetInt(const std::string& key, int32_t value) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
};

}  // namespace platform
