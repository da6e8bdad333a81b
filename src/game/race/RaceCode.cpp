// The race code's binary form and its text, and the daily race of a date.
//
// Bytes: version, seed (4, little-endian), level (zigzag varint), start, flag, name length and bytes,
// round count, then per round a byte (button in bits 0-2, points in bits 3-5) and the frame (varint),
// and last a 16-bit checksum of everything before it.
#include "game/race/RaceCode.h"

#include <array>
#include <cstdio>

#include "game/core/DataState.h"
#include "game/core/Utf8.h"

namespace game {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// FNV-1a over the bytes, salted with the game's name so that another program's data does not pass.
uint16_t Checksum(const std::vector<uint8_t>& bytes, size_t count) {
    uint32_t h = 2166136261u;
    for (char c : std::string_view("DoodleDerby")) h = (h ^ uint8_t(c)) * 16777619u;
    for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
    return uint16_t(h ^ (h >> 16));
}

void PutVarint(std::vector<uint8_t>& out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

std::string ToBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += ALPHABET[(v >> s) & 63];
    }
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        if (rest == 2) out += ALPHABET[(v >> 6) & 63];
    }
    return out;
}

bool FromBase64(std::string_view text, std::vector<uint8_t>& out) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[uint8_t(ALPHABET[i])] = i;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = value[uint8_t(c)];
        if (v < 0) return false;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return true;
}

// Reads the bytes of a code in order; any read past the end or out of range marks it bad.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t end;
    size_t at = 0;
    bool ok = true;

    uint8_t Byte() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    uint32_t Varint() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = Byte();
            v |= uint32_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
};

// The longest start of `name` that fits in `bytes`, cut between characters.
std::string CutToBytes(const std::string& name, size_t bytes) {
    std::string clean = Utf8::Sanitize(name);
    if (clean.size() <= bytes) return clean;
    size_t cut = bytes;
    while (cut > 0 && (uint8_t(clean[cut]) & 0xC0) == 0x80) --cut;
    return clean.substr(0, cut);
}

// Names shown on screen: valid UTF-8 without control characters.
bool IsShowableName(std::string_view name) {
    if (!Utf8::IsValid(name)) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        uint8_t c = uint8_t(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080..U+009F are encoded as C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < name.size() && uint8_t(name[i + 1]) <= 0x9F) return false;
    }
    return true;
}

// The code's own text out of a link ("...#race=CODE") or a command ("doodle-derby --race CODE").
std::string_view CodePart(std::string_view text) {
    for (std::string_view marker : {std::string_view("race="), std::string_view("--race ")}) {
        size_t at = text.rfind(marker);
        if (at != std::string_view::npos) text = text.substr(at + marker.size());
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    size_t endOfCode = text.find_first_of(" \r\n&");
    if (endOfCode != std::string_view::npos) {
        // Only blanks may follow the code.
        if (text.find_first_not_of(" \r\n", endOfCode) == std::string_view::npos)
            text = text.substr(0, endOfCode);
    }
    return text;
}

}  // namespace

std::string RaceCode::Encode() const {
    std::vector<uint8_t> b;
    b.push_back(uint8_t(VERSION));
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(seed >> (8 * i)));
    PutVarint(b, (uint32_t(level) << 1) ^ uint32_t(level >> 31));
    b.push_back(uint8_t(start));
    b.push_back(uint8_t(flag));
    std::string shortName = CutToBytes(name, MAX_NAME_BYTES);
    b.push_back(uint8_t(shortName.size()));
    b.insert(b.end(), shortName.begin(), shortName.end());
    size_t count = rounds.size() < MAX_ROUNDS ? rounds.size() : MAX_ROUNDS;
    b.push_back(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
        const RacePick& r = rounds[i];
        int button = r.button >= 0 && r.button <= 4 ? r.button : 0;
        int points = r.points >= 0 && r.points <= 4 ? r.points : 0;
        b.push_back(uint8_t(button | points << 3));
        PutVarint(b, uint32_t(r.frame < 0 ? 0 : r.frame > MAX_FRAME ? MAX_FRAME : r.frame));
    }
    uint16_t sum = Checksum(b, b.size());
    b.push_back(uint8_t(sum));
    b.push_back(uint8_t(sum >> 8));
    return ToBase64(b);
}

std::optional<RaceCode> RaceCode::Decode(std::string_view text, std::string& error) {
    text = CodePart(text);
    if (text.empty()) {
        error = "the race code is empty";
        return std::nullopt;
    }
    if (text.size() > MAX_TEXT_LENGTH) {
        error = "the race code is too long (" + std::to_string(text.size()) + " characters, at most " +
                std::to_string(MAX_TEXT_LENGTH) + ")";
        return std::nullopt;
    }
    std::vector<uint8_t> b;
    if (!FromBase64(text, b)) {
        error = "this is not a race code (only letters, digits, '-' and '_' make one)";
        return std::nullopt;
    }
    // A length that base64 never has is a code cut short.
    if (text.size() % 4 == 1 || b.size() < 12 ||
        Checksum(b, b.size() - 2) != uint16_t(b[b.size() - 2] | b[b.size() - 1] << 8)) {
        error = "the race code is damaged (its check does not match): copy it again whole";
        return std::nullopt;
    }
    if (b[0] != VERSION) {
        error = "the race code was made by another version of the game (code version " +
                std::to_string(b[0]) + ", this game reads " + std::to_string(VERSION) + ")";
        return std::nullopt;
    }
    Reader r{b, b.size() - 2};
    r.Byte();
    RaceCode code;
    for (int i = 0; i < 4; ++i) code.seed |= uint32_t(r.Byte()) << (8 * i);
    uint32_t zigzag = r.Varint();
    code.level = int32_t((zigzag >> 1) ^ (~(zigzag & 1) + 1));
    code.start = r.Byte();
    int flag = r.Byte();
    size_t nameBytes = r.Byte();
    bool fieldsOk = code.start < DataState::SEQUENCE_LENGTH && flag <= int(FlagType::GERMANY) &&
                    nameBytes <= MAX_NAME_BYTES;
    code.flag = FlagType(flag);
    for (size_t i = 0; fieldsOk && i < nameBytes; ++i) code.name += char(r.Byte());
    fieldsOk = fieldsOk && IsShowableName(code.name);
    size_t count = r.Byte();
    fieldsOk = fieldsOk && count <= MAX_ROUNDS;
    for (size_t i = 0; fieldsOk && r.ok && i < count; ++i) {
        uint8_t pick = r.Byte();
        RacePick p{pick & 7, (pick >> 3) & 7, int(r.Varint())};
        if ((pick >> 6) || p.button > 4 || p.points > 4 || p.frame > MAX_FRAME || (p.button == 0 && p.points))
            fieldsOk = false;
        code.rounds.push_back(p);
    }
    if (!fieldsOk || !r.ok || r.at != r.end) {
        error = "the race code is damaged (it holds values no race has)";
        return std::nullopt;
    }
    return code;
}

std::string RaceDate::ToText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

RaceCode DailyRace(const RaceDate& date) {
    // A 32-bit mix of the date's number (yyyymmdd) spreads neighbouring days over the whole range.
    uint32_t x = uint32_t(date.year * 10000 + date.month * 100 + date.day);
    x ^= 0x44524143u;
    x = (x ^ (x >> 16)) * 0x7feb352du;
    x = (x ^ (x >> 15)) * 0x846ca68bu;
    x ^= x >> 16;
    RaceCode code;
    code.seed = x;
    code.start = int(x % uint32_t(DataState::SEQUENCE_LENGTH));
    code.level = 1 + int((x >> 8) % 10u);
    return code;
}

}  // namespace game
