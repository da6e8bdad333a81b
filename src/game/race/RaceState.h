// What the races outside the progression keep across scene loads: the race asked for next, the race the
// game scene plays, the picks made in it, and what the last finished race can share.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/race/RaceCode.h"

namespace game {

enum class RaceKind {
    Normal,  // the progression: saved level, saved drawing order
    Code,    // a race received as a code, raced against the sender's picks
    Daily,   // the day's race, the same for everyone
    Doodle,  // a race of a friend's doodles (game/draw), at the saved level
};

struct PlannedRace {
    RaceKind kind = RaceKind::Code;
    RaceCode code;
    RaceDate date;  // the daily race's date
};

struct RaceState {
    std::optional<PlannedRace> planned;  // taken by the next game scene
    bool refused = false;                // a race sent could not be read: the next menu says so once
    // Where ordinary races draw their seeds: forked from the shared generator at the first race of the
    // launch, and never reseeded by a code or daily race (which reseed the shared generator).
    std::optional<std::mt19937_64> seeds;

    // The race of the game scene in play.
    RaceKind kind = RaceKind::Normal;
    RaceCode race;                // its seed, level and start; for a code race, the sender and picks
    RaceDate date;                // the daily race's date
    int position = 0;             // the drawing order's position, kept here outside the progression
    std::vector<RacePick> picks;  // this race's final picks, one per round started
    int round = 0;                // the round running, 0 between rounds
    double roundStart = 0;        // game time at which it started
    bool finished = false;
    bool won = false;

    // The last finished race.
    RaceKind lastKind = RaceKind::Normal;
    std::string lastCode;
    std::string lastSummary;  // the daily race's one line
    std::string lastDaily;    // and its date
    bool lastLoaded = false;  // read from the preferences (or made) this launch
};

}  // namespace game
