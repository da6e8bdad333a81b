// Euler angle conversion in the engine's z-x-y convention and spherical interpolation of vectors.
#include "engine/Math.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

Vec3 QuatToEuler(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    // Row 1 is (cos x sin z, cos x cos z, -sin x): taking x from both terms keeps it exact near +-90.
    float cosX = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    float x, y, z;
    if (cosX > 1e-4f) {
        x = std::atan2(-m[2][1], cosX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Straight up or down: heading and roll turn about the same axis, so all of it goes to y.
        x = m[2][1] < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
    t = glm::clamp(t, 0.f, 1.f);
    float lenFrom = glm::length(from), lenTo = glm::length(to);
    // A zero vector has no direction to turn: fall back to the straight line.
    if (lenFrom < 1e-6f || lenTo < 1e-6f) return glm::mix(from, to, t);
    Vec3 a = from / lenFrom, b = to / lenTo;
    float length = glm::mix(lenFrom, lenTo, t);
    float cosAngle = glm::clamp(glm::dot(a, b), -1.f, 1.f);
    // Nearly parallel: the arc and the chord agree, and the rotation axis would be unreliable.
    if (cosAngle > 0.9999f) return glm::normalize(glm::mix(a, b, t)) * length;
    Vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any axis at right angles to `a` will do.
        axis = glm::cross(a, std::fabs(a.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    }
    Quat turn = glm::angleAxis(std::acos(cosAngle) * t, glm::normalize(axis));
    return glm::normalize(turn * a) * length;
}

}  // namespace engine
