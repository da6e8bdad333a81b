// Ease curves, the scale punch, tween timing, sequences and callbacks.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestUtil.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// The middle row for OutQuad is 1 - (1 - t)^2: at t = 0.5 that is 1 - 0.25 = 0.75.
TEST(Ease, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::OutQuad, 0.5f, 0.75f}, {Ease::OutQuad, 1.f, 1.f},
        {Ease::OutBack, 0.f, 0.f},    {Ease::OutBack, 1.f, 1.f},    {Ease::OutQuad, 0.f, 0.f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " t=" << c.t;
    // Out-back overshoots past the target before settling.
    float peak = 0;
    // The end points in the table would also pass for a curve without overshoot, so the peak is
    // searched for in steps of 0.01.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.f));
    EXPECT_GT(peak, 1.05f);
}

TEST(Ease, PunchStartsAndEndsAtRestAndPeaksNearTheOffset) {
    EXPECT_EQ(PunchValue(0.f, 10, 2.f), 0.f);
    EXPECT_EQ(PunchValue(1.f, 10, 2.f), 0.f);
    float peak = 0;
    int signChanges = 0;
    float prev = 0;
    // The ends 0 and 1 are left out: they are exactly zero, as checked above, and would blur the
    // count of sign changes.
    for (int i = 1; i < 1000; ++i) {
        float v = PunchValue(i / 1000.f, 10, 2.f);
        peak = std::max(peak, v);
        // prev starts at 0, which counts as not positive, so the first sample would look like a
        // sign change; i > 1 skips it.
        if ((v > 0) != (prev > 0) && i > 1) ++signChanges;
        prev = v;
    }
    EXPECT_NEAR(peak, 1.f, 0.05f);
    // Ten oscillations are twenty half waves, with 19 crossings between them.
    EXPECT_NEAR(signChanges, 19, 1);  // ten oscillations
}

class TweenTest : public enginetest::EngineFixture {};

TEST_F(TweenTest, ScaleTweenTakesItsDurationAndEndsExactlyOnTheTarget) {
    Element* e = nullptr;
    Load([&](Scene& s) { e = s.CreateElement("e"); });
    // Starts negative so that a callback that never runs fails the time check below.
    double doneAt = -1;
    Tweens::Scale(e, {0, 0, 0}, 0.5f).SetDelay(0.25f).OnComplete([&] { doneAt = Engine::Get().GameTime(); });
    Run(0.2f);
    EXPECT_EQ(e->localScale.x, 1.f);  // still waiting for its delay
    Run(0.6f);
    // Delay and duration add up to 0.25 + 0.5 = 0.75 s; completion is only noticed on a frame, so
    // it may come up to one frame of 1/60 s late.
    EXPECT_NEAR(doneAt, 0.75, 1.0 / 60 + 1e-6);
    EXPECT_EQ(e->localScale, Vec3(0.f));
}

TEST_F(TweenTest, PunchReturnsExactlyToTheStartValue) {
    Element* e = nullptr;
    Load([&](Scene& s) { e = s.CreateElement("e"); });
    e->localScale = {0.8f, 0.8f, 0.8f};
    bool moved = false;
    Tweens::PunchScale(e, {0.25f, 0.25f, 0.25f}, 0.5f, 10, 2.f);
    // The frames must outlast the 0.5 s punch; at 60 a second, 40 of them take about 0.67 s.
    for (int i = 0; i < 40; ++i) {
        Frame();
        if (e->localScale.x != 0.8f) moved = true;
    }
    // A punch that did nothing would also end on 0.8, so movement on the way is checked
    // separately.
    EXPECT_TRUE(moved);
    // Compared exactly: an offset left over from the last frame, however small, would make
    // repeated punches drift.
    EXPECT_EQ(e->localScale, Vec3(0.8f));
}

TEST_F(TweenTest, CompletionCallbackCanStartANewTweenOnTheSameElement) {
    Element* e = nullptr;
    Load([&](Scene& s) { e = s.CreateElement("e"); });
    bool second = false;
    Tweens::AnchorMin(e, {1, 1}, 0.1f).OnComplete([&] {
        // The new tween is started while the first is still completing, and on the same property,
        // so finishing the first must neither drop the second nor overwrite its value.
        Tweens::AnchorMin(e, {0, 0}, 0.1f).OnComplete([&] { second = true; });
    });
    Run(0.5f);
    EXPECT_TRUE(second);
    EXPECT_EQ(e->rect.anchorMin, Vec2(0, 0));
}

TEST_F(TweenTest, SequencePlaysMovesInOrderAndCallsBackOnce) {
    Element* e = nullptr;
    Load([&](Scene& s) { e = s.CreateElement("e"); });
    int done = 0;
    Tween& seq = Tweens::Sequence(*e->GetScene());
    seq.Append(Tweens::Position(e, {10, 0, 0}, 0.2f).SetEase(Ease::OutBack));
    seq.Append(Tweens::Position(e, {10, 20, 0}, 0.2f).SetEase(Ease::Linear));
    seq.OnComplete([&] { ++done; });
    // The first move ends at 0.2 s, so 0.25 s is about a quarter into the second, with y near 5.
    // OutBack has overshot x = 10 by then and must have settled on it.
    Run(0.25f);
    EXPECT_FLOAT_EQ(e->localPosition.x, 10.f);
    EXPECT_LT(e->localPosition.y, 20.f);
    Run(0.3f);
    // By now 0.55 s have run against 0.4 s of moves, so the frames left over would show a second
    // call.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(e->localPosition, Vec3(10, 20, 0));
}

TEST_F(TweenTest, ColourAndAlphaActOnTheFirstGraphic) {
    Image* img = nullptr;
    Load([&](Scene& s) {
        auto* c = s.CreateElement("canvas");
        c->AddComponent<Canvas>();
        img = c->CreateChild("img")->AddComponent<Image>();
    });
    Tweens::ColorTo(img->GetElement(), Color{0, 1, 0, 1}, 0.1f);
    // ColorTo ends at 0.1 s with alpha 1; the delay of 0.2 s lets Alpha start after that, so the
    // two never write alpha at the same time and 0.25 remains.
    Tweens::Alpha(img->GetElement(), 0.25f, 0.1f).SetDelay(0.2f);
    Run(0.5f);
    EXPECT_EQ(img->color, (Color{0, 1, 0, 0.25f}));
}

// A target outside any scene (none at all, or not attached yet) has nothing to run its tween: the tween is
// finished at once, changes nothing and calls nothing, and a sequence that reaches it ends quietly.
TEST_F(TweenTest, TweenOnATargetOutsideAnySceneIsFinishedAndInert) {
    Element* e = nullptr;
    Scene& scene = Load([&](Scene& s) { e = s.CreateElement("e"); });
    auto loose = std::make_unique<Element>("loose");
    int called = 0;
    // The cast gives both list entries the type Element*, without which the loop's list has no
    // common type to deduce.
    for (Element* target : {static_cast<Element*>(nullptr), loose.get()}) {
        Tween& t = Tweens::Scale(target, {3, 3, 3}, 0.1f).OnComplete([&] { ++called; });
        EXPECT_TRUE(t.IsFinished());
    }
    Tween& seq = Tweens::Sequence(scene);
    seq.Append(Tweens::Position(e, {1, 0, 0}, 0.1f));
    seq.Append(Tweens::Position(loose.get(), {2, 0, 0}, 0.1f));
    seq.OnComplete([&] { ++called; });
    Run(0.5f);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(loose->localScale, Vec3(1.f));
    EXPECT_EQ(loose->localPosition, Vec3(0.f));
    EXPECT_FLOAT_EQ(e->localPosition.x, 1.f);  // the part before it ran
    EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

}  // namespace
