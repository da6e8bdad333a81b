// Doodle races in the game scene: a received doodle race is an ordinary race outside the progression whose
// rounds show the drawer's doodles, drawn over the drawer's own time in the drawer's stroke order, with
// the answers of the catalogue row it names and the drawer's word as the right one. It ends after its
// last doodle, and what it made can be sent back as a doodle race with the receiver's picks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Element.h"
#include "game/core/DrawType.h"
#include "game/draw/DoodleCode.h"
#include "game/race/RaceState.h"

namespace game {

class DoodleRace {
  public:
    DoodleRace() = delete;

    // Plans the race of a race code or a doodle race code (a code, a link or a command); false with the
    // reason in `error` when the text does not read.
    static bool PlanText(std::string_view text, std::string& error);
    static void Plan(const DoodleCode& code);

    // The game scene's set-up, after the race session's: takes the planned doodle race, if any.
    static void BeginScene();
    static bool Active();
    static const DoodleCode* Race();
    // The doodle of round `indexRound` (from 1) of the race in play, if it has one.
    static const Doodle* RoundDoodle(int indexRound);
    static int RoundCount();
    // The round running's doodle, if any.
    static const Doodle* CurrentDoodle();
    // The word a button shows for a kind in the round running: the drawer's typed word in place of the
    // row's own word, the catalogue's word otherwise.
    static std::string Label(DrawType type);
    // The drawing of the round running as an element under `parent` (an animator waiting for "Draw" and
    // the doodle's ink), or null outside a doodle round.
    static engine::Element* MakeDrawing(engine::Element* parent);
    // True after the board's moves of the last doodle's round: the race ends there.
    static bool IsLastRound(int indexRound);

    // "Zed drew, you guessed 2 of 3 in 7.4 s" once the race is over; empty outside a doodle race.
    static std::string EndLine();
    // True when the race in play (or planned) was sent back with the picks of someone who raced it.
    static bool Replied();
    // The race sent back: the same doodles with the receiver's picks, under the receiver's name.
    static std::string ReplyCode(const std::vector<RacePick>& picks, const std::string& name);
};

}  // namespace game
