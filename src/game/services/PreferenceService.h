// Typed reads and writes over the platform's preference store (integer, float and text entries).
//
// How each value type is stored (this mapping is the saved format of the player's progress):
//   int32_t                 integer   the value
//   int16_t                 integer   widened; read back narrowed
//   bool                    integer   1 or 0; read back as "not 0"
//   float                   float     the value
//   double                  float     rounded to 32-bit float
//   long double (decimal)   float     converted to 32-bit float
//   text                    text      std::string, std::string_view, const char*, std::optional<std::string>;
//                                     a missing text (nullptr, std::nullopt) is stored and defaulted as ""
//   64-bit signed integer   text      decimal digits, '-' in front of a negative value
//   platform::LocalDateTime text      ISO 8601 local form "YYYY-MM-DDTHH:MM:SS", whatever the locale
//   any other type (record) text      JSON through nlohmann-json's ADL to_json / from_json
//
// Get<T>(key, defaultValue) returns T, except: every text type reads back as std::string, and a record
// type reads back as std::optional<T>, empty for an absent key or an empty text (defaultValue is ignored;
// GetRecord<T>(key) is the same read without the unused default). bool, int16_t and int32_t share the
// integer kind, so a value written as one reads back as any other.
//
// Get throws PreferenceFormatError (naming the key) when stored text does not parse as the type read:
// a 64-bit integer, a date or a record. None of the game's own keys uses these forms.
// Set never throws: it returns the store's result (false when the store refused the write; the store
// has then logged why). A store that throws instead is caught here: the write returns false and the
// error is logged once per store. The store traces each value ("pref", with key, kind and value) once it
// is saved.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Clock.h"

namespace platform {
class PreferenceStore;
}

namespace Kestrune::Storage {

// Stored text that does not parse as the value type read.
class PreferenceFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace detail {

enum class PrefRow { Int32, Int16, Bool, Float, Double, Decimal, Text, Int64, DateTime, Record };

template <class T>
struct IsOptionalString : std::false_type {};
template <>
struct IsOptionalString<std::optional<std::string>> : std::true_type {};

// The storage row of a value type; a type with no row of its own is a record.
template <class T>
constexpr PrefRow RowOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return PrefRow::Bool;
    else if constexpr (std::is_same_v<U, int32_t>)
        return PrefRow::Int32;
    else if constexpr (std::is_same_v<U, int16_t>)
        return PrefRow::Int16;
    else if constexpr (std::is_integral_v<U> && std::is_signed_v<U> && sizeof(U) == 8)
        return PrefRow::Int64;
    else if constexpr (std::is_same_v<U, float>)
        return PrefRow::Float;
    else if constexpr (std::is_same_v<U, double>)
        return PrefRow::Double;
    else if constexpr (std::is_same_v<U, long double>)
        return PrefRow::Decimal;
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view> ||
                       std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                       IsOptionalString<U>::value)
        return PrefRow::Text;
    else if constexpr (std::is_same_v<U, platform::LocalDateTime>)
        return PrefRow::DateTime;
    else
        return PrefRow::Record;
}

template <class T>
using GetResult = std::conditional_t<
    RowOf<T>() == PrefRow::Text, std::string,
    std::conditional_t<RowOf<T>() == PrefRow::Record, std::optional<std::decay_t<T>>, std::decay_t<T>>>;

// The store in platform::GetServices().prefs; unset, keys read as their defaults and writes are refused.
platform::PreferenceStore& Store();
int32_t ReadInt(const std::string& key, int32_t defaultValue);
float ReadFloat(const std::string& key, float defaultValue);
std::string ReadText(const std::string& key, const std::string& defaultValue);
// Each write goes to the store once.
bool WriteInt(const std::string& key, int32_t value);
bool WriteFloat(const std::string& key, float value);
bool WriteText(const std::string& key, const std::string& value);
// Adds to the stored integer inside the store's save (see PreferenceStore::AddInt).
int32_t AddInt(const std::string& key, int32_t delta, int32_t defaultValue);

std::string Int64ToText(int64_t value);
int64_t ParseInt64(const std::string& key, const std::string& text);
platform::LocalDateTime ParseDateTime(const std::string& key, const std::string& text);
nlohmann::json ParseRecordJson(const std::string& key, const std::string& text);
[[noreturn]] void ThrowRecordError(const std::string& key, const char* reason);
std::string DumpJson(const nlohmann::json& value);

// A text value as stored: a missing text becomes "".
template <class T>
std::string ToText(const T& value) {
    using U = std::decay_t<T>;
    if constexpr (std::is_array_v<T>)
        return std::string(value);
    else if constexpr (std::is_pointer_v<U>)
        return value ? std::string(value) : std::string();
    else if constexpr (IsOptionalString<U>::value)
        return value.value_or(std::string());
    else
        return std::string(value);
}

}  // namespace detail

class PreferenceService {
  public:
    PreferenceService() = delete;

    // Reads the entry under `key` as type T; an absent key gives `defaultValue` (converted as if stored).
    template <class T>
    static detail::GetResult<T> Get(const std::string& key, T defaultValue) {
        using namespace detail;
        using U = std::decay_t<T>;
        constexpr PrefRow row = RowOf<T>();
        if constexpr (row == PrefRow::Int32)
            return ReadInt(key, defaultValue);
        else if constexpr (row == PrefRow::Int16)
            return static_cast<int16_t>(ReadInt(key, defaultValue));
        else if constexpr (row == PrefRow::Bool)
            return ReadInt(key, defaultValue ? 1 : 0) != 0;
        else if constexpr (row == PrefRow::Float)
            return ReadFloat(key, defaultValue);
        else if constexpr (row == PrefRow::Double || row == PrefRow::Decimal)
            return static_cast<U>(ReadFloat(key, static_cast<float>(defaultValue)));
        else if constexpr (row == PrefRow::Text)
            return ReadText(key, ToText(defaultValue));
        else if constexpr (row == PrefRow::Int64)
            return static_cast<U>(ParseInt64(key, ReadText(key, Int64ToText(defaultValue))));
        else if constexpr (row == PrefRow::DateTime)
            return ParseDateTime(key, ReadText(key, defaultValue.ToIso()));
        else
            return GetRecord<U>(key);
    }

    // Reads a record stored as JSON text; no value for an absent key or an empty text.
    template <class T>
    static std::optional<T> GetRecord(const std::string& key) {
        static_assert(detail::RowOf<T>() == detail::PrefRow::Record, "GetRecord is for record types");
        std::string text = detail::ReadText(key, std::string());
        if (text.empty()) return std::nullopt;
        nlohmann::json json = detail::ParseRecordJson(key, text);
        try {
            return json.get<T>();
        } catch (const nlohmann::json::exception& e) {
            detail::ThrowRecordError(key, e.what());
        }
    }

    // Writes `value` under `key`, replacing its entry; returns false when the store refused the write.
    template <class T>
    static bool Set(const std::string& key, const T& value) {
        using namespace detail;
        constexpr PrefRow row = RowOf<T>();
        if constexpr (row == PrefRow::Int32 || row == PrefRow::Int16)
            return WriteInt(key, value);
        else if constexpr (row == PrefRow::Bool)
            return WriteInt(key, value ? 1 : 0);
        else if constexpr (row == PrefRow::Float || row == PrefRow::Double || row == PrefRow::Decimal)
            return WriteFloat(key, static_cast<float>(value));
        else if constexpr (row == PrefRow::Text)
            return WriteText(key, ToText(value));
        else if constexpr (row == PrefRow::Int64)
            return WriteText(key, Int64ToText(value));
        else if constexpr (row == PrefRow::DateTime)
            return WriteText(key, value.ToIso());
        else {
            std::string text;
            try {
                text = DumpJson(nlohmann::json(value));
            } catch (const std::exception& e) {
                return WriteRecordFailed(key, e.what());
            }
            return WriteText(key, text);
        }
    }

    // Adds `delta` to the integer under `key` as the store finds it when it saves (another copy's adds
    // since this one read it count), saturating at the 32-bit limits; returns the new value.
    static int32_t Add(const std::string& key, int32_t delta, int32_t defaultValue) {
        return detail::AddInt(key, delta, defaultValue);
    }

  private:
    static bool WriteRecordFailed(const std::string& key, const char* reason);
};

}  // namespace Kestrune::Storage
