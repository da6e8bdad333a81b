// UTF-8 decoding by hand, strict about overlongs, surrogates and the range limit.
#include "engine/Utf8.h"

namespace engine::utf8 {
namespace {

// Decodes UTF-8 one sequence at a time and builds cleaning, counting and cutting on top of that.
// Decode is the only strict judge of a sequence; IsValid steps with it, and Clean and Count both
// go through Walk, so a count agrees with what an unlimited clean keeps under the same policy.
// Length, Prefix, PopBack and the boundary steps do not decode: they only look for continuation
// bytes (10xxxxxx), so they rely on text that is already valid.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

// Walks `s` code point by code point under `policy`, calling `emit` with each piece kept (a well-formed
// sequence, or the replacement character for a malformed byte); stops after `limit` pieces and returns
// how many it emitted.
template <class Emit>
size_t Walk(std::string_view s, Policy policy, size_t limit, Emit emit) {
    size_t count = 0;
    uint32_t cp;
    for (size_t i = 0; i < s.size() && count < limit;) {
        size_t n = Decode(s, i, cp);
        if (!n) {
            if (policy.replaceMalformed) {
                emit(REPLACEMENT);
                ++count;
            }
            // Only one byte is skipped, so decoding resumes at the very next one: E2 82 41 gives
            // two malformed bytes and then a kept "A".
            ++i;
            continue;
        }
        // A dropped control character does not count towards the limit.
        if (!policy.dropControls || !IsControl(cp)) {
            emit(s.substr(i, n));
            ++count;
        }
        i += n;
    }
    return count;
}

}  // namespace

size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    auto b = [&](size_t k) { return uint8_t(s[i + k]); };
    uint8_t c = b(0);
    size_t len;
    uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // This must come before the loop, which reads up to s[i + len - 1].
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // The minimum for each length refuses overlong forms: C0 80 decodes to 0, below 0x80. On
    // failure `cp` may already be overwritten, so callers use it only when the length is not 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsValid(std::string_view s) {
    uint32_t cp;
    for (size_t i = 0; i < s.size();) {
        size_t n = Decode(s, i, cp);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string Clean(std::string_view s, Policy policy, size_t limit) {
    std::string out;
    out.reserve(s.size());
    Walk(s, policy, limit, [&](std::string_view piece) { out.append(piece); });
    return out;
}

size_t Count(std::string_view s, Policy policy) {
    return Walk(s, policy, std::string_view::npos, [](std::string_view) {});
}

size_t Length(std::string_view s) {
    size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string Prefix(std::string_view s, size_t n) {
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        ++i;
        while (i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return std::string(s.substr(0, i));
}

void PopBack(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (uint8_t(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

size_t NextBoundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

size_t PreviousBoundary(std::string_view s, size_t i) {
    if (i > s.size()) i = s.size();
    if (i == 0) return 0;
    --i;
    while (i > 0 && (uint8_t(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace engine::utf8
