// A race of drawn doodles as a code of the race code family: the same links ("#race=CODE") and command
// ("--race CODE") as a race code, told apart by its first byte. It carries a seed, the drawer's name and
// flag, one to three doodles (word and strokes with their drawing time) and, in a code sent back by
// someone who raced the doodles, their pick of each round.
//
// Bytes: the version byte, then a bit stream (most significant bit first, zero bits to the byte's end),
// then a 16-bit checksum of everything before it, all as base64url without padding. The stream: seed
// (32 bits), flag (8), name length (6) and bytes, pick count (2) and per pick button (3), points (3) and
// frame (14), doodle count (2), and per doodle its row (5), a typed-word bit and the word's length (7) and
// bytes, its drawing time in tenths (8) and its strokes: a Rice parameter k (3), the stroke count
// (Elias gamma) and per stroke its point count (gamma) and each point as its step from the point before
// (from the grid's middle for the first), x then y, zigzag, Rice-coded with k. The writer takes the k
// that makes the doodle shortest (the least on a tie) and the reader accepts no other, so that one race
// has one text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/FlagType.h"
#include "game/draw/Doodle.h"
#include "game/race/RaceCode.h"

namespace game {

struct DoodleCode {
    static constexpr int VERSION = 0x81;
    static constexpr size_t MAX_DOODLES = 3;
    // Longest text accepted: a race of three doodles each within STROKE_BITS and the longest name and
    // words stays under it.
    static constexpr size_t MAX_TEXT_LENGTH = 2000;
    // Bits a doodle's strokes may take: the drawing screen simplifies a doodle further until it fits.
    static constexpr size_t STROKE_BITS = 3000;
    static constexpr size_t MAX_NAME_BYTES = 32;
    static constexpr size_t MAX_WORD_BYTES = 64;
    static constexpr size_t MAX_STROKES = 400;
    static constexpr size_t MAX_POINTS = 1500;
    static constexpr int MAX_FRAME = 16383;

    uint32_t seed = 0;
    std::string name;
    FlagType flag = FlagType::UNITED_STATE;
    std::vector<Doodle> doodles;
    std::vector<RacePick> picks;  // empty, or one per doodle (a race sent back)

    friend bool operator==(const DoodleCode&, const DoodleCode&) = default;

    // The code as text. Names and words are cut to their limits; a doodle beyond the limits is written
    // as it is (and its text then refused by the reader): fit doodles with FitStrokes first.
    std::string Encode() const;
    // Reads a code, or a link or command holding one; on a damaged, foreign or oversized text returns
    // nothing and says why in `error`.
    static std::optional<DoodleCode> Decode(std::string_view text, std::string& error);
    // True when `text` (a code, a link or a command) holds a doodle race rather than a race code.
    static bool IsDoodleText(std::string_view text);
    // Bits the strokes of a doodle take in a code.
    static size_t StrokeBits(const std::vector<DoodleStroke>& strokes);
};

// Simplifies raw strokes (grid units) as SimplifyStrokes does, loosening the tolerance from `tolerance`
// until they fit DoodleCode::STROKE_BITS and its point and stroke limits.
std::vector<DoodleStroke> FitStrokes(const std::vector<std::vector<engine::Vec2>>& raw, float tolerance);

}  // namespace game
