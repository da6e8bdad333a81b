// The framing of race codes: the check, base64url in its canonical spelling, and the format byte.
#include "game/race/RaceCodeText.h"

#include <array>

namespace game::RaceCodeText {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The shortest code: a format byte, a little body and the check.
constexpr size_t MIN_BYTES = 4;

// FNV-1a over the bytes, salted with the game's name so that another program's data does not pass.
uint16_t Checksum(const std::vector<uint8_t>& bytes, size_t count) {
    uint32_t h = 2166136261u;
    for (char c : std::string_view("DoodleDerby")) h = (h ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
    // Folds the upper half into the lower, so that all 32 bits of the hash bear on the 16-bit
    // check.
    return uint16_t(h ^ (h >> 16));
}

const RaceCodeFormat* FindFormat(uint8_t tag) {
    for (const RaceCodeFormat& f : FORMATS)
        if (f.tag == tag) return &f;
    return nullptr;
}

uint8_t NewestTag() {
    uint8_t newest = 0;
    for (const RaceCodeFormat& f : FORMATS)
        if (f.tag > newest) newest = f.tag;
    return newest;
}

}  // namespace

std::string ToBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        // Three bytes make four characters, highest six bits first: 1, 2, 3 give the values 0, 16,
        // 8, 3, which is "AQID".
        for (int s = 18; s >= 0; s -= 6) out += ALPHABET[(v >> s) & 63];
    }
    // One byte left over makes two characters and two bytes make three. The spare low bits are
    // zero, which FromBase64 insists on: the single byte 1 becomes "AQ".
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        if (rest == 2) out += ALPHABET[(v >> 6) & 63];
    }
    return out;
}

Base64 FromBase64(std::string_view text, std::vector<uint8_t>& out) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[uint8_t(ALPHABET[i])] = i;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = value[uint8_t(c)];
        if (v < 0) return Base64::NotBase64;
        // Old bits fall off the top of acc as it shifts. That does no harm, since only the lowest
        // bits, fewer than 14, are still unread.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    // A length of 4n + 1 leaves six bits that cannot form a byte. "AQ" leaves four zero bits and
    // reads as 1; "AR" yields the same byte but leaves 0001, so it is refused.
    if (text.size() % 4 == 1 || (acc & ((1u << bits) - 1u)) != 0) return Base64::NotCanonical;
    return Base64::Ok;
}

void CodeWriter::Varint(uint32_t v) {
    // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300
    // becomes AC 02.
    while (v >= 0x80) {
        bytes.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    bytes.push_back(uint8_t(v));
}

uint8_t CodeReader::Byte() {
    if (at >= end) {
        // The flag stays down once cleared, so a caller can read a whole record and test ok once
        // at the end.
        ok = false;
        return 0;
    }
    return bytes[at++];
}

uint32_t CodeReader::Varint() {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = Byte();
        v |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            // A last byte of zero after others is a longer spelling of a shorter varint.
            if (shift > 0 && b == 0) ok = false;
            return v;
        }
    }
    // Five groups of seven bits already cover 32, so a fifth byte that announces another is bad.
    ok = false;
    return 0;
}

std::string_view CodePart(std::string_view text) {
    for (std::string_view marker : {std::string_view("race="), std::string_view("--race ")}) {
        size_t at = text.rfind(marker);
        if (at != std::string_view::npos) text = text.substr(at + marker.size());
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    // When something other than blanks follows, the text stays whole, and FromBase64 then refuses
    // it at a character outside the alphabet.
    size_t endOfCode = text.find_first_of(" \r\n&");
    if (endOfCode != std::string_view::npos) {
        // Only blanks may follow the code.
        if (text.find_first_not_of(" \r\n", endOfCode) == std::string_view::npos)
            text = text.substr(0, endOfCode);
    }
    return text;
}

std::string Wrap(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> b = bytes;
    // The sum is taken before its own two bytes are appended, low byte first; Unwrap checks it
    // over the same span and in the same order.
    uint16_t sum = Checksum(b, b.size());
    b.push_back(uint8_t(sum));
    b.push_back(uint8_t(sum >> 8));
    return ToBase64(b);
}

std::optional<RaceCodeFormat> PeekFormat(std::string_view text) {
    text = CodePart(text);
    std::vector<uint8_t> b;
    // Two characters hold 12 bits, enough for the format byte. The cut usually leaves bits of the
    // second byte behind, so NotCanonical is expected here and only NotBase64 counts as failure.
    if (text.size() < 2 || FromBase64(text.substr(0, 2), b) == Base64::NotBase64 || b.empty())
        return std::nullopt;
    if (const RaceCodeFormat* f = FindFormat(b[0])) return *f;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Unwrap(std::string_view text, RaceCodeKind kind, size_t maxLength,
                                           std::string& error) {
    text = CodePart(text);
    if (text.empty()) {
        error = "the race code is empty";
        return std::nullopt;
    }
    if (text.size() > maxLength) {
        error = "the race code is too long (" + std::to_string(text.size()) + " characters, at most " +
                std::to_string(maxLength) + ")";
        return std::nullopt;
    }
    std::vector<uint8_t> b;
    switch (FromBase64(text, b)) {
        case Base64::NotBase64:
            error = "this is not a race code (only letters, digits, '-' and '_' make one)";
            return std::nullopt;
        case Base64::NotCanonical:
            error = "the race code is damaged (it is not spelt as the game writes it): copy it again whole";
            return std::nullopt;
        case Base64::Ok:
            break;
    }
    // The length test must come first: with fewer than two bytes, size() - 2 would wrap around.
    if (b.size() < MIN_BYTES ||
        Checksum(b, b.size() - 2) != uint16_t(b[b.size() - 2] | b[b.size() - 1] << 8)) {
        error = "the race code is damaged (its check does not match): copy it again whole";
        return std::nullopt;
    }
    // Looked up only after the check has matched, so a damaged first byte is reported as damage
    // and not as another version's format.
    const RaceCodeFormat* format = FindFormat(b[0]);
    if (!format && b[0] > NewestTag()) {
        error = "the race code was made by a newer version of the game (code format " + std::to_string(b[0]) +
                "): update the game to race it";
        return std::nullopt;
    }
    if (!format || !format->read) {
        error = "the race code was made by an older version of the game (code format " +
                std::to_string(b[0]) + "), which this version no longer replays";
        return std::nullopt;
    }
    if (format->kind != kind) {
        error = "the race code holds another kind of race";
        return std::nullopt;
    }
    // Only the check is dropped. The format byte stays at index 0, which is why CodeReader starts
    // at 1.
    b.resize(b.size() - 2);
    return b;
}

}  // namespace game::RaceCodeText
