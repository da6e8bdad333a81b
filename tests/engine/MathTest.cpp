// Euler conventions (z, then x, then y; read back in 0..360), vector slerp and looking at a point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Element.h"
#include "engine/Math.h"

using namespace engine;

namespace {

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Two quaternions stand for the same rotation when they agree up to sign.
void ExpectSameRotation(Quat a, Quat b, const std::string& what) {
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f, 1e-5f) << what;
}

std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST(EulerTest, AppliesZThenXThenY) {
    struct Case {
        Vec3 euler, in, out;
    };
    const Case cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // +x turns forward down
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // +y turns forward right
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // +z turns right up
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z first: the y turn then leaves the vector alone
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},  // z, then x
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // x, then y
    };
    for (const auto& c : cases) ExpectVecNear(EulerToQuat(c.euler) * c.in, c.out, 1e-5f, Str(c.euler));
}

TEST(EulerTest, ReadsBackTheSameAnglesInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 300, 200}, {45, 300, 200}},
        {{89, 179, 359}, {89, 179, 359}},
        {{271, 90, 1}, {271, 90, 1}},
        {{330, 0, 180}, {330, 0, 180}},
        {{-30, -90, -10}, {330, 270, 350}},  // negative angles wrap up
        {{360, 400, 720}, {0, 40, 0}},       // whole turns wrap down
        {{-0.001f, 0, 0}, {359.999f, 0, 0}},
        {{89.9f, 5, 7}, {89.9f, 5, 7}},  // close to straight down, still exact
        {{270.1f, 5, 7}, {270.1f, 5, 7}},
        {{90, 30, 0}, {90, 30, 0}},    // straight down: roll folds into heading
        {{270, 30, 0}, {270, 30, 0}},  // straight up
    };
    for (const auto& c : cases) {
        Vec3 e = QuatToEuler(EulerToQuat(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f) << Str(c.in);
            EXPECT_LT(e[i], 360.f) << Str(c.in);
        }
        // 0 and 360 are the same angle: compare on the circle.
        Vec3 d = glm::abs(e - c.out);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::fmin(d[i], 360.f - d[i]), 0.f, 0.01f) << Str(c.in) << Str(e);
    }
}

TEST(EulerTest, AnglesOutsideTheCanonicalRangeGiveTheSameRotation) {
    const Vec3 cases[] = {{120, 0, 0},   {200, 45, 10}, {90, 30, 20},
                          {270, 10, 80}, {91, 350, 5},  {89.99f, 5, 7}};
    for (Vec3 in : cases) {
        Quat q = EulerToQuat(in);
        ExpectSameRotation(EulerToQuat(QuatToEuler(q)), q, Str(in));
    }
}

TEST(SlerpTest, TurnsTheDirectionAndMovesTheLengthLinearly) {
    struct Case {
        Vec3 from, to;
        float t;
        Vec3 expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{10, 0, 0}, {0, 10, 0}, 0.5f, {10 * h, 10 * h, 0}},  // on the arc, not the chord
        {{4, 0, 0}, {0, 0, 8}, 0.5f, {6 * h, 0, 6 * h}},
        {{0, 0, 10}, {0, 0, 20}, 0.5f, {0, 0, 15}},  // same ray: straight along it
        {{0, 0, 10}, {0, 0, 20}, 2.f, {0, 0, 20}},   // fraction clamped
        {{0, 0, 10}, {0, 0, 20}, -1.f, {0, 0, 10}},
        {{0, 0, 0}, {0, 4, 0}, 0.25f, {0, 1, 0}},  // zero vector: straight line
        {{3, 0, 0}, {3, 0, 0}, 0.5f, {3, 0, 0}},
    };
    for (const auto& c : cases) ExpectVecNear(Slerp(c.from, c.to, c.t), c.expected, 1e-4f, Str(c.to));

    // Opposite directions pick some axis but still keep the interpolated length, at right angles halfway.
    Vec3 mid = Slerp({2, 0, 0}, {-4, 0, 0}, 0.5f);
    EXPECT_NEAR(glm::length(mid), 3.f, 1e-4f);
    EXPECT_NEAR(mid.x, 0.f, 1e-4f);
}

TEST(LookAtTest, PointsForwardAtTheTargetEvenStraightUpOrDown) {
    const Vec3 targets[] = {{0, 0, 5}, {3, 4, 0}, {-2, -1, -2}, {0, 10, 0}, {0, -10, 0}};
    for (Vec3 target : targets) {
        Element e("e");
        e.localRotation = EulerToQuat({0, 30, 0});
        e.LookAt(target);
        Quat q = e.WorldRotation();
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f) << Str(target);
        ExpectVecNear(q * Vec3{0, 0, 1}, glm::normalize(target), 1e-4f, Str(target));
        // Straight up or down the element pitches about its own x axis, keeping its heading.
        if (target.x == 0 && target.z == 0)
            ExpectVecNear(q * Vec3{1, 0, 0}, EulerToQuat({0, 30, 0}) * Vec3{1, 0, 0}, 1e-4f, Str(target));
    }
}

}  // namespace

// Spinning and bobbing step an element every frame; the shortcuts for turns about z must give what the
// general products give, and a long spin must stay a rotation (unit length) without renormalising each step.
TEST(SelfStepTest, TurnsAndStepsMatchTheGeneralProducts) {
    struct Case {
        Vec3 start, turn, step;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 7}, {0, 0, 3}},       // flat spin and a bob along z
        {{0, 0, 33}, {0, 0, -2.5f}, {4, 1, 0}},  // flat spin, a step in the plane
        {{20, 0, 10}, {0, 0, 5}, {0, 0, 2}},     // tilted start: the general case
        {{0, 0, 0}, {3, 4, 5}, {1, 2, 3}},       // a turn about every axis
    };
    for (const auto& c : cases) {
        Element e;
        e.localRotation = EulerToQuat(c.start);
        Quat general = e.localRotation;
        Vec3 position{0.f};
        const Quat turn = EulerToQuat(c.turn);
        for (int i = 0; i < 50; ++i) {
            e.RotateSelf(turn);
            general = glm::normalize(general * turn);
            e.TranslateSelf(c.step);
            position += general * c.step;
        }
        ExpectSameRotation(e.localRotation, general, Str(c.turn));
        ExpectVecNear(e.localPosition, position, 1e-3f, Str(c.step));
    }
    Element spinner;
    const Quat tick = EulerToQuat({0, 0, 0.37f});
    for (int i = 0; i < 200000; ++i) spinner.RotateSelf(tick);
    EXPECT_NEAR(glm::length(spinner.localRotation), 1.f, 1e-4f);
}
