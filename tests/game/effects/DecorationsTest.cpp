// The small decorative behaviours: texture scroll, outline points, spin, timed removal, camera tilt, bobbing.
#include <gtest/gtest.h>

#include <cmath>

#include "../../engine/EngineTestUtil.h"
#include "engine/Components.h"
#include "game/effects/AnimatedTexture.h"
#include "game/effects/AnimationScript.h"
#include "game/effects/CircleHighlight.h"
#include "game/effects/DestroyObject.h"
#include "game/effects/LookCamera.h"
#include "game/effects/Rotate.h"

using namespace engine;

namespace {

class DecorationsTest : public enginetest::EngineFixture {
  protected:
    // Loads a scene with one element "obj" carrying a behaviour of type T; returns the behaviour.
    template <class T>
    T* LoadWith(std::function<void(Element&, T&)> prepare = nullptr) {
        T* behaviour = nullptr;
        Load([&](Scene& s) {
            Element* e = s.CreateElement("obj");
            // The component is added first and prepared inside the scene builder, so the fields a
            // test sets are in place when the behaviour's set-up reads them.
            behaviour = e->AddComponent<T>();
            if (prepare) prepare(*e, *behaviour);
        });
        // The scene owns the behaviour, so the pointer is good only until the element is destroyed
        // or the runtime is reset.
        return behaviour;
    }
};

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between the two, so a tolerance of 1e-5 lets through a
// difference of about half a degree.
void ExpectSameRotation(Quat a, Quat b, const std::string& what) {
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f, 1e-5f) << what;
}

TEST_F(DecorationsTest, AnimatedTextureScrollsItsOwnMaterialWithoutWrapping) {
    auto shared = std::make_shared<Material>();
    // A start other than zero shows that scrolling continues from the material's own offset
    // instead of beginning at 0.
    shared->SetTextureOffset("_MainTex", {0.25f, 0.5f});
    Renderer *renderer = nullptr, *neighbour = nullptr;
    game::AnimatedTexture* scroll = nullptr;
    Load([&](Scene& s) {
        Element* e = s.CreateElement("paper");
        renderer = e->AddComponent<Renderer>();
        renderer->sharedMaterial = shared;
        scroll = e->AddComponent<game::AnimatedTexture>();
        scroll->SpeedX = 0.5f;
        neighbour = s.CreateElement("other")->AddComponent<Renderer>();
        // Both renderers point at one material, so a write to the shared one would show up on the
        // neighbour.
        neighbour->sharedMaterial = shared;
    });
    EXPECT_FLOAT_EQ(scroll->CurrentX, 0.25f);
    EXPECT_FLOAT_EQ(scroll->CurrentY, 0.5f);
    for (float expectedX : {0.75f, 1.25f, 1.75f}) {  // one second each: past 1, never wrapped
        Run(1.f);
        Vec2 offset = renderer->OwnMaterial().GetTextureOffset("_MainTex");
        EXPECT_NEAR(offset.x, expectedX, 1e-4f);
        EXPECT_NEAR(offset.y, 0.5f, 1e-6f);
        EXPECT_FLOAT_EQ(scroll->CurrentX, offset.x);
    }
    // After three seconds the shared material and the neighbour still read 0.25, so the scroll
    // went into the first renderer's own copy.
    EXPECT_FLOAT_EQ(shared->GetTextureOffset("_MainTex").x, 0.25f);
    EXPECT_FLOAT_EQ(neighbour->OwnMaterial().GetTextureOffset("_MainTex").x, 0.25f);
}

TEST_F(DecorationsTest, CircleHighlightLaysOutAClosedClockwiseEllipseFrom20Degrees) {
    struct Case {
        int segments;
        float xradius, yradius;
    };
    // Covers the unit circle, a fine circle, and two ellipses with unequal radii, which would
    // expose swapped axes. Three segments give steps of 120 degrees.
    const Case cases[] = {{4, 1, 1}, {50, 5, 5}, {4, 2, 0.5f}, {3, 1, 3}};
    for (const auto& c : cases) {
        std::string what = "segments " + std::to_string(c.segments) + " x " + std::to_string(c.xradius);
        LineRenderer* line = nullptr;
        // Each case starts from a clean runtime, so the element "obj" of the case before cannot be
        // picked up again.
        engine::Runtime::Get().Reset();
        auto* circle = LoadWith<game::CircleHighlight>([&](Element& e, game::CircleHighlight& b) {
            // The line is added after the circle on the same element. The circle must still find
            // it, so the lookup has to wait for set-up.
            line = e.AddComponent<LineRenderer>();
            b.segments = c.segments;
            b.xradius = c.xradius;
            b.yradius = c.yradius;
        });
        EXPECT_EQ(circle->line, line);
        EXPECT_FALSE(line->useWorldSpace) << what;
        // One point more than there are segments, because the last repeats the first to close the
        // outline. It must stop on a mismatch, as the loop indexes the list up to that count.
        ASSERT_EQ(line->PositionCount(), c.segments + 1) << what;
        for (int i = 0; i <= c.segments; ++i) {
            // Sine gives x and cosine gives y, so angles start at the top and grow clockwise. With
            // 4 segments and radii 2 and 0.5, point 1 lies at 20 + 90 = 110 degrees: x = 2 * 0.940
            // = 1.879, y = 0.5 * -0.342 = -0.171.
            float deg = 20.f + float(i) * 360.f / float(c.segments);
            Vec3 expected{std::sin(glm::radians(deg)) * c.xradius, std::cos(glm::radians(deg)) * c.yradius,
                          0};
            ExpectVecNear(line->positions[size_t(i)], expected, 1e-4f, what + " point " + std::to_string(i));
        }
        ExpectVecNear(line->positions.back(), line->positions.front(), 1e-4f, what + " closes");
    }

    // The four-segment unit circle by hand: 20, 110, 200, 290 and 380 degrees.
    engine::Runtime::Get().Reset();
    LineRenderer* line = nullptr;
    LoadWith<game::CircleHighlight>([&](Element& e, game::CircleHighlight& b) {
        line = e.AddComponent<LineRenderer>();
        b.segments = 4;
        b.xradius = b.yradius = 1;
    });
    const float s20 = std::sin(glm::radians(20.f)), c20 = std::cos(glm::radians(20.f));
    // A quarter turn clockwise takes (x, y) to (y, -x), so each point follows from the one before:
    // (0.342, 0.940) becomes (0.940, -0.342).
    const Vec3 expected[] = {{s20, c20, 0}, {c20, -s20, 0}, {-s20, -c20, 0}, {-c20, s20, 0}, {s20, c20, 0}};
    for (int i = 0; i < 5; ++i)
        ExpectVecNear(line->positions[size_t(i)], expected[i], 1e-5f, std::to_string(i));

    // Points are laid out once: later field changes leave them alone.
    auto* circle = Engine::Get().CurrentScene()->Find("obj")->GetComponent<game::CircleHighlight>();
    // If the points were laid out again, the first x would become 9 * 0.342 = 3.08, far outside
    // the tolerance.
    circle->xradius = 9;
    Run(0.1f);
    EXPECT_NEAR(line->positions[0].x, s20, 1e-5f);
}

TEST_F(DecorationsTest, RotateSpinsInOwnAxesByGameTime) {
    struct Case {
        Vec3 start, eulerAngles;
        float speed, timeScale;
        Vec3 turned;  // the expected turn after one real second, in own axes
    };
    // The expected turn is eulerAngles times speed times timeScale for one real second: 45 * 2 * 1
    // = 90 degrees in the first two rows, 10 * 3 * 0.5 = 15 in the last.
    const Case cases[] = {
        {{0, 0, 0}, {0, 45, 0}, 2, 1, {0, 90, 0}},
        {{0, 0, 90}, {0, 45, 0}, 2, 1, {0, 90, 0}},  // own y is world -x once rolled
        {{30, 0, 0}, {10, 0, 0}, 3, 0.5f, {15, 0, 0}},
    };
    for (const auto& c : cases) {
        engine::Runtime::Get().Reset();
        Element* obj = nullptr;
        LoadWith<game::Rotate>([&](Element& e, game::Rotate& r) {
            obj = &e;
            e.localRotation = EulerToQuat(c.start);
            r.eulerAngles = c.eulerAngles;
            r.speed = c.speed;
        });
        Engine::Get().SetTimeScale(c.timeScale);
        Run(1.f);
        // The turn stands on the right of the product, which applies it in the element's own axes.
        // On the left it would turn about the world axes, and the rolled second case would come
        // out differently.
        ExpectSameRotation(obj->WorldRotation(), EulerToQuat(c.start) * EulerToQuat(c.turned),
                           "start x " + std::to_string(c.start.x) + " z " + std::to_string(c.start.z));
    }
}

TEST_F(DecorationsTest, DestroyObjectRemovesItsSubtreeAfterTheDelayInGameTime) {
    for (float timeScale : {1.f, 0.5f}) {
        engine::Runtime::Get().Reset();
        Element* obj = nullptr;
        LoadWith<game::DestroyObject>([&](Element& e, game::DestroyObject& d) {
            obj = &e;
            e.CreateChild("spark");
            d.duration = 0.5f;
        });
        // Ids are taken while the elements exist. After removal the pointers dangle, and a lookup
        // by id is the way to ask whether an element is still there.
        ElementId id = obj->Id(), child = obj->Child(0)->Id();
        Engine::Get().SetTimeScale(timeScale);
        // Run takes real seconds, so dividing by the time scale gives 0.45 s of game time, just
        // short of the 0.5 s delay. At half speed that is 0.9 real seconds. The next run brings
        // the game time to 0.55 s, just past it.
        Run(0.45f / timeScale);
        EXPECT_NE(Element::Find(id), nullptr) << timeScale;
        Run(0.1f / timeScale);
        EXPECT_EQ(Element::Find(id), nullptr) << timeScale;
        EXPECT_EQ(Element::Find(child), nullptr) << timeScale;
    }
}

TEST_F(DecorationsTest, LookCameraTiltsOnlyAboutXKeepingHeadingAndRoll) {
    Element *obj = nullptr, *camera = nullptr;
    Load([&](Scene& s) {
        camera = s.CreateElement("camera");
        camera->AddComponent<Camera>();
        camera->localPosition = {0, 10, 10};
        obj = s.CreateElement("sign");
        obj->localPosition = {1, 0, 0};
        // Heading and roll start at 30 and 15 degrees so that a behaviour turning the sign fully
        // toward the camera, or levelling it, would fail.
        obj->localRotation = EulerToQuat({0, 30, 15});
        obj->AddComponent<game::LookCamera>();
    });
    struct Case {
        Vec3 camera;
        float tilt;  // Euler x expected: up is negative, read back in 0..360
    };
    // The tilt depends on the height and the horizontal distance from the sign at (1, 0, 0), not
    // on the direction. For the camera at (4, 4, -3) the offset is (3, 4, -3), the distance sqrt(9
    // + 9) = 4.24 and the angle 43.3 degrees, read back as 316.7.
    const Case cases[] = {
        {{1, 10, 5}, 360 - glm::degrees(std::atan2(10.f, 5.f))},  // above and ahead
        {{6, 10, 0}, 360 - glm::degrees(std::atan2(10.f, 5.f))},  // the same height and distance, sideways
        {{-4, 3, 0}, 360 - glm::degrees(std::atan2(3.f, 5.f))},
        {{4, 4, -3}, 360 - glm::degrees(std::atan2(4.f, std::sqrt(18.f)))},  // behind
        {{1, 8, 0}, 270},                                                    // straight above
        {{1, -4, 3}, glm::degrees(std::atan2(4.f, 3.f))},                    // below: tilts down
    };
    for (const auto& c : cases) {
        camera->localPosition = c.camera;
        Frame();
        std::string what = "camera x " + std::to_string(c.camera.x) + " z " + std::to_string(c.camera.z);
        ExpectSameRotation(obj->WorldRotation(), EulerToQuat({c.tilt, 30, 15}), what);
        // The comparison above allows about half a degree and covers heading and roll too; this
        // one holds the tilt itself to a hundredth of a degree.
        EXPECT_NEAR(QuatToEuler(obj->WorldRotation()).x, c.tilt, 0.01f) << what;
    }
}

TEST_F(DecorationsTest, AnimationScriptFloatsOnePhaseOutThenSwingsEvenlyAboutItsStart) {
    Element* obj = nullptr;
    LoadWith<game::AnimationScript>([&](Element& e, game::AnimationScript& a) {
        obj = &e;
        e.localRotation = EulerToQuat({0, 90, 0});  // own z is world x
        a.isAnimated = a.isFloating = true;
        a.floatSpeed = 0.1f;
        a.floatRate = 0.5f;
    });
    // Frames of 0.1 s: each phase is five frames of 0.1 units.
    const float endOfPhase[] = {0.5f, 0, -0.5f, 0, 0.5f, 0, -0.5f};
    // The first phase goes out by 0.5, then the direction holds for two phases at a time: back
    // through the start to -0.5, forward to 0.5, and back again. Turning after each single phase
    // would swing between 0 and 0.5 instead.
    for (int phase = 0; phase < 7; ++phase) {
        // A phase lasts floatRate, 0.5 s, which is five of these frames. floatSpeed is a distance
        // per frame and not per second: 5 * 0.1 = 0.5 units.
        for (int f = 0; f < 5; ++f) Frame(0.1f);
        Vec3 p = obj->WorldPosition();
        EXPECT_NEAR(p.x, endOfPhase[phase], 1e-4f) << "phase " << phase + 1;
        EXPECT_NEAR(p.y, 0.f, 1e-5f);
        EXPECT_NEAR(p.z, 0.f, 1e-4f);
    }
}

TEST_F(DecorationsTest, AnimationScriptPulsesTowardEachScaleInTurn) {
    Element* obj = nullptr;
    LoadWith<game::AnimationScript>([&](Element& e, game::AnimationScript& a) {
        obj = &e;
        a.isAnimated = a.isScaling = true;
        a.startScale = Vec3{1.f};
        a.endScale = Vec3{2.f};
        a.scaleSpeed = 5;     // half the gap per 0.1 s frame
        a.scaleRate = 0.25f;  // phases switch after the third frame
    });
    // Each frame closes half the remaining gap to the current goal. Toward 2: 1.5, 1.75, 1.875.
    // After the switch, toward 1: 1.4375, 1.21875, 1.109375. Then toward 2 again: 1.109375 +
    // 0.890625 / 2 = 1.5546875.
    const float expected[] = {1.5f, 1.75f, 1.875f, 1.4375f, 1.21875f, 1.109375f, 1.5546875f};
    for (float scale : expected) {
        Frame(0.1f);
        ExpectVecNear(obj->localScale, Vec3{scale}, 1e-5f, std::to_string(scale));
    }
}

TEST_F(DecorationsTest, AnimationScriptMovesOnlyTheSwitchedPartsAndNothingWhenNotAnimated) {
    struct Case {
        bool animated, rotating, floating, scaling;
    };
    // The first row turns on the three parts but not isAnimated, which must hold them all still.
    // The next rows try no part, each part alone, and the three together.
    const Case cases[] = {
        {false, true, true, true},  {true, false, false, false}, {true, true, false, false},
        {true, false, true, false}, {true, false, false, true},  {true, true, true, true},
    };
    for (const auto& c : cases) {
        engine::Runtime::Get().Reset();
        Element* obj = nullptr;
        LoadWith<game::AnimationScript>([&](Element& e, game::AnimationScript& a) {
            obj = &e;
            a.isAnimated = c.animated;
            a.isRotating = c.rotating;
            a.isFloating = c.floating;
            a.isScaling = c.scaling;
            a.rotationAngle = {0, 0, 90};
            a.rotationSpeed = 1;
            a.floatSpeed = 0.1f;
            // The phase lengths of 10 s are far longer than the 0.5 s run, so no change of
            // direction can bring a part back to where it started before it is checked.
            a.floatRate = 10;
            a.endScale = Vec3{3.f};
            a.scaleSpeed = 1;
            a.scaleRate = 10;
        });
        Run(0.5f);
        std::string what = std::to_string(c.animated) + std::to_string(c.rotating) +
                           std::to_string(c.floating) + std::to_string(c.scaling);
        // The dot product with the identity is the cosine of half the turn. A value below 0.9999
        // means a turn of more than about 1.6 degrees, well clear of rounding.
        bool turned = std::fabs(glm::dot(obj->localRotation, Quat{1, 0, 0, 0})) < 0.9999f;
        EXPECT_EQ(turned, c.animated && c.rotating) << what;
        EXPECT_EQ(glm::length(obj->localPosition) > 0.01f, c.animated && c.floating) << what;
        EXPECT_EQ(obj->localScale.x > 1.01f, c.animated && c.scaling) << what;
    }
}

}  // namespace
