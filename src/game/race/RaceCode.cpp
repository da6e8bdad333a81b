// The race code's binary form and its text, and the daily race of a date.
//
// Bytes, inside the framing of RaceCodeText: format 1, seed (4, little-endian), level (zigzag varint),
// start, flag, name length and bytes, round count, then per round a byte (button in bits 0-2, points in
// bits 3-5) and the frame (varint).
#include "game/race/RaceCode.h"

#include <cstdio>

#include "game/core/DataState.h"
#include "game/core/Utf8.h"
#include "game/race/RaceCodeText.h"
#include "platform/Clock.h"

namespace game {
namespace {

using RaceCodeText::CodeReader;
using RaceCodeText::CodeWriter;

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

}  // namespace

std::string RaceCode::Encode() const {
    CodeWriter w;
    w.Byte(uint8_t(VERSION));
    for (int i = 0; i < 4; ++i) w.Byte(uint8_t(seed >> (8 * i)));
    w.Varint((uint32_t(level) << 1) ^ uint32_t(level >> 31));
    w.Byte(uint8_t(start));
    w.Byte(uint8_t(flag));
    std::string shortName = CutToBytes(name, MAX_NAME_BYTES);
    w.Byte(uint8_t(shortName.size()));
    for (char c : shortName) w.Byte(uint8_t(c));
    size_t count = rounds.size() < MAX_ROUNDS ? rounds.size() : MAX_ROUNDS;
    w.Byte(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
        const RacePick& r = rounds[i];
        int button = r.button >= 0 && r.button <= 4 ? r.button : 0;
        int points = r.points >= 0 && r.points <= 4 ? r.points : 0;
        w.Byte(uint8_t(button | points << 3));
        w.Varint(uint32_t(r.frame < 0 ? 0 : r.frame > MAX_FRAME ? MAX_FRAME : r.frame));
    }
    return RaceCodeText::Wrap(w.bytes);
}

std::optional<RaceCode> RaceCode::Decode(std::string_view text, std::string& error) {
    auto bytes = RaceCodeText::Unwrap(text, RaceCodeKind::Picks, MAX_TEXT_LENGTH, error);
    if (!bytes) return std::nullopt;
    const std::vector<uint8_t>& b = *bytes;
    CodeReader r{b, b.size()};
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
    if (!fieldsOk || !r.ok || !r.AtEnd()) {
        error = "the race code is damaged (it holds values no race has)";
        return std::nullopt;
    }
    // One race, one text: any other spelling of the same race (a longer number, say) is not this
    // game's.
    if (code.Encode() != RaceCodeText::CodePart(text)) {
        error = "the race code is damaged (it is not spelt as the game writes it): copy it again whole";
        return std::nullopt;
    }
    return code;
}

std::string RaceDate::ToText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::optional<RaceDate> RaceDate::FromText(std::string_view text) {
    if (text.size() != 10) return std::nullopt;
    std::string iso(text);
    iso.append("T00:00:00");
    platform::LocalDateTime t;
    if (!platform::LocalDateTime::FromIso(iso, t)) return std::nullopt;
    return RaceDate{t.year, t.month, t.day};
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
