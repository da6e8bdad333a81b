// The round timer and the drawing playback: point steps at 60 frames per second, tints and labels,
// the switch to fast mode mid-step, the drawing's speed and the reset between questions.
#include <cmath>

#include "RoundFixture.h"
#include "game/core/DataState.h"

namespace {

using engine::Color;
// Runs the round timer and the drawing playback frame by frame and checks points, labels, tints,
// fill and animation speed along the way. The timer splits its duration into four equal steps, one
// per point, and calls back on the frame after the points reach 0. StartDraw triggers the
// animation and starts the timer together, and the fast and normal modes change the pace of both,
// so the two should finish together. Each test calls Build first, and a drawing has to be set with
// SetDraw before StartDraw has any effect.
const Color DARK = Color::FromBytes(41, 87, 153);
const Color LIGHT = Color::FromBytes(101, 150, 204);

using TimerTest = RoundFixture;

// Twenty seconds over four steps is 5 s a step, or 300 frames at 60 frames per second, so the
// points change near frames 300, 600, 900 and 1200.
TEST_F(TimerTest, CountsDownFourStepsAndCallsBackOneFrameAfterZero) {
    Build();
    EXPECT_EQ(timer->GetCurrentPoints(), 4);
    EXPECT_EQ(timer->pointsTimer->text, "4 PTS");
    EXPECT_EQ(timer->parentTimer->color, DARK);
    EXPECT_EQ(timer->fillTimer->color, LIGHT);

    int calls = 0;
    long long endFrame = -1;
    timer->SetDuration(20.f).Begin([&] {
        ++calls;
        endFrame = engine::Engine::Get().FrameCount();
    });
    struct Seen {
        long long frame;
        std::string label;
        Color ring, fill;
    };
    std::vector<Seen> seen;
    int last = 4;
    // Looks at the timer while the frames run and records a row only when the points differ from
    // the last ones seen. The starting 4 is therefore not in `seen`, which ends up with four rows.
    RunUntil([&] {
        if (timer->GetCurrentPoints() != last) {
            last = timer->GetCurrentPoints();
            seen.push_back({engine::Engine::Get().FrameCount(), timer->pointsTimer->text,
                            timer->parentTimer->color, timer->fillTimer->color});
        }
        return calls > 0;
    });

    const Seen expected[] = {{300, "3 PTS", LIGHT, DARK},
                             {600, "2 PTS", DARK, LIGHT},
                             {900, "1 PTS", LIGHT, DARK},
                             {1200, "0 PTS", DARK, DARK}};
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].label);
        // Each step may take one frame more than its share: the fill's overshoot is dropped, not carried.
        EXPECT_GE(seen[i].frame, expected[i].frame);
        // The allowance grows with the step: the first change may fall on frames 300 to 302, the
        // last on 1200 to 1205.
        EXPECT_LE(seen[i].frame, expected[i].frame + long(i) + 2);
        EXPECT_EQ(seen[i].label, expected[i].label);
        EXPECT_EQ(seen[i].ring, expected[i].ring);
        EXPECT_EQ(seen[i].fill, expected[i].fill);
    }
    EXPECT_EQ(calls, 1);
    // The zero is visible for one frame before the callback runs and the label is emptied.
    EXPECT_EQ(endFrame, seen.back().frame + 1);
    EXPECT_EQ(timer->pointsTimer->text, "");
    EXPECT_FALSE(timer->IsRunning());
    // One more second shows that the stopped timer does not call back again.
    Run(1.f);
    EXPECT_EQ(calls, 1);

    // Every change of the points is traced, in order.
    std::vector<int> traced;
    for (auto& t : TracesNamed("points")) traced.push_back(t["value"].get<int>());
    EXPECT_EQ(traced, (std::vector<int>{3, 2, 1, 0}));

    // A reset on the stopped timer shows 4 PTS and the start tints but does not run it.
    timer->ResetTimer();
    EXPECT_EQ(timer->pointsTimer->text, "4 PTS");
    EXPECT_EQ(timer->parentTimer->color, DARK);
    EXPECT_EQ(timer->fillTimer->color, LIGHT);
    // Six seconds is longer than one 5 s step, so a timer that had been started by the reset would
    // already show 3.
    Run(6.f);
    EXPECT_EQ(timer->GetCurrentPoints(), 4);
    // The reset's jump from 0 back to 4 is traced like any other change of the points.
    EXPECT_EQ(TracesNamed("points").back()["value"], 4);
}

TEST_F(TimerTest, StepEndPunchesTheRingAndLeavesItsScale) {
    Build();
    // Four seconds make each step 1 s long, so the next step end cannot fall inside the 0.6 s
    // watched below.
    timer->SetDuration(4.f).Begin([] {});
    RunUntil([&] { return timer->GetCurrentPoints() == 3; });
    Run(0.1f);
    // A tenth of a second after the step end the punch is still moving the scale; half a second
    // later the scale must be back to exactly 1, with no remainder to build up over the steps.
    EXPECT_NE(timer->GetElement()->localScale, engine::Vec3(1.f));
    Run(0.5f);
    EXPECT_EQ(timer->GetElement()->localScale, engine::Vec3(1.f));
}

TEST_F(TimerTest, ColorsOutsideOneToFourAreTheZeroPointColor) {
    Build();
    for (int points : {-1, 0, 7}) EXPECT_EQ(timer->GetColorByPoint(points), DARK) << points;
    EXPECT_EQ(timer->GetColorByPoint(3), LIGHT);
}

TEST_F(TimerTest, SecondBeginOnlyReplacesTheCallback) {
    Build();
    int first = 0, second = 0;
    // Eight seconds give 2 s steps, so after 3 s the timer shows 3 points and is about halfway
    // through its second step.
    timer->SetDuration(8.f).Begin([&] { ++first; });
    Run(3.f);
    const float fill = timer->fillTimer->FillAmount();
    timer->Begin([&] { ++second; });
    EXPECT_EQ(timer->GetCurrentPoints(), 3);
    // Neither the points nor the partly run fill may jump when Begin is called on a running timer.
    EXPECT_FLOAT_EQ(timer->fillTimer->FillAmount(), fill);
    RunUntil([&] { return first + second > 0; });
    // The first callback is replaced, not queued: the countdown ends once and calls the second one
    // alone.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(TimerTest, WithoutADurationTheCountdownEndsInFourFrames) {
    Build();
    int calls = 0;
    timer->ResetTimer();
    timer->Begin([&] { ++calls; });
    // With no duration set, a step ends on every frame: 4, 3, 2, 1, 0 takes four frames, and the
    // fifth brings the callback.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(timer->GetCurrentPoints(), 0);
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, OnEndResetsOnlyWhileAGameIsInProgress) {
    Build();
    timer->SetDuration(0.f).Begin([] {});
    RunUntil([&] { return !timer->IsRunning(); });
    // The countdown has finished and no game is in progress yet, so OnEnd leaves the 0 in place.
    // The same call after the state becomes IN_GAME brings the points back to 4.
    timer->OnEnd();
    EXPECT_EQ(timer->GetCurrentPoints(), 0);
    game::DataState::GameState = game::GameState::IN_GAME;
    timer->OnEnd();
    EXPECT_EQ(timer->GetCurrentPoints(), 4);
}

using DrawingTest = RoundFixture;

TEST_F(DrawingTest, DrawingPlaysOverTheDrawingTimeAndEndsWithTheTimer) {
    Build();
    drawing->SetDraw(Level());
    engine::Element* copy = drawing->CurrentDrawing();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "BearContainer");
    engine::Animator* animator = drawing->CurrentAnimator();
    ASSERT_NE(animator, nullptr);
    // The speed is the clip length over the drawing time, here 10 s / 20 s = 0.5.
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);  // the Bear clip lasts 10 s
    Run(1.f);
    EXPECT_EQ(animator->NormalizedTime(), 0.f) << "the drawing waits for StartDraw";

    int ends = 0;
    drawing->StartDraw([&] { ++ends; });
    EXPECT_EQ(animator->TriggerHistory(), (std::vector<std::string>{"Draw"}));
    // StartDraw hands the 20 s drawing time to the timer, which makes four steps of 5 s.
    EXPECT_FLOAT_EQ(timer->StepDuration(), 5.f);
    Run(10.f);
    // Ten seconds at half speed play 5 s of the 10 s clip.
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.01f);
    int frames = RunUntil([&] { return ends > 0; });
    // The other 10 s are 600 frames. The tolerance leaves room for the extra frame a step may take
    // and for the callback's own frame.
    EXPECT_NEAR(frames, 600, 6);
    EXPECT_NEAR(animator->NormalizedTime(), 1.f, 0.01f);
}

TEST_F(DrawingTest, FastModeMidStepKeepsTheFillAndRunsTheRestFourTimesFaster) {
    Build();
    drawing->SetDraw(Level());
    drawing->StartDraw([this] { ended = true; });
    Run(8.f);
    ASSERT_EQ(timer->GetCurrentPoints(), 3);
    const float fill = timer->fillTimer->FillAmount();
    // The first step used 5 of the 8 s, so the second stands at 3 s of 5 s.
    EXPECT_NEAR(fill, 0.6f, 0.01f);

    drawing->FastDrawing();
    // Fast mode divides the 20 s drawing time by four: clip speed 10 / 5 = 2, timer step 5 / 4 =
    // 1.25 s.
    EXPECT_FLOAT_EQ(drawing->CurrentAnimator()->speed, 2.f);
    EXPECT_FLOAT_EQ(timer->StepDuration(), 1.25f);
    EXPECT_EQ(drawing->GetDrawDuration(), 5.f);
    // The fill must not jump at the switch; only the rest of the step runs at the new pace.
    EXPECT_FLOAT_EQ(timer->fillTimer->FillAmount(), fill);
    EXPECT_NEAR(RunUntil([&] { return timer->GetCurrentPoints() == 2; }), 30, 2);  // 0.4 of 1.25 s

    // Back to normal in the same question: 5 s steps again, nothing restarted.
    drawing->NormalDrawing();
    EXPECT_FLOAT_EQ(drawing->CurrentAnimator()->speed, 0.5f);
    EXPECT_FLOAT_EQ(timer->StepDuration(), 5.f);
    EXPECT_EQ(timer->GetCurrentPoints(), 2);
    drawing->FastDrawing();
    // 8 s normal, then the remaining 12 s at four times the pace: the end at about 11 s.
    RunUntil([&] { return ended; });
    EXPECT_NEAR(engine::Engine::Get().GameTime(), 11.0, 0.1);
    // The clip plays 8 s at speed 0.5 and 3 s at speed 2, that is 4 + 6 = 10 s, its whole length.
    // Drawing and timer stay together across the switches.
    EXPECT_NEAR(drawing->CurrentAnimator()->NormalizedTime(), 1.f, 0.02f);
}

// StartDraw without an earlier SetDraw has nothing to play: the timer stays stopped at 4 and the
// callback is not run.
TEST_F(DrawingTest, StartBeforeAnyDrawingStartsNothing) {
    Build();
    int ends = 0;
    drawing->StartDraw([&] { ++ends; });
    EXPECT_FALSE(timer->IsRunning());
    Run(1.f);
    EXPECT_EQ(timer->GetCurrentPoints(), 4);
    EXPECT_EQ(ends, 0);
}

TEST_F(DrawingTest, ResetShowsOnlyTheNextDrawingAtTheNormalTime) {
    Build();
    drawing->SetDraw(Level());
    drawing->StartDraw([this] { ended = true; });
    drawing->FastDrawing();
    RunUntil([&] { return ended; });

    drawing->ResetDraw();
    fast->ResetFastButton();  // the reset step sets the speed of the drawing being removed: harmless
    EXPECT_EQ(timer->GetCurrentPoints(), 4);
    // One frame passes before the old copy is expected to be gone.
    Frame();
    EXPECT_EQ(drawing->CurrentDrawing(), nullptr);
    EXPECT_EQ(drawing->CurrentAnimator(), nullptr);
    drawing->NormalDrawing();  // and so is a later one

    // The level follows the question index, so the next SetDraw takes the Crown drawing instead of
    // the Bear.
    game::DataState::IncreaseIndexQuestion();
    drawing->SetDraw(Level());
    // A count of one proves that the Bear copy was removed, and makes the access to child 0 below
    // valid.
    ASSERT_EQ(drawing->GetElement()->ChildCount(), 1);
    EXPECT_EQ(drawing->GetElement()->Child(0)->name, "CrownContainer");
    // The fast mode used for the previous question does not carry over to this one.
    EXPECT_EQ(drawing->GetDrawDuration(), 20.f);
    EXPECT_FLOAT_EQ(drawing->CurrentAnimator()->speed, 9.f / 20.f);  // the Crown clip lasts 9 s
}

}  // namespace
