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

}  // namespace
