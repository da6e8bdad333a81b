// Whole races through the real scenes: a won race, a lost race, and the pseudonym from the menu to the
// race board.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/core/Constants.h"
#include "game/results/PlayerContainer.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;

// Plays rounds (picking right when `pickRight`) until the outcome is reported; returns the rounds played.
int PlayUntilOutcome(app::HeadlessRunner& runner, bool pickRight, const std::function<void(size_t)>& pick) {
    // The round number doubles as the count of question events to wait for: round 3 is on screen
    // once three such events exist.
    for (size_t round = 1; round <= 20; ++round) {
        // The callback runs before this loop has waited for the round's question, so it must do
        // any waiting it needs itself. With `pickRight` false it is not called at all, which lets
        // the lost race pass an empty std::function; calling an empty one would throw.
        if (pickRight) pick(round);
        EXPECT_TRUE(runner.RunUntil([&] { return runner.EventsNamed("question").size() >= round; }, 10.0));
        // The tap opens both between rounds and at the end of a race, so this one wait covers
        // both, and the outcome can only be looked up after it.
        bool armed = runner.RunUntil(
            [&] { return game::GameManager::Instance()->resultRoundController->CanTapNext(); }, 40.0);
        EXPECT_TRUE(armed) << "round " << round;
        // The ASSERT macros need a function that returns void, so this one records the failure and
        // leaves by hand instead of tapping on results that are not ready.
        if (!armed) return int(round);
        // Checked before the tap, so the final results stay on screen and the caller decides when
        // to leave them.
        if (!runner.EventsNamed("outcome").empty()) return int(round);
        runner.Tap({0.5f, 0.6f});
    }
    ADD_FAILURE() << "no outcome in 20 rounds";
    return 20;
}

class RaceTest : public FlowFixture {};

TEST_F(RaceTest, AlwaysRightAtFourPointsWinsAndStoresTheNextLevel) {
    Open();
    ASSERT_EQ(StoredInt(Constants::QUESTION_INDEX_KEY, 0), 0);
    TapToStart();
    int rounds = PlayUntilOutcome(*runner, true, [this](size_t round) { PickRight(round); });

    // 4 points a round on a 9-point road: the third round reaches the finish, ahead of any bot.
    EXPECT_EQ(rounds, 3);
    int playerPicks = 0;
    for (const auto& pick : runner->EventsNamed("pick")) {
        // Bots report their picks under the same event name; racer 0 is the player.
        if (pick["racer"] != 0) continue;
        ++playerPicks;
        EXPECT_EQ(pick["points"], 4);
    }
    EXPECT_EQ(playerPicks, rounds);
    auto outcome = runner->EventsNamed("outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["win"], true);
    EXPECT_EQ(outcome[0]["racer"], 0);
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    // Once between rounds (twice) and once at the win.
    EXPECT_EQ(StoredInt(Constants::QUESTION_INDEX_KEY, 0), rounds);

    auto& events = Analytics().events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].op, "start");
    EXPECT_EQ(events[0].level, "1");
    EXPECT_EQ(events[1].op, "finish");
    EXPECT_TRUE(events[1].complete);
    // The score is 1 for a win and 0 for a loss, not the race points, which come to 3 x 4 = 12
    // here.
    EXPECT_EQ(events[1].score, 1);
    // The finish carries the level just played, although the stored level is already 2.
    EXPECT_EQ(events[1].level, "1");
    EXPECT_TRUE(events[1].properties.empty());
    EXPECT_EQ(runner->EventsNamed("analytics").size(), 2u);
    EXPECT_EQ(Results().tapToNext->text, "TAP TO NEXT");

    // The tap leaves through the loading scene; the next race opens at level 2.
    runner->Tap({0.5f, 0.6f});
    // While scenes change there may be no menu, so the pointer is tested before it is used.
    ASSERT_TRUE(runner->RunUntil(
        [&] {
            return SceneName() == "MainSceneLevel" && game::MainMenuManager::Instance() &&
                   game::MainMenuManager::Instance()->IsTotallyShow();
        },
        3.0));
    auto scenes = runner->EventsNamed("scene");
    // Guards the index below: `size() - 2` is unsigned and would wrap round on a shorter list.
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes[scenes.size() - 2]["name"], "Loading");
    EXPECT_EQ(game::DataState::CurrentLevel, 2);
    EXPECT_EQ(game::DataState::GameState, game::GameState::MAIN_MENU);
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 2");
}

TEST_F(RaceTest, LostRaceKeepsTheLevelAndReplaysItsLastDrawing) {
    Open();
    TapToStart();
    PlayUntilOutcome(*runner, false, {});
    auto outcome = runner->EventsNamed("outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["win"], false);
    EXPECT_NE(outcome[0]["racer"], 0);
    // Read before the retry, because the next race adds its own question events.
    const std::string lastDraw = runner->EventsNamed("question").back()["draw"];
    // The index moves on between rounds and at a win, but not at a loss. A race lost in round 4
    // therefore leaves it at 3, still pointing at the drawing of round 4, and the retry opens with
    // that one.
    int32_t index = StoredInt(Constants::QUESTION_INDEX_KEY, 0);

    auto& events = Analytics().events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].op, "finish");
    EXPECT_FALSE(events[1].complete);
    EXPECT_EQ(events[1].score, 0);
    EXPECT_EQ(Results().tapToNext->text, "TAP TO RETRY");

    runner->Tap({0.5f, 0.6f});
    ASSERT_TRUE(runner->RunUntil(
        [&] {
            return SceneName() == "MainSceneLevel" && game::MainMenuManager::Instance() &&
                   game::MainMenuManager::Instance()->IsTotallyShow();
        },
        3.0));
    // Asks for the key itself, since reading with a default of 1 could not tell a missing level
    // from a stored 1.
    EXPECT_FALSE(runner->Prefs().HasKey(Constants::CURRENT_LEVEL_KEY));
    EXPECT_EQ(game::DataState::CurrentLevel, 1);
    EXPECT_EQ(StoredInt(Constants::QUESTION_INDEX_KEY, 0), index);
    // The event list keeps the questions of the lost race, so the new one shows only as growth
    // past this count.
    size_t before = runner->EventsNamed("question").size();
    TapToStart();
    ASSERT_TRUE(runner->RunUntil([&] { return runner->EventsNamed("question").size() > before; }, 3.0));
    auto next = runner->EventsNamed("question").back();
    EXPECT_EQ(next["round"], 1);
    EXPECT_EQ(next["draw"], lastDraw);
}

}  // namespace

// The largest 32-bit level stays where it is on a win, through the round results and the win menu,
// instead of wrapping round to a negative level.
TEST_F(RaceTest, AWinAtTheLargestLevelKeepsIt) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    // Stored before the scene opens, so that the menu already shows it.
    PreferenceService::Set<int32_t>(Constants::CURRENT_LEVEL_KEY, top);
    Open();
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 2147483647");
    TapToStart();
    PlayUntilOutcome(*runner, true, [this](size_t round) { PickRight(round); });
    ASSERT_EQ(runner->EventsNamed("outcome").at(0)["win"], true);
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), top);
    EXPECT_EQ(game::DataState::CurrentLevel, top);

    runner->Tap({0.5f, 0.6f});
    ASSERT_TRUE(runner->RunUntil(
        [&] { return SceneName() == "MainSceneLevel" && game::MainMenuManager::Instance(); }, 3.0));
    // The wait above ends as soon as a menu exists, without asking that it be fully shown; one
    // more frame runs before its label is read.
    runner->Step();
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 2147483647");
    // The win menu is reached by a direct call, as a second path on which the level must not pass
    // the maximum.
    Manager().DisplayWinMenu(0.1f, 0);
    ASSERT_TRUE(
        runner->RunUntil([] { return game::DataState::GameState == game::GameState::END_GAME_WIN; }, 1.0));
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), top);
}
