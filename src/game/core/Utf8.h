// Stored names as UTF-8: counting and cutting them by Unicode code points, never inside a character, with
// U+FFFD in place of each malformed byte (the engine's decoder under its stored-name rules).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Utf8.h"

namespace game {

namespace Utf8 {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
inline bool IsValid(std::string_view text) {
    return engine::utf8::IsValid(text);
}
// Number of code points; each byte of a malformed sequence counts as one.
inline size_t CodePointCount(std::string_view text) {
    return engine::utf8::Count(text, engine::utf8::STORED_NAME);
}
// `text` with each malformed byte replaced by U+FFFD, so that the result is always valid UTF-8.
inline std::string Sanitize(std::string_view text) {
    return engine::utf8::Clean(text, engine::utf8::STORED_NAME);
}
// The first `count` code points of `text` (all of it when shorter), as valid UTF-8.
inline std::string Prefix(std::string_view text, size_t count) {
    return engine::utf8::Clean(text, engine::utf8::STORED_NAME, count);
}

}  // namespace Utf8

// A name longer than `maxLength` code points becomes its first `keep` code points followed by "...";
// a shorter one stays whole. The result is always valid UTF-8.
std::string CutName(std::string_view name, size_t maxLength, size_t keep);

}  // namespace game
