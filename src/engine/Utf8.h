// UTF-8 helpers: validity, code point counts and cuts that never split a character.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

bool IsValid(std::string_view s);
// Number of code points of a valid string.
size_t Length(std::string_view s);
// The first `n` code points of a valid string.
std::string Prefix(std::string_view s, size_t n);
// Drops invalid sequences and control characters (C0, DEL, C1), keeping everything else.
std::string Clean(std::string_view s);
// Removes the last code point.
void PopBack(std::string& s);
// The byte offset of the code point boundary after / before byte `i` of a valid string (clamped to its
// ends).
size_t NextBoundary(std::string_view s, size_t i);
size_t PreviousBoundary(std::string_view s, size_t i);

}  // namespace engine::utf8
