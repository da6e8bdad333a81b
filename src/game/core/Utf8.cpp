// UTF-8 decoding by code point, with U+FFFD in place of malformed bytes.
#include "game/core/Utf8.h"

namespace game {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Length in bytes of the well-formed sequence starting at `i`, or 0 when the byte there starts none.
size_t SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        unsigned b = byte(k);
        return k < s.size() && b >= lo && b <= hi;
    };
    unsigned b0 = byte(i);
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // E0 needs A0.. to avoid overlong forms; ED stops at 9F to exclude surrogates.
        unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // F0 needs 90.. to avoid overlong forms; F4 stops at 8F (U+10FFFF).
        unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// Walks `text` code point by code point, calling `emit` with each well-formed sequence (or the
// replacement character for a malformed byte); stops after `limit` code points.
template <class Emit>
size_t Walk(std::string_view text, size_t limit, Emit emit) {
    size_t count = 0;
    for (size_t i = 0; i < text.size() && count < limit; ++count) {
        size_t n = SequenceLength(text, i);
        if (n == 0) {
            emit(REPLACEMENT);
            ++i;
        } else {
            emit(text.substr(i, n));
            i += n;
        }
    }
    return count;
}

}  // namespace

bool Utf8::IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t Utf8::CodePointCount(std::string_view text) {
    return Walk(text, std::string_view::npos, [](std::string_view) {});
}

std::string Utf8::Sanitize(std::string_view text) {
    return Prefix(text, std::string_view::npos);
}

std::string Utf8::Prefix(std::string_view text, size_t count) {
    std::string out;
    out.reserve(text.size());
    Walk(text, count, [&](std::string_view piece) { out.append(piece); });
    return out;
}

std::string CutName(std::string_view name, size_t maxLength, size_t keep) {
    if (Utf8::CodePointCount(name) <= maxLength) return Utf8::Sanitize(name);
    return Utf8::Prefix(name, keep) + "...";
}

}  // namespace game
