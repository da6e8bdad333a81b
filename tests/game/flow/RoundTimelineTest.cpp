// The timing of a round and of its results: menu hide and drawing start, the 3 s pause before the
// results, the staggered board moves, ranking ties, the finish snap and the end of a race.
#include <functional>
#include <vector>

#include "FlowFixture.h"
#include "game/core/Constants.h"
#include "game/core/Player.h"
#include "game/results/PlayerContainer.h"
#include "game/round/DrawingController.h"
#include "game/round/TimerController.h"

namespace {

// Each link of a chain of animations and delayed actions can start up to a frame late.
constexpr double TOLERANCE = 3.0 / 60.0;

class RoundTimelineTest : public FlowFixture {
  protected:
    // Game seconds from now until `done` holds (negative when it never does within `limit`).
    double SecondsUntil(const std::function<bool()>& done, double limit) {
        double start = Now();
        return runner->RunUntil(done, limit) ? Now() - start : -1.0;
    }

    bool DrawingRuns() { return Manager().drawingController->timerController->IsRunning(); }

    game::Player& Racer(int index) { return *Level().players[size_t(index)]; }
    engine::Element* Card(int index) { return Manager().raceBoardController->GetRoadPlayer(index); }

    // Places the racers' cards and round points, then shows the results; counts the reset calls.
    void ShowResults(std::vector<int> points, std::vector<float> startX = {0.f, 0.f, 0.f}) {
        for (int i = 0; i < 3; ++i) {
            Racer(i).points = points[size_t(i)];
            Card(i)->rect.anchorMin.x = Card(i)->rect.anchorMax.x = startX[size_t(i)];
        }
        Results().Show(Level(), [this] { ++resets; });
    }

    int resets = 0;
};

TEST_F(RoundTimelineTest, MenuHideThenHalfASecondThenTheDrawingResultsThreeSecondsAfterTheReveal) {
    Open();
    TapToStart();
    // The click lands on the release frame; from there the menu slides out for 1 s, then 0.5 s more.
    double toQuestion = SecondsUntil([&] { return !runner->EventsNamed("question").empty(); }, 3.0);
    EXPECT_NEAR(toQuestion, 1.0, TOLERANCE);
    EXPECT_FALSE(DrawingRuns());
    EXPECT_NEAR(toQuestion + SecondsUntil([&] { return DrawingRuns(); }, 3.0), 1.5, TOLERANCE);

    ASSERT_TRUE(runner->WaitForEvent("reveal", 25.0));
    double toShow = SecondsUntil([&] { return Results().background->color.a > 0.f; }, 5.0);
    EXPECT_NEAR(toShow, 3.0, TOLERANCE);

    ASSERT_TRUE(runner->RunUntil([&] { return Results().CanTapNext(); }, 10.0));
    runner->Press({0.5f, 0.6f});
    runner->Release({0.5f, 0.6f});
    EXPECT_FALSE(DrawingRuns());
    // From the tap on the results to the next drawing: 1 s, then the 0.5 s of the round start.
    EXPECT_NEAR(SecondsUntil([&] { return DrawingRuns(); }, 3.0) + FRAME, 1.5, TOLERANCE);
    auto questions = runner->EventsNamed("question");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1]["round"], 2);
    EXPECT_EQ(Level().indexRound, 2);
    EXPECT_EQ(StoredInt(game::Constants::QUESTION_INDEX_KEY, 0), 1);
}

TEST_F(RoundTimelineTest, MovesCompleteInRankOrderAndThePromptFollowsTheThirdMove) {
    Open();
    // The player 4 points, the first bot 2, the second bot 0.
    ShowResults({4, 2, 0});
    auto rows = Results().playersParent;
    std::vector<double> done(3, -1.0);
    double start = Now(), prompt = -1.0;
    float targets[3] = {4.f / 9.f, 2.f / 9.f, 0.f};
    runner->RunUntil(
        [&] {
            for (int i = 0; i < 2; ++i)
                if (done[size_t(i)] < 0 && Card(i)->rect.anchorMax.x >= targets[i] - 1e-6f)
                    done[size_t(i)] = Now() - start;
            if (prompt < 0 && Results().tapToNext->enabled) prompt = Now() - start;
            return prompt >= 0;
        },
        6.0);
    EXPECT_NEAR(done[0], 2.75 + 0.4, TOLERANCE);
    EXPECT_NEAR(done[1], 2.75 + 0.2 + 0.5, TOLERANCE);
    // The third racer (0 points) stays put; its completion at 3.75 s arms the tap.
    EXPECT_NEAR(prompt, 2.75 + 1.0, TOLERANCE);
    EXPECT_EQ(Card(2)->rect.anchorMax.x, 0.f);

    const char* counted[3] = {"+4", "+2", "+0"};
    for (int i = 0; i < 3; ++i) {
        auto* row = rows->Child(i)->GetComponent<game::PlayerContainer>();
        ASSERT_NE(row->currentPlayer, nullptr);
        EXPECT_EQ(row->currentPlayer->index, i);
        EXPECT_EQ(row->points->text, counted[i]);
    }
    auto moves = runner->EventsNamed("move");
    ASSERT_EQ(moves.size(), 3u);
    // Requested as the count-ups end: the racer with 0 points first, at once.
    for (const auto& move : moves) EXPECT_EQ(move["order"], move["racer"]);
    EXPECT_EQ(moves[0]["racer"], 2);

    // A press anywhere hides the overlay and calls the reset once; the title shows the coming round.
    EXPECT_EQ(resets, 0);
    runner->Tap({0.5f, 0.9f});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Results().CurrentRound(), 2);
    EXPECT_EQ(Results().roundTitle->GetComponentInChildren<engine::Label>()->text, "ROUND 2");
    runner->RunSeconds(1.0);
    EXPECT_EQ(resets, 1);
    EXPECT_FLOAT_EQ(Results().background->color.a, 0.f);
}

TEST_F(RoundTimelineTest, EqualPointsKeepThePlayerFirstAndTheFirstArrivalDecides) {
    Open();
    // Everyone scores 3 from 0.7: all three reach the finish; the player, ranked first, wins.
    ShowResults({3, 3, 3}, {0.7f, 0.7f, 0.7f});
    runner->RunSeconds(5.0);
    auto rows = Results().playersParent;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows->Child(i)->GetComponent<game::PlayerContainer>()->currentPlayer->index, i);
    auto outcome = runner->EventsNamed("outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["win"], true);
    ASSERT_EQ(Analytics().events.size(), 1u);
    EXPECT_TRUE(Analytics().events[0].complete);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Card(i)->rect.anchorMin.x, 1.f);
    EXPECT_TRUE(Manager().raceBoardController->isEnd);
    // On a win the end label raises and stores the level and moves the drawing sequence on.
    EXPECT_EQ(game::DataState::CurrentLevel, 2);
    EXPECT_EQ(StoredInt(game::Constants::CURRENT_LEVEL_KEY, 1), 2);
    EXPECT_EQ(StoredInt(game::Constants::QUESTION_INDEX_KEY, 0), 1);
}

TEST_F(RoundTimelineTest, OnceABotHasWonTheThirdRacersNextRoundCallIsIgnored) {
    Open();
    // The first bot finishes as rank 0 (lose at 3.15 s); the second bot, rank 2 with 0 points, would
    // call for the next round at 3.75 s, before the end label is in place at 4.05 s.
    ShowResults({0, 4, 0}, {0.f, 0.6f, 0.f});
    runner->RunSeconds(3.85);
    ASSERT_EQ(runner->EventsNamed("outcome").size(), 1u);
    EXPECT_FALSE(Results().CanTapNext());
    EXPECT_FALSE(Results().tapToNext->enabled);
    EXPECT_EQ(Results().CurrentRound(), 1);
    runner->Tap({0.5f, 0.9f});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(SceneName(), "MainSceneLevel");

    runner->RunSeconds(0.4);
    EXPECT_TRUE(Results().CanTapNext());
    EXPECT_TRUE(Results().tapToNext->enabled);
    EXPECT_EQ(Results().tapToNext->text, "TAP TO RETRY");
    EXPECT_EQ(Results().endLabel->GetComponentInChildren<engine::Label>()->text, "YOU LOSE !");
    runner->Press({0.5f, 0.9f});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(runner->EventsNamed("scene").back()["name"], "Loading");
    // A lost race stores nothing.
    EXPECT_EQ(StoredInt(game::Constants::CURRENT_LEVEL_KEY, 1), 1);
    EXPECT_EQ(StoredInt(game::Constants::QUESTION_INDEX_KEY, 0), 0);
}

TEST_F(RoundTimelineTest, NinePointsSpanTheRoadAndTheLastPointSnapsToTheFinish) {
    Open();
    game::Player& player = Racer(0);
    auto* board = Manager().raceBoardController;
    int nextRounds = 0;
    auto next = [&] { ++nextRounds; };
    player.points = 8;
    board->Forward(
        player, [] {}, [] {}, next, 2);
    runner->RunSeconds(1.8);
    EXPECT_NEAR(Card(0)->rect.anchorMin.x, 8.f / 9.f, 1e-5f);
    EXPECT_EQ(nextRounds, 1);
    EXPECT_TRUE(runner->EventsNamed("outcome").empty());

    player.points = 1;
    int wins = 0;
    board->Forward(
        player, [&] { ++wins; }, [] {}, next, 0);
    runner->RunSeconds(0.8);
    EXPECT_EQ(Card(0)->rect.anchorMin.x, 1.f);
    EXPECT_EQ(Card(0)->rect.anchorMax.y, 0.5f);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(nextRounds, 1);
    // A later arrival changes nothing.
    Racer(1).points = 9;
    board->Forward(
        Racer(1), [] {}, [&] { ++wins; }, next, 0);
    runner->RunSeconds(0.8);
    EXPECT_EQ(wins, 1);
}

}  // namespace
