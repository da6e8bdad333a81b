// A finished race as a short URL-safe code: the seed its questions and bots drew from, its level and its
// start in the drawing order, the sender's name and flag, and the sender's final pick of each round with
// the moment it was made. Compact binary in the framing every race code shares (RaceCodeText.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/FlagType.h"

namespace game {

// One round's final pick: the button (1..4, 0 for none), what it was worth (0..4) and when it was made,
// in 60ths of a second of game time since the round started.
struct RacePick {
    int button = 0;
    int points = 0;
    int frame = 0;
    friend bool operator==(const RacePick&, const RacePick&) = default;
};

struct RaceCode {
    // The format byte of the codes this game writes: a race of the drawings replayed by the rules, the
    // random streams and the bots of this version (see RaceCodeText::FORMATS).
    static constexpr int VERSION = 1;
    // Longest text accepted; the longest code this game writes is 160 characters.
    static constexpr size_t MAX_TEXT_LENGTH = 200;
    // Limits of what a code carries: longer names are cut at a character, later rounds are left out.
    static constexpr size_t MAX_NAME_BYTES = 32;
    static constexpr size_t MAX_ROUNDS = 24;
    static constexpr int MAX_FRAME = 16383;

    uint32_t seed = 0;
    int32_t level = 1;
    int start = 0;  // position in the drawing order, 0..23
    std::string name;
    FlagType flag = FlagType::UNITED_STATE;
    std::vector<RacePick> rounds;

    friend bool operator==(const RaceCode&, const RaceCode&) = default;

    // The code as text (what a link carries after "#race=").
    std::string Encode() const;
    // Reads a code, or a link or command line holding one after "race=" or "--race "; on a damaged,
    // foreign, too long or differently spelt text, or a code of a format this game no longer replays,
    // returns nothing and says why in `error`.
    static std::optional<RaceCode> Decode(std::string_view text, std::string& error);
};

// A UTC calendar date.
struct RaceDate {
    int year = 1970, month = 1, day = 1;
    // "YYYY-MM-DD".
    std::string ToText() const;
    // Reads "YYYY-MM-DD" (a real calendar date); nothing on any other text.
    static std::optional<RaceDate> FromText(std::string_view text);
};

// The daily race of a UTC date: the same seed, level and start for everyone that day, and no sender.
RaceCode DailyRace(const RaceDate& date);

}  // namespace game
