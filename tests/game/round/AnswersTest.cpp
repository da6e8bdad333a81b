// The answer panel: the player's picks, the bots' right and wrong picks, the markers, the reveal's
// scoring and tints, and the reset.
#include <algorithm>
#include <map>

#include "RoundFixture.h"
#include "engine/Random.h"
#include "game/content/Theme.h"
#include "game/results/PlayerContainer.h"

namespace {

using game::AnswersController;
using game::PlayerContainer;

class AnswersTest : public RoundFixture {
  protected:
    // With the bots off, the only picks are those a test makes itself, which is what allows exact
    // counts of markers, traces and vibrations.
    AnswersTest() { botsPlay = false; }
    int Vibrations() const {
        return int(std::count(bridge.calls.begin(), bridge.calls.end(), "vibrate(75)"));
    }
    // The racer indexes whose markers sit on button n, in child order.
    std::vector<int> MarkersOn(int n) const {
        std::vector<int> out;
        for (PlayerContainer* m : AnswersController::MarkersUnder(Answer(n)->GetElement()))
            out.push_back(m->currentPlayer->index);
        return out;
    }
    // Compares by identity and gives 0, which is no button number, for a pointer that is none of
    // the four.
    int ButtonNumberOf(const engine::Button* b) const {
        for (int n = 1; n <= 4; ++n)
            if (Answer(n) == b) return n;
        return 0;
    }
    // The points fall from 4 towards 0 while the drawing runs and the wait is for an exact value,
    // so ask only for one that has not gone by yet.
    void RunToPoints(int points) {
        RunUntil([&] { return timer->GetCurrentPoints() == points; });
    }
};

TEST_F(AnswersTest, DisplayWritesTheChoicesAndOpensAfterTheButtonsAppear) {
    Build();
    answers->DisplayAnswers(Level());
    EXPECT_EQ(LabelOf(1), "Dog");
    EXPECT_EQ(LabelOf(2), "Rabbit");
    EXPECT_EQ(LabelOf(3), "Basketball");
    EXPECT_EQ(LabelOf(4), "Bear");
    drawing->SetDraw(Level());
    drawing->StartDraw([] {});
    // The two checks sit on either side of the opening: at 0.2 s the buttons are still growing, at
    // 0.55 s even the fourth has its full size and taps count.
    Run(0.2f);
    Tap(1);  // still appearing: ignored
    EXPECT_FALSE(answers->CanClick());
    EXPECT_TRUE(MarkersOn(1).empty());
    Run(0.35f);
    EXPECT_TRUE(answers->CanClick());
    EXPECT_EQ(Answer(4)->GetElement()->localScale, engine::Vec3(1.f));
    Tap(1);
    EXPECT_EQ(MarkersOn(1), std::vector<int>{0});
}

TEST_F(AnswersTest, PlayerPicks) {
    struct Case {
        const char* name;
        std::function<void()> play;
        // Positive means the right button and negative a wrong one. The sign is turned into a
        // number only after the play, once the question has set which button is right.
        int markerButton;  // 0: no marker
        // `pointsTmp` holds the points of the latest accepted pick; the other two count accepted
        // picks, so a refused tap must leave them alone.
        int pointsTmp, vibrations, picks;
    };
    const Case cases[] = {
        {"change of pick moves the marker and records the later points",
         [this] {
             // Picks at 4 points, then at 2. The later pick replaces the earlier one although it
             // is worth less, so 2 points remain, with two vibrations and two traces.
             Tap(RightButton());
             RunToPoints(2);
             Tap(WrongButton());
         },
         -1, 2, 2, 2},
        {"same button twice: the second tap does nothing",
         [this] {
             // The repeat comes at 3 points, yet the 4 of the first tap must stand.
             Tap(RightButton());
             RunToPoints(3);
             Frame();
             Tap(RightButton());
             EXPECT_EQ(Answer(RightButton())->GetElement()->localScale, engine::Vec3(1.f)) << "no punch";
         },
         +1, 4, 1, 1},
        {"a pick at 0 points is refused",
         [this] {
             RunToPoints(0);
             Tap(RightButton());
         },
         0, 0, 0, 0},
        {"a tap after the reveal is refused although taps are still open",
         [this] {
             // `CanClick` is still true after the reveal, so this refusal has to come from a check
             // other than the one that ignores early taps.
             RunUntil([&] { return ended; });
             answers->DisplayResults(Level());
             EXPECT_TRUE(answers->CanClick());
             Tap(RightButton());
         },
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected counts are absolute, so each case needs a fresh start; otherwise vibrations
        // and traces of the case before would be added in.
        Restart();
        Build();
        StartQuestion();
        c.play();
        Frame();  // markers removed by a move are freed at the end of the frame
        const int right = RightButton(), wrong = WrongButton();
        const int onButton = c.markerButton > 0 ? right : c.markerButton < 0 ? wrong : 0;
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(MarkersOn(n), n == onButton ? std::vector<int>{0} : std::vector<int>{})
                << "button " << n;
        EXPECT_EQ(Level().players[0]->pointsTmp, c.pointsTmp);
        EXPECT_EQ(Vibrations(), c.vibrations);
        EXPECT_EQ(int(TracesNamed("pick").size()), c.picks);
    }
}

TEST_F(AnswersTest, MarkerShowsTheRacerAndThePointsOfThePick) {
    Build();
    Level().players[0]->SetPseudo("Ana");
    StartQuestion();
    Tap(2);
    RunToPoints(3);
    // The bot picks one step later than the player, so the two badges must differ: +4 against +3.
    answers->SelectGoodAnswer(1);
    auto human = AnswersController::MarkersUnder(Answer(2)->GetElement());
    auto bot = AnswersController::MarkersUnder(Answer(RightButton())->GetElement());
    ASSERT_EQ(human.size(), 1u);
    ASSERT_EQ(bot.size(), 1u);
    EXPECT_EQ(human[0]->GetElement()->name, "PlayerAnswerContainer0 (copy)");
    EXPECT_EQ(bot[0]->GetElement()->name, "PlayerAnswerContainer1 (copy)");
    EXPECT_EQ(human[0]->pseudo->text, "Ana");
    EXPECT_EQ(human[0]->points->text, "+4");
    EXPECT_TRUE(human[0]->pointsContainer->GetElement()->ActiveSelf());
    EXPECT_EQ(bot[0]->points->text, "+3");
    // Compares pointers: the marker refers to the level's own racer, not to a copy.
    EXPECT_EQ(bot[0]->currentPlayer, Level().players[1].get());
    EXPECT_EQ(Level().players[1]->pointsTmp, 3);
    Run(0.5f);
    EXPECT_EQ(human[0]->GetElement()->localScale, engine::Vec3(1.f));

    auto picks = TracesNamed("pick");
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0]["racer"], 0);
    EXPECT_EQ(picks[0]["button"], 2);
    EXPECT_EQ(picks[0]["label"], "Rabbit");
    EXPECT_EQ(picks[0]["points"], 4);
    EXPECT_EQ(picks[1]["racer"], 1);
    EXPECT_EQ(picks[1]["button"], RightButton());
    EXPECT_EQ(picks[1]["label"], "Bear");
    EXPECT_EQ(picks[1]["points"], 3);
    // The human's pick shows the fast-draw button.
    EXPECT_EQ(fastElement->localScale, engine::Vec3(1.f));
}

TEST_F(AnswersTest, RevealScoresExactlyTheRacersOnTheRightButton) {
    Build();
    StartQuestion();
    const int right = RightButton();
    Tap(right);
    RunToPoints(3);
    answers->SelectGoodAnswer(1);
    // Names the button directly instead of letting a wrong decision draw one, which keeps chance
    // out of the scores.
    answers->SelectAnswer(Answer(WrongButton()), 2, Level());
    RunUntil([&] { return ended; });
    answers->DisplayResults(Level());

    // Each racer gets the points held at the moment of the pick, not those left at the reveal: 4
    // for the early tap, 3 for the later one, none for the wrong button.
    EXPECT_EQ(Level().players[0]->points, 4);
    EXPECT_EQ(Level().players[1]->points, 3);
    EXPECT_EQ(Level().players[2]->points, 0);
    // This is the first question, so the totals equal the round's points.
    EXPECT_EQ(Level().players[0]->totalPoints, 4);
    EXPECT_EQ(Level().players[1]->totalPoints, 3);
    EXPECT_EQ(Level().players[2]->totalPoints, 0);
    auto reveals = TracesNamed("reveal");
    ASSERT_EQ(reveals.size(), 1u);
    EXPECT_EQ(reveals[0]["right"], "Bear");
    EXPECT_EQ(reveals[0]["scores"], nlohmann::json::array({4, 3, 0}));
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "DISPLAY RESULTS"), logLines.end());

    // Lets the tints and scale animations finish, because the checks below compare colours and
    // sizes exactly.
    Run(0.6f);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        engine::Element* b = Answer(n)->GetElement();
        EXPECT_EQ(b->GetComponent<engine::Image>()->color,
                  n == right ? game::Theme::ANSWER_RIGHT : game::Theme::ANSWER_WRONG);
        EXPECT_EQ(b->GetComponentInChildren<engine::ParticleEffect>()->PlayCount(), n == right ? 1 : 0);
        EXPECT_EQ(b->localScale, engine::Vec3(1.f));
    }
    EXPECT_EQ(fastElement->localScale, engine::Vec3(0.f)) << "the fast-draw button hides at the reveal";
    EXPECT_EQ(MarkersOn(right), (std::vector<int>{0, 1})) << "markers stay until the reset";
}

TEST_F(AnswersTest, NobodyRightScoresNobodyButStillShowsTheRightButton) {
    Build();
    StartQuestion();
    Tap(WrongButton());
    RunUntil([&] { return ended; });
    // The tint and the particles belong to the button, not to a scorer, so they must appear even
    // when all scores are 0.
    answers->DisplayResults(Level());
    Run(0.6f);
    for (auto& p : Level().players) EXPECT_EQ(p->points, 0);
    engine::Element* right = Answer(RightButton())->GetElement();
    EXPECT_EQ(right->GetComponent<engine::Image>()->color, game::Theme::ANSWER_RIGHT);
    EXPECT_EQ(right->GetComponentInChildren<engine::ParticleEffect>()->PlayCount(), 1);
}

TEST_F(AnswersTest, ResetEmptiesThePanelAndTapsStayBoundOnce) {
    Build();
    StartQuestion();
    Tap(1);
    // Switches to fast drawing so that the reset has something to undo; the duration must be back
    // at 20 s afterwards.
    fast->OnClick();
    RunUntil([&] { return ended; });
    answers->DisplayResults(Level());
    Run(3.f);
    ResetQuestion();
    EXPECT_FALSE(answers->CanClick());
    EXPECT_FALSE(fast->IsFast());
    EXPECT_EQ(drawing->GetDrawDuration(), 20.f);
    Run(0.2f);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(MarkersOn(n).empty());
        EXPECT_EQ(Answer(n)->GetElement()->GetComponent<engine::Image>()->color, game::Theme::ANSWER_DEFAULT);
        EXPECT_EQ(Answer(n)->GetElement()->localScale, engine::Vec3(0.f));
    }

    // The next question binds the buttons again; one tap is still one pick.
    StartQuestion();
    Tap(3);
    // A doubled listener could hide from the pick count, since a second tap on the same button
    // does nothing, so the listeners are counted too.
    EXPECT_EQ(Answer(3)->onClick.ListenerCount(), 1u);
    // The traces cover both questions: one pick from the first and one from this.
    EXPECT_EQ(int(TracesNamed("pick").size()), 2);
    EXPECT_EQ(MarkersOn(3), std::vector<int>{0});
}

TEST_F(AnswersTest, ARacerTheLevelDoesNotHaveIsIgnored) {
    Build();
    StartQuestion();
    // The racers are 0 to 2, so 3 is the first index past the end and -1 the last before the
    // start.
    answers->SelectAnswer(Answer(1), 3, Level());
    answers->SelectAnswer(Answer(1), -1, Level());
    EXPECT_TRUE(MarkersOn(1).empty());
    EXPECT_TRUE(TracesNamed("pick").empty());
}

// Regression: the right pick is recognised by the button's own label; a human's pseudonym equal to the
// drawing's word, on a marker sitting before the right button, does not draw the bot there.
TEST_F(AnswersTest, RightPickIgnoresAMarkerReadingTheWord) {
    Build();
    Level().players[0]->SetPseudo("Bear");
    StartQuestion();
    // The case only means something if the marker on button 1 comes before the right button, so
    // the test stops when the right one is not 4.
    ASSERT_EQ(RightButton(), 4);
    Tap(1);
    answers->SelectGoodAnswer(2);
    EXPECT_EQ(MarkersOn(4), std::vector<int>{2});
    EXPECT_EQ(MarkersOn(1), std::vector<int>{0});
}

// A wrong decision draws among the labels that do not read the word: the wrong buttons' own labels and
// both labels (pseudonym, points) of every marker placed, each counted for the button that holds it.
TEST_F(AnswersTest, WrongPickCandidatesCountEveryMarkerLabel) {
    struct Case {
        const char* name;
        const char* pseudo;
        std::function<void()> place;
        std::map<int, int> rightAndFirstWrong;  // candidates on the right button (key 0) and button 1
    };
    // Questions here show Dog, Rabbit, Basketball, Bear with Bear right (button 4).
    const Case cases[] = {
        {"no marker: the three wrong buttons once each", "Ana", [] {}, {{0, 0}, {1, 1}}},
        {"the human's marker on the right button: two more for it",
         "Ana",
         [this] { Tap(4); },
         {{0, 2}, {1, 1}}},
        {"a pseudonym reading the word adds only its points badge",
         "Bear",
         [this] { Tap(4); },
         {{0, 1}, {1, 1}}},
        {"markers on a wrong button count there",
         "Ana",
         [this] {
             // Each marker brings two labels. Button 1 has its own and the player's two, making 3;
             // button 4 has only the bot's two, as its own label reads the word.
             Tap(1);
             answers->SelectGoodAnswer(2);
         },
         {{0, 2}, {1, 3}}},
        {"a moved marker counts only where it now sits",
         "Ana",
         [this] {
             // After the move button 1 counts 1 + 2 = 3 and button 4 falls back to 0. The frame
             // that follows frees the old marker, which would otherwise still be counted.
             Tap(4);
             RunToPoints(3);
             Tap(1);
             Frame();
         },
         {{0, 0}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Build();
        Level().players[0]->SetPseudo(c.pseudo);
        StartQuestion();
        ASSERT_EQ(RightButton(), 4);
        c.place();
        std::map<int, int> count;
        // The list holds one entry per label, so the same button can appear several times, and
        // that repetition is its weight in the draw.
        for (engine::Button* b : answers->WrongCandidates()) count[ButtonNumberOf(b)]++;
        // Indexing the map creates a 0 for a button that never came up, which the cases expecting
        // no candidates rely on.
        EXPECT_EQ(count[4], c.rightAndFirstWrong.at(0));
        EXPECT_EQ(count[1], c.rightAndFirstWrong.at(1));
        EXPECT_EQ(count[2], 1);
        EXPECT_EQ(count[3], 1);
    }
}

// With the human's marker on the right button, a bot's wrong decision lands there with chance 2/5 and on
// each wrong button with chance 1/5; with no marker, each wrong button takes 1/3.
TEST_F(AnswersTest, WrongPickLandsOnTheRightButtonThroughAMarker) {
    for (bool humanOnRight : {false, true}) {
        SCOPED_TRACE(humanOnRight ? "human on the right button" : "no marker");
        Restart();
        // A fixed seed makes the 4000 draws repeatable, so the test cannot pass on one run and
        // fail on the next.
        engine::Random::Seed(7);
        Build();
        StartQuestion();
        ASSERT_EQ(RightButton(), 4);
        if (humanOnRight) Tap(4);
        std::map<int, int> landed;
        const int N = 4000;
        for (int i = 0; i < N; ++i) {
            answers->SelectWrongAnswer(1);
            ASSERT_EQ(traces.back()["ev"], "pick");
            landed[traces.back()["button"].get<int>()]++;
            // Takes the bot's marker away so that every draw starts from the same candidates. Left
            // in place, its two labels would shift the odds, and landing on the same button again
            // would do nothing and leave no new trace.
            answers->RemovePlayerContainer(1);
            Frame();
            // Every frame moves the clock on and a pick at 0 points is refused, so the timer is
            // wound back as soon as it drops below 4.
            if (timer->GetCurrentPoints() < 4) timer->ResetTimer();
        }
        // There are five candidates with the marker, three wrong labels and its two, hence 2/5 and
        // 1/5. Over 4000 draws the standard deviation of a share of 0.4 is about 0.008, so the
        // tolerance of 0.03 is nearly four of them.
        const double onRight = humanOnRight ? 2.0 / 5.0 : 0.0, onWrong = humanOnRight ? 1.0 / 5.0 : 1.0 / 3.0;
        EXPECT_NEAR(landed[4] / double(N), onRight, 0.03);
        for (int n = 1; n <= 3; ++n) EXPECT_NEAR(landed[n] / double(N), onWrong, 0.03) << "button " << n;
    }
}

// Regression: a vibrator that cannot be reached is logged once; the pick completes as usual.
TEST_F(AnswersTest, VibratorFailureDoesNotStopThePick) {
    Build();
    // Set after the build, so the failure meets the picks and not the setup.
    bridge.failAll = true;
    StartQuestion();
    Tap(1);
    RunToPoints(3);
    Tap(2);
    EXPECT_EQ(MarkersOn(2), std::vector<int>{0});
    EXPECT_EQ(Level().players[0]->pointsTmp, 3);
    EXPECT_EQ(fastElement->localScale.x > 0.f, true);
    // Two picks were made and both met the failure, so a single line shows that the message is not
    // repeated.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("vibrator") != std::string::npos; }),
              1);
    EXPECT_TRUE(TracesNamed("vibrate").empty());
}

}  // namespace
