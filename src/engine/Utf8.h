// UTF-8 text by code point: one strict decoder (no overlong forms, surrogates or values above U+10FFFF)
// walked under a policy (what becomes of malformed bytes and control characters), and cuts and caret
// steps that never split a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

// What a walk does with a byte that starts no well-formed sequence, and with the control characters
// (C0, DEL and C1).
struct Policy {
    bool replaceMalformed = false;  // true: U+FFFD in its place, counted as one code point; false: dropped
    bool dropControls = false;
};
// Typed and pasted text: malformed bytes and control characters are dropped, everything else kept.
inline constexpr Policy TYPED_TEXT{false, true};
// A stored name shown as it was saved: each malformed byte becomes U+FFFD, everything else is kept.
inline constexpr Policy STORED_NAME{true, false};

// The byte length of the well-formed sequence at s[i], with its code point in `cp`; 0 when none starts
// there.
size_t Decode(std::string_view s, size_t i, uint32_t& cp);
bool IsValid(std::string_view s);
// The first `limit` code points of `s` as `policy` keeps them (all of them by default): valid UTF-8.
std::string Clean(std::string_view s, Policy policy = TYPED_TEXT, size_t limit = std::string_view::npos);
// The number of code points `policy` keeps of `s`.
size_t Count(std::string_view s, Policy policy);

// Number of code points of a valid string.
size_t Length(std::string_view s);
// The first `n` code points of a valid string.
std::string Prefix(std::string_view s, size_t n);
// Removes the last code point.
void PopBack(std::string& s);
// The byte offset of the code point boundary after / before byte `i` of a valid string (clamped to its
// ends).
size_t NextBoundary(std::string_view s, size_t i);
size_t PreviousBoundary(std::string_view s, size_t i);

}  // namespace engine::utf8
