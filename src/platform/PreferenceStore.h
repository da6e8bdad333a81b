// The key-value preference store: three entry kinds (32-bit integer, 32-bit float, text).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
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
    // value in memory, reports once through the log, and returns false; it never throws. What it kept is
    // saved by a later save, RetrySaves or FinishSaves.
    virtual bool SetInt(const std::string& key, int32_t value) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Tries again, now and then, to save what a refused save kept in memory; cheap when nothing waits.
    virtual void RetrySaves() {}
    // The last save of the run: writes whatever still waits, waiting for other copies of the game as
    // long as it takes. False, after an error line, when a change could not be saved.
    virtual bool FinishSaves() { return true; }

    // Adds `delta` to the integer under `key` (`defaultValue` when absent or of another kind) and saves
    // it, saturating at the 32-bit limits; returns the new value. A store that other copies of the game
    // share adds to the value as it finds it when it saves, so that no copy's add is lost.
    virtual int32_t AddInt(const std::string& key, int32_t delta, int32_t defaultValue) {
        int32_t value = SaturatedAdd(GetInt(key, defaultValue), delta);
        SetInt(key, value);
        return value;
    }

    // `value` + `delta` held to the 32-bit range; `delta` stays within a few times that range.
    static int32_t SaturatedAdd(int32_t value, int64_t delta) {
        const int64_t sum =
            int64_t(value) + std::clamp<int64_t>(delta, -(int64_t(1) << 40), int64_t(1) << 40);
        return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
    }
};

}  // namespace platform
