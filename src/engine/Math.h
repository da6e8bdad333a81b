// Vector, quaternion and colour types the engine and the game share.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Color.h"

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Color = platform::Color;

}  // namespace engine

namespace engine {

// Rotation from Euler angles in degrees: z degrees about z, then x about x, then y about y.
inline Quat EulerToQuat(Vec3 deg) {
    Vec3 r = glm::radians(deg);
    Quat qx = glm::angleAxis(r.x, Vec3{1, 0, 0});
    Quat qy = glm::angleAxis(r.y, Vec3{0, 1, 0});
    Quat qz = glm::angleAxis(r.z, Vec3{0, 0, 1});
    return qy * qx * qz;
}

// The rotation of a spin's step, made again only when the step changes: a constant spin at a steady frame
// rate turns by the same angles every frame.
class SpinStep {
  public:
    const Quat& For(Vec3 eulerDegrees) {
        if (eulerDegrees != _degrees) {
            _degrees = eulerDegrees;
            _q = EulerToQuat(eulerDegrees);
        }
        return _q;
    }

  private:
    Vec3 _degrees{0.f};
    Quat _q{1.f, 0.f, 0.f, 0.f};
};

// Euler angles (degrees, each in 0..360) of a rotation, in the same z-x-y convention.
Vec3 QuatToEuler(Quat q);

// Spherical interpolation of two vectors from the origin: the direction turns by the fraction `t`
// (clamped to 0..1) of the angle between them and the length changes linearly.
Vec3 Slerp(Vec3 from, Vec3 to, float t);

// Layout units of the root canvas (the reference layout scaled to the layout column's shape).
Vec2 CanvasUnits();
// Screen pixels per layout unit.
float CanvasScale();
// The layout column's left edge in layout units: screens up to 3:4 wide lay out on all of their width
// (0 here); a wider screen keeps a 3:4 column in its middle.
float CanvasLeft();
// The widest shape the layout stretches to, width over height.
constexpr float WIDEST_LAYOUT = 3.f / 4.f;

}  // namespace engine
