// Whether anything moves on its own: animators and particle bursts count while they play, in an active
// element, and stop counting when they end, are hidden or go away.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestUtil.h"
#include "engine/Animator.h"
#include "engine/Components.h"

using namespace engine;

namespace {

class Moving : public enginetest::EngineFixture {};

std::shared_ptr<AnimatorController> Clips() {
    auto c = std::make_shared<AnimatorController>();
    c->clips = {{"once", 0.5f, false, {}}, {"loop", 1.f, true, {}}};
    c->triggers = {{"once", 0}, {"loop", 1}};
    return c;
}

TEST_F(Moving, AnAnimatorCountsWhileItsClipPlaysInAnActiveElement) {
    Animator* anim = nullptr;
    Element* holder = nullptr;
    Load([&](Scene& s) {
        holder = s.CreateElement("Holder");
        anim = holder->CreateChild("Anim")->AddComponent<Animator>();
        anim->SetController(Clips());
    });
    auto& eng = Engine::Get();
    EXPECT_FALSE(eng.IsAnimating());  // no default clip
    anim->SetTrigger("once");
    EXPECT_TRUE(eng.IsAnimating());
    Run(0.6f);
    EXPECT_FALSE(eng.IsAnimating());  // the clip ended
    anim->SetTrigger("loop");
    Run(2.f);
    EXPECT_TRUE(eng.IsAnimating());
    holder->SetActive(false);  // a hidden parent
    EXPECT_FALSE(eng.IsAnimating());
    holder->SetActive(true);
    anim->enabled = false;
    EXPECT_FALSE(eng.IsAnimating());
    anim->enabled = true;
    EXPECT_TRUE(eng.IsAnimating());
    engine::Destroy(holder);
    Frame();
    EXPECT_FALSE(eng.IsAnimating());
}

// A template's animator set playing before it joins the scene counts from the start.
TEST_F(Moving, PlayingBeforeJoiningTheSceneAndParticleBurstsCount) {
    Scene& scene = Load([](Scene&) {});
    auto loose = std::make_unique<Element>("Loose");
    loose->AddComponent<Animator>()->SetController([] {
        auto c = Clips();
        c->defaultClip = 1;
        return c;
    }());
    Element* joined = scene.Root()->AddChild(std::move(loose));
    auto& eng = Engine::Get();
    EXPECT_TRUE(eng.IsAnimating());
    engine::Destroy(joined);
    Frame();
    EXPECT_FALSE(eng.IsAnimating());

    auto* burst = scene.CreateElement("Burst")->AddComponent<ParticleEffect>();
    burst->lifetime = 0.3f;
    burst->Play();
    EXPECT_TRUE(eng.IsAnimating());
    Run(0.4f);
    EXPECT_FALSE(eng.IsAnimating());
    burst->Play();  // again after it was dropped from the list
    EXPECT_TRUE(eng.IsAnimating());
}

// Animators are advanced from the moving list: a clip that ended is sampled no more, one played again
// runs from its start, and one played under a hidden parent waits for it instead of running unseen.
TEST_F(Moving, OnlyWhatMovesIsAdvancedAndItResumesWhenPlayedOrShownAgain) {
    std::vector<float> samples;
    auto clips = std::make_shared<AnimatorController>();
    clips->clips = {{"once", 0.5f, false, [&](Element&, float t) { samples.push_back(t); }}};
    clips->triggers = {{"once", 0}};
    Animator* anim = nullptr;
    Element* holder = nullptr;
    Load([&](Scene& s) {
        holder = s.CreateElement("Holder");
        anim = holder->CreateChild("Anim")->AddComponent<Animator>();
        anim->SetController(clips);
    });
    anim->SetTrigger("once");
    Run(1.f);
    ASSERT_FALSE(samples.empty());
    EXPECT_FLOAT_EQ(samples.back(), 1.f);  // the last sample lands on the clip's end
    const size_t played = samples.size();
    Run(1.f);
    EXPECT_EQ(samples.size(), played);

    holder->SetActive(false);
    anim->SetTrigger("once");
    Run(1.f);
    EXPECT_EQ(samples.size(), played);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.f);
    holder->SetActive(true);
    Frame();
    ASSERT_EQ(samples.size(), played + 1);
    EXPECT_LT(samples.back(), 0.1f);  // from the start, not from where an unseen run would be
}

}  // namespace
