// The fast-draw button (taps, look, appearance and its animator) and the tutorial hints with their guard.
#include "RoundFixture.h"
#include "game/core/DataState.h"
#include "game/round/TutorialController.h"

namespace {

using FastButtonTest = RoundFixture;

// Callers dereference the result, so the element must have an animator.
engine::Animator* IdleAnimator(engine::Element* e) {
    return e->GetComponent<engine::Animator>();
}

TEST_F(FastButtonTest, TapSwitchesToFastAndOffersNormal) {
    Build();
    EXPECT_FALSE(IdleAnimator(fastElement)->enabled) << "the idle animation waits for Show";
    StartQuestion();
    // The player's answer is what brings the button up; the half second lets it finish appearing,
    // after which its idle animation is on.
    Tap(1);
    Run(0.5f);
    ASSERT_TRUE(IdleAnimator(fastElement)->enabled);

    // The tap goes through the button's event, so the link from the button to its controller is
    // tested too.
    fastElement->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(fast->IsFast());
    EXPECT_EQ(fast->buttonText->text, "NORMAL");
    ASSERT_NE(fast->childImage->sprite, nullptr);
    EXPECT_EQ(fast->childImage->sprite->path, "Images/icon-play");
    EXPECT_EQ(drawing->GetDrawDuration(), 5.f);
    // The timer's step follows the drawing's duration: 5 s / 4 = 1.25 s.
    EXPECT_FLOAT_EQ(timer->StepDuration(), 1.25f);
    EXPECT_FALSE(IdleAnimator(fastElement)->enabled) << "off during the punch";
    Run(0.55f);
    EXPECT_TRUE(IdleAnimator(fastElement)->enabled);
    EXPECT_EQ(fastElement->localScale, engine::Vec3(1.f));

    // The reset of the answer panel brings back normal mode.
    RunUntil([&] { return ended; });
    // Showing the results hides the button. The idle animation goes off at once, because it moves
    // the same scale that the hiding then takes down to 0.
    answers->DisplayResults(Level());
    EXPECT_FALSE(IdleAnimator(fastElement)->enabled);
    Run(0.5f);
    EXPECT_EQ(fastElement->localScale, engine::Vec3(0.f));
    ResetQuestion();
    EXPECT_FALSE(fast->IsFast());
    EXPECT_EQ(fast->buttonText->text, "FAST");
    EXPECT_EQ(fast->childImage->sprite->path, "Images/icon-fast-play");
    EXPECT_EQ(drawing->GetDrawDuration(), 20.f);
}

TEST_F(FastButtonTest, TapsDuringThePunchAreIgnored) {
    struct Case {
        float gap;
        bool fastAfter;
        float drawDuration;
    };
    // The second tap at 0.2 s falls within the punch and changes nothing, so fast mode and its 5 s
    // stay. At 0.6 s the punch is over, and the tap switches back to normal and 20 s.
    const Case cases[] = {{0.2f, true, 5.f}, {0.6f, false, 20.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // The first case ends in fast mode, so each case needs a fresh scene and fresh statics.
        Restart();
        Build();
        StartQuestion();
        fast->OnClick();
        Run(c.gap);
        fast->OnClick();
        EXPECT_EQ(fast->IsFast(), c.fastAfter);
        EXPECT_EQ(drawing->GetDrawDuration(), c.drawDuration);
        EXPECT_EQ(fast->buttonText->text, c.fastAfter ? "NORMAL" : "FAST");
    }
}

// A punch that ends after the reveal has hidden the button leaves the idle animation off.
TEST_F(FastButtonTest, HideDuringAPunchKeepsTheAnimatorOff) {
    Build();
    fast->Show();
    Run(0.5f);
    fast->OnClick();
    // The button is hidden 0.2 s into the punch. The 0.6 s that follow go past the punch's end,
    // where the idle animation would otherwise come on again.
    Run(0.2f);
    fast->Hide();
    Run(0.6f);
    EXPECT_FALSE(IdleAnimator(fastElement)->enabled);
    EXPECT_EQ(fastElement->localScale, engine::Vec3(0.f));
}

class TutorialTest : public RoundFixture {
  protected:
    // The game's own tutorial hints, on the round's canvas.
    void BuildTutorial() {
        // The hints are built while the scene loads, so they start together with the round. The
        // three pointers are null until this has run.
        Build([this](engine::Scene& scene) {
            tutorial = game::content::BuildTutorial(scene.Find("Canvas"));
            hand1 = tutorial->handStep1;
            hand2 = tutorial->handStep2;
        });
    }
    game::TutorialController* tutorial = nullptr;
    engine::Element* hand1 = nullptr;
    engine::Element* hand2 = nullptr;
};

TEST_F(TutorialTest, StepsShowAndRemoveTheirHints) {
    BuildTutorial();
    EXPECT_NE(tutorial->HandTemplate(), nullptr);
    EXPECT_TRUE(tutorial->CanIncreaseEnergy());

    tutorial->EnableStep(game::StepTutorial::STEP_CHOOSE_PROJECTILE);
    EXPECT_FALSE(tutorial->CanIncreaseEnergy());
    // The hint fades in: partly visible after 0.25 s and fully opaque by 0.55 s.
    Run(0.25f);
    EXPECT_GT(hand1->GetComponent<engine::Image>()->color.a, 0.f);
    Run(0.3f);
    EXPECT_EQ(hand1->GetComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));

    tutorial->DisableStep(game::StepTutorial::STEP_CHOOSE_PROJECTILE);
    EXPECT_TRUE(tutorial->CanIncreaseEnergy());
    // Ending the first step lifts the guard but doesn't end the tutorial; ending the sling shot
    // step does both.
    EXPECT_FALSE(game::DataState::isTutorialEnded);
    // The hint is gone only once a frame has run. From then on `hand1` must not be used, so the
    // check looks the element up by name.
    Frame();
    EXPECT_EQ(tutorial->GetElement()->FindChild("HandStep1", true), nullptr);

    // Even NONE raises the guard, so the guard can't be worked out from currentStep.
    tutorial->EnableStep(game::StepTutorial::NONE);
    EXPECT_EQ(tutorial->currentStep, game::StepTutorial::NONE);
    EXPECT_FALSE(tutorial->CanIncreaseEnergy());

    tutorial->EnableStep(game::StepTutorial::STEP_DRAG_SLING_SHOT);
    EXPECT_TRUE(hand2->ActiveSelf());
    EXPECT_EQ(tutorial->currentStep, game::StepTutorial::STEP_DRAG_SLING_SHOT);
    tutorial->DisableStep(game::StepTutorial::STEP_DRAG_SLING_SHOT);
    EXPECT_TRUE(game::DataState::isTutorialEnded);
    EXPECT_TRUE(tutorial->CanIncreaseEnergy());
    Frame();
    EXPECT_EQ(tutorial->GetElement()->FindChild("HandStep2", true), nullptr);
}

TEST_F(TutorialTest, OnceEndedStepsAreIgnoredUnlessTheLevelIsZero) {
    BuildTutorial();
    // Disabling this step ends the tutorial even though it was never enabled.
    tutorial->DisableStep(game::StepTutorial::STEP_DRAG_SLING_SHOT);
    ASSERT_TRUE(game::DataState::isTutorialEnded);
    tutorial->EnableStep(game::StepTutorial::STEP_CHOOSE_PROJECTILE);
    EXPECT_TRUE(tutorial->CanIncreaseEnergy());
    EXPECT_EQ(tutorial->currentStep, game::StepTutorial::NONE);
    // 0.6 s is longer than the whole fade, so an alpha of 0 means that no fade was started.
    Run(0.6f);
    EXPECT_EQ(hand1->GetComponent<engine::Image>()->color.a, 0.f);

    // The tutorial still counts as ended here; level 0 alone lets the step run again.
    game::DataState::CurrentLevel = 0;
    tutorial->EnableStep(game::StepTutorial::STEP_CHOOSE_PROJECTILE);
    EXPECT_FALSE(tutorial->CanIncreaseEnergy());
    EXPECT_EQ(tutorial->currentStep, game::StepTutorial::STEP_CHOOSE_PROJECTILE);
}

}  // namespace
