// Small UTF-8 helpers: counting and cutting text by Unicode code points, never inside a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

namespace Utf8 {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValid(std::string_view text);
// Number of code points; each byte of a malformed sequence counts as one.
size_t CodePointCount(std::string_view text);
// `text` with each malformed byte replaced by U+FFFD, so that the result is always valid UTF-8.
std::string Sanitize(std::string_view text);
// The first `count` code points of `text` (all of it when shorter), as valid UTF-8.
std::string Prefix(std::string_view text, size_t count);

}  // namespace Utf8

// A name longer than `maxLength` code points becomes its first `keep` code points followed by "...";
// a shorter one stays whole. The result is always valid UTF-8.
std::string CutName(std::string_view name, size_t maxLength, size_t keep);

}  // namespace game
