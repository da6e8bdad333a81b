// Camera follow, the ragdoll switch and slow motion, driven through the engine's frame loop.
#include <gtest/gtest.h>

#include <cmath>

#include "../../engine/EngineTestUtil.h"
#include "engine/Animator.h"
#include "engine/Components.h"
#include "game/effects/MainCameraController.h"
#include "game/effects/Ragdoll.h"
#include "game/effects/TimeManager.h"

using namespace engine;
using game::MainCameraController;
using game::Ragdoll;
using game::TimeManager;

namespace {

class EffectsTest : public enginetest::EngineFixture {};

void ExpectVecNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(EffectsTest, CameraClosesHalfTheGapEachFrameWhateverTheFrameRate) {
    struct Case {
        const char* what;
        Vec3 camera, target, movedTarget;  // offset measured from the first two
        Vec3 afterOne, afterTwo;
    };
    const float h = std::sqrt(0.5f);
    // The goal is the moved target plus the offset. In the quarter turn that is (-10, 10, 0) +
    // (10, 0, 0) = (0, 10, 0), 90 degrees from the camera at radius 10. Half the angle gives 45
    // degrees, half the rest 67.5. A straight-line step would land on (5, 5, 0), inside the arc.
    const Case cases[] = {
        // 10 units from the goal along one ray from the origin: 5 left, then 2.5.
        {"same ray", {0, 0, 10}, {0, 0, 0}, {0, 0, 10}, {0, 0, 15}, {0, 0, 17.5f}},
        // Goal a quarter turn away at the same distance: the camera swings on the arc, not the chord.
        {"quarter turn",
         {10, 0, 0},
         {0, 0, 0},
         {-10, 10, 0},
         {10 * h, 10 * h, 0},
         {10 * std::cos(glm::radians(67.5f)), 10 * std::sin(glm::radians(67.5f)), 0}},
    };
    // The expected positions are the same for three very different frame lengths: the follow step
    // counts frames, not seconds.
    for (float dt : {1.f / 60.f, 1.f / 20.f, 0.5f}) {
        for (const auto& c : cases) {
            std::string what = std::string(c.what) + " dt " + std::to_string(dt);
            Element *camera = nullptr, *target = nullptr;
            MainCameraController* follow = nullptr;
            engine::Runtime::Get().Reset();
            Load([&](Scene& s) {
                target = s.CreateElement("target");
                target->localPosition = c.target;
                camera = s.CreateElement("camera");
                camera->AddComponent<Camera>();
                camera->localPosition = c.camera;
                follow = camera->AddComponent<MainCameraController>();
                // The target is assigned while the scene is being built, because the offset is
                // measured from it at set-up.
                follow->PlayerTransform = target;
            });
            // Checked before the target moves. The offset has to stay as first measured, since it
            // is what places the goal once the target is elsewhere.
            ExpectVecNear(follow->GetOffset(), c.camera - c.target, what);
            target->localPosition = c.movedTarget;
            Frame(dt);
            ExpectVecNear(camera->WorldPosition(), c.camera, what + " (not following yet)");
            // Until this flag is set the camera holds still even though its target has already
            // moved, which the frame before has just shown.
            follow->startFollow = true;
            Frame(dt);
            ExpectVecNear(camera->WorldPosition(), c.afterOne, what);
            Frame(dt);
            ExpectVecNear(camera->WorldPosition(), c.afterTwo, what);
        }
    }
}

TEST_F(EffectsTest, CameraWithoutTargetMeasuresNothingAndStaysPut) {
    Element* camera = nullptr;
    MainCameraController* follow = nullptr;
    Load([&](Scene& s) {
        camera = s.CreateElement("camera");
        camera->localPosition = {1, 2, 3};
        follow = camera->AddComponent<MainCameraController>();
        // Following is switched on, so the missing target alone is what keeps the camera where it
        // is.
        follow->startFollow = true;
    });
    Run(0.5f);
    ExpectVecNear(follow->GetOffset(), {0, 0, 0}, "offset");
    ExpectVecNear(camera->WorldPosition(), {1, 2, 3}, "position");
}

TEST_F(EffectsTest, RagdollStartsAnimatedAndSwitchesToPhysicsAndBack) {
    Ragdoll* ragdoll = nullptr;
    Animator* animator = nullptr;
    std::vector<RigidBody*> bodies;
    std::vector<CharacterJoint*> joints;
    RigidBody* hiddenBody = nullptr;
    Load([&](Scene& s) {
        Element* root = s.CreateElement("character");
        bodies.push_back(root->AddComponent<RigidBody>());
        Element* rig = root->CreateChild("rig");
        animator = rig->AddComponent<Animator>();
        // Switched off beforehand, so that finding it enabled after loading proves the ragdoll's
        // set-up turned it on.
        animator->enabled = false;
        for (const char* limb : {"arm", "leg"}) {
            Element* e = rig->CreateChild(limb);
            bodies.push_back(e->AddComponent<RigidBody>());
            joints.push_back(e->AddComponent<CharacterJoint>());
        }
        // Parts under an inactive element are not part of the ragdoll.
        Element* spare = root->CreateChild("spare");
        spare->SetActive(false);
        hiddenBody = spare->AddComponent<RigidBody>();
        spare->AddComponent<CharacterJoint>();
        ragdoll = root->AddComponent<Ragdoll>();
    });
    // Vector equality checks the order as well as the contents: the root's own body comes first,
    // then the arm, then the leg.
    EXPECT_EQ(ragdoll->Rigidbodies, bodies);
    EXPECT_EQ(ragdoll->CharacterJoints, joints);
    EXPECT_EQ(ragdoll->RagdollAnimator, animator);
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic);
    // The body under the inactive element was not collected, so the switch to kinematic must have
    // passed it by.
    EXPECT_FALSE(hiddenBody->isKinematic);
    EXPECT_TRUE(animator->enabled);

    // Switching to physics changes three things together: the bodies are freed, the joints get
    // projection with a distance of 0.01, and the animator goes off so that it no longer drives
    // the limbs.
    ragdoll->ActivateRagdoll();
    for (auto* b : bodies) EXPECT_FALSE(b->isKinematic);
    for (auto* j : joints) {
        EXPECT_TRUE(j->enableProjection);
        EXPECT_FLOAT_EQ(j->projectionDistance, 0.01f);
    }
    EXPECT_FALSE(animator->enabled);

    // The way back is checked for the bodies and the animator; what happens to the joints'
    // projection is left open here.
    ragdoll->DeactivateRagdoll();
    for (auto* b : bodies) EXPECT_TRUE(b->isKinematic);
    EXPECT_TRUE(animator->enabled);
}

// Counts physics steps, to check that they keep their real-time rate in slow motion.
class StepCounter : public Behaviour {
  public:
    int steps = 0;
    void PhysicsStep() override { ++steps; }
    bool WantsPhysicsStep() const override { return true; }
};

TEST_F(EffectsTest, SlowMotionSetsTimeScaleAndPhysicsStepAndRestoresThem) {
    TimeManager* time = nullptr;
    StepCounter* counter = nullptr;
    Load([&](Scene& s) {
        Element* e = s.CreateElement("time");
        time = e->AddComponent<TimeManager>();
        counter = e->AddComponent<StepCounter>();
    });
    auto& eng = Engine::Get();
    // Takes the difference over one real second, so steps counted earlier in the test do not
    // matter.
    auto stepsPerRealSecond = [&] {
        int before = counter->steps;
        Run(1.f);
        return counter->steps - before;
    };

    time->EnableSlowMotion();
    EXPECT_FLOAT_EQ(eng.TimeScale(), 1.f);  // waits for the next physics step
    // At the normal step of 0.02 s, a tenth of a second is enough for several physics steps, and
    // the first of them applies the request.
    Run(0.1f);
    EXPECT_FLOAT_EQ(eng.TimeScale(), 0.05f);
    EXPECT_FLOAT_EQ(eng.FixedDeltaTime(), 0.001f);
    // The step shrinks with the time scale: 0.02 * 0.05 = 0.001. One real second is then 0.05 s of
    // game time, and 0.05 / 0.001 = 50 steps, as at normal speed. The tolerance of 1 allows for a
    // step falling on the edge of the measured second.
    EXPECT_NEAR(stepsPerRealSecond(), 50, 1);

    // A reset of the time scale from elsewhere lasts only until the next physics step.
    eng.SetTimeScale(1.f);
    // While slow motion is on, the manager sets the scale again from its physics step, so other
    // code cannot end it just by writing the time scale.
    Run(0.1f);
    EXPECT_FLOAT_EQ(eng.TimeScale(), 0.05f);

    time->DisableSlowMotion();
    // Leaving slow motion is also given time for a physics step. At this point a step of 0.001 s
    // takes 0.001 / 0.05 = 0.02 real seconds, so several fit in.
    Run(0.1f);
    EXPECT_FLOAT_EQ(eng.TimeScale(), 1.f);
    // The step length must come back together with the scale. Left at 0.001 with the scale at 1,
    // physics would run about 1000 steps a second instead of 50.
    EXPECT_FLOAT_EQ(eng.FixedDeltaTime(), 0.02f);
    EXPECT_NEAR(stepsPerRealSecond(), 50, 1);
}

}  // namespace
