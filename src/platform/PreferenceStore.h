// The key-value preference store: three entry kinds (32-bit integer, 32-bit float, text).
#pragma once

#include <cstdint>
#include <map>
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

// Store kept in memory only, for unit tests.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool HasKey(const std::string& key) const override { return entries.count(key) != 0; }
    int32_t GetInt(const std::string& key, int32_t d) const override { return Read<int32_t>(key, d); }
    float GetFloat(const std::string& key, float d) const override { return Read<float>(key, d); }
    std::string GetString(const std::string& key, const std::string& d) const override {
        return Read<std::string>(key, d);
    }
    bool SetInt(const std::string& key, int32_t v) override { return entries[key] = v, true; }
    bool SetFloat(const std::string& key, float v) override { return entries[key] = v, true; }
    bool SetString(const std::string& key, const std::string& v) override { return entries[key] = v, true; }
    void DeleteKey(const std::string& key) override { entries.erase(key); }
    void DeleteAll() override { entries.clear(); }

    std::map<std::string, PrefEntry> entries;

private:
    template <class T>
    T Read(const std::string& key, const T& d) const {
        auto it = entries.find(key);
        if (it == entries.end()) return d;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return d;
    }
};

}  // namespace platform
