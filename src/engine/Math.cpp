// Euler angle conversion in the engine's z-x-y convention.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Math.h"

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
    float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace engine
