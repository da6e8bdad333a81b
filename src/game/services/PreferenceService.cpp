// The store calls and text forms behind PreferenceService.
#include "game/services/PreferenceService.h"

#include <charconv>
#include <memory>

#include "game/core/GameStatics.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

namespace Kestrune::Storage {
namespace detail {
namespace {

[[noreturn]] void ThrowFormat(const std::string& key, const std::string& what, const std::string& text) {
    throw PreferenceFormatError("preference \"" + key + "\": stored text \"" + text + "\" is not " + what);
}

}  // namespace

namespace {

// What the game reaches when no store is set: every key reads as its default and every write is refused,
// so that the loss shows as a failed save instead of progress that silently vanishes at exit.
class UnsetStore final : public platform::PreferenceStore {
  public:
    bool HasKey(const std::string&) const override { return false; }
    int32_t GetInt(const std::string&, int32_t d) const override { return d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    std::string GetString(const std::string&, const std::string& d) const override { return d; }
    bool SetInt(const std::string&, int32_t) override { return Refuse(); }
    bool SetFloat(const std::string&, float) override { return Refuse(); }
    bool SetString(const std::string&, const std::string&) override { return Refuse(); }
    void DeleteKey(const std::string&) override {}
    void DeleteAll() override {}

  private:
    bool _logged = false;
    bool Refuse() {
        if (!_logged)
            platform::Log::Write("no preference store is set: preferences are not saved in this run");
        _logged = true;
        return false;
    }
};

}  // namespace

platform::PreferenceStore& Store() {
    if (auto* store = platform::GetServices().prefs) return *store;
    static UnsetStore unset;
    return unset;
}

int32_t ReadInt(const std::string& key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float ReadFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string ReadText(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

namespace {

// Logs a store's thrown write error, once per store.
void ReportThrownWrite(const std::string& key, const std::string& reason) {
    const void*& reportedStore = game::GameStatics::Get().reportedThrowingStore;
    const void* store = platform::GetServices().prefs;
    if (store && reportedStore == store) return;
    reportedStore = store;
    platform::Log::Write("Cannot save preference \"" + key + "\" (" + reason +
                         "): progress cannot be saved in this run");
}

// Runs one store write. A store that raises its error instead of returning false must not stop the game
// in the middle of a race (a keystroke in the name field writes): the error is logged and the write
// reports failure.
template <class Write>
bool Guarded(const std::string& key, Write&& write) {
    try {
        return write(Store());
    } catch (const std::exception& e) {
        ReportThrownWrite(key, e.what());
    } catch (...) {
        ReportThrownWrite(key, "unknown error");
    }
    return false;
}

}  // namespace

bool WriteInt(const std::string& key, int32_t value) {
    bool ok = Guarded(key, [&](platform::PreferenceStore& s) { return s.SetInt(key, value); });
    return ok;
}

bool WriteFloat(const std::string& key, float value) {
    bool ok = Guarded(key, [&](platform::PreferenceStore& s) { return s.SetFloat(key, value); });
    return ok;
}

bool WriteText(const std::string& key, const std::string& value) {
    bool ok = Guarded(key, [&](platform::PreferenceStore& s) { return s.SetString(key, value); });
    return ok;
}

int32_t AddInt(const std::string& key, int32_t delta, int32_t defaultValue) {
    int32_t value = 0;
    bool ok = Guarded(key, [&](platform::PreferenceStore& s) {
        value = s.AddInt(key, delta, defaultValue);
        return true;
    });
    if (!ok) value = platform::PreferenceStore::SaturatedAdd(Store().GetInt(key, defaultValue), delta);
    return value;
}

std::string Int64ToText(int64_t value) {
    return std::to_string(value);
}

int64_t ParseInt64(const std::string& key, const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) ThrowFormat(key, "a 64-bit integer", text);
    return value;
}

platform::LocalDateTime ParseDateTime(const std::string& key, const std::string& text) {
    platform::LocalDateTime value;
    if (!platform::LocalDateTime::FromIso(text, value)) ThrowFormat(key, "an ISO 8601 date and time", text);
    return value;
}

nlohmann::json ParseRecordJson(const std::string& key, const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) ThrowFormat(key, "valid JSON", text);
    return json;
}

void ThrowRecordError(const std::string& key, const char* reason) {
    throw PreferenceFormatError("preference \"" + key + "\": stored record does not fit its type: " + reason);
}

std::string DumpJson(const nlohmann::json& value) {
    // Invalid UTF-8 inside a text field is replaced rather than refused.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace detail

bool PreferenceService::WriteRecordFailed(const std::string& key, const char* reason) {
    platform::Log::Write("preference \"" + key + "\": record could not be written as JSON: " + reason);
    return false;
}

}  // namespace Kestrune::Storage
