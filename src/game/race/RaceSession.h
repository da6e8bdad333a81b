// Races as codes. Every race of the game scene starts by seeding the shared generator from a seed of its
// own (drawn from a stream of ordinary races' seeds that no code race touches, or given by a code), so that
// the seed, the level and the start in the drawing order make the same drawings, bots and bot delays again.
// The human's final pick of each round is recorded; a finished race becomes a code that a friend can race
// against (a ghost of the sender's picks), and the daily race is a code made from the UTC date. Code and
// daily races leave the saved level, drawing order and name alone.
#pragma once

#include <optional>
#include <string>

#include "game/race/RaceState.h"

namespace game {

class RaceSession {
  public:
    RaceSession() = delete;

    // Game time is counted in these steps for the picks' frames.
    static constexpr double FRAMES_PER_SECOND = 60.0;

    // The next game scene plays this code's race, or the daily race of `date`.
    static void PlanCode(const RaceCode& code);
    static void PlanDaily(const RaceDate& date);
    // The next game scene plays the progression (leaving a code or daily race).
    static void PlanNormal();
    // A race sent could not be read (`why` is logged); the next main menu says so in its title.
    static void Refuse(const std::string& why);
    // Today's UTC date, from the platform's clock.
    static RaceDate Today();

    // The game scene's set-up: takes the planned race or makes a normal one, and seeds the generator.
    static void BeginScene();
    // The game scene is gone (the loading scene sets the saved level up again): what follows is the
    // progression unless another race is planned.
    static void EndScene();
    static RaceKind Kind();
    // A code or daily race: outside the progression.
    static bool IsSpecial();
    // The level a code or daily race is played at (the saved level otherwise).
    static int32_t Level();
    // The drawing order's position of a code or daily race, and its step to the next drawing.
    static int Position();
    static void Advance();
    // The main menu's title for a code or daily race ("vs Zed", "Daily race"), or once after a race
    // sent was refused ("Bad race link"); empty otherwise.
    static std::string MenuTitle();

    // The round sequence tells when a round starts and ends; the answer panel reports the human's picks.
    static void RoundStarted(int indexRound);
    static void RoundEnded();
    static void HumanPicked(int button, int points);
    // The round running (0 between rounds) and the frames since it started.
    static int CurrentRound();
    static int FramesSinceRoundStart();
    // The sender's pick in round `indexRound` of a code race, if the code has one.
    static std::optional<RacePick> GhostPick(int indexRound);
    // The sender's name, cut as cards cut names ("Friend" when they had none).
    static std::string SenderName();
    // The sender's name on their cards: SenderName, or "Zed (friend)" when it is the receiver's own.
    static std::string GhostName();
    static FlagType GhostFlag();

    // The sender of a code race as a racer: an index none of the race's three racers has.
    static constexpr int GHOST_INDEX = 3;
    // The points of the road from the start line to the finish (the race board's).
    static constexpr int FINISH_POINTS = 9;
    // The sender of a code race as a racer: what they scored in round `indexRound` (0 past their last
    // round or for a wrong pick), and their points after it.
    static int GhostRoundPoints(int indexRound);
    static int GhostPointsAfter(int indexRound);

    // The race's outcome: makes its code (traced as "challenge") and what the menu shares next.
    static void Finish(bool win);
    static bool Finished();
    // How a finished code race went against the sender ("Zed beat you by one round", "You beat Zed");
    // empty otherwise.
    static std::string CompareLine();
    // Who of two runs of picks over the same race reached the finish first (ties: more points at the
    // finish, then the earlier finishing pick; neither at the finish: more points over the rounds both
    // played), said from the side of `mine` against `name`.
    static std::string FriendLine(const std::vector<RacePick>& mine, const std::vector<RacePick>& theirs,
                                  int start, const std::string& name);
    // Points the picks of a race earned, given its start in the drawing order.
    static int PointsOf(const std::vector<RacePick>& picks, int start);
    // The day's result as one line: "Doodle Derby daily 2026-12-26: 4 3 0 2 - won".
    static std::string DailySummary();

    // What the last finished race shares (empty before any): its code, the daily race's line and date.
    // Kept under LAST_RACE_KEY, so that a reload still offers it.
    static const std::string& LastCode();
    static const std::string& LastSummary();
    static const std::string& LastDaily();
    static inline const std::string LAST_RACE_KEY = "LastRace";
    // Reads the last race kept, once per launch; a damaged entry is left out.
    static void LoadLast();
    // Under the menu's title for a code or daily race: it leaves the saved level alone.
    static std::string MenuNote();

  private:
    static RaceState& State();
};

}  // namespace game
