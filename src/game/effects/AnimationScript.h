// Rotates, bobs and pulses the object, each part switched on separately under one master switch.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class AnimationScript : public engine::Behaviour {
  public:
    bool isAnimated = false;  // nothing moves while false
    bool isRotating = false;
    bool isFloating = false;
    bool isScaling = false;

    engine::Vec3 rotationAngle{0.f};  // degrees per second per unit of rotationSpeed
    float rotationSpeed = 0.f;

    float floatSpeed = 0.f;  // distance per frame along the own z axis; the bobbing flips its sign
    bool goingUp = true;
    float floatRate = 0.f;  // seconds per bobbing phase
    float floatTimer = 0.f;

    engine::Vec3 startScale{0.f};  // aimed at while shrinking
    engine::Vec3 endScale{0.f};    // aimed at while growing
    bool scalingUp = true;
    float scaleSpeed = 0.f;  // approach rate per second
    float scaleRate = 0.f;   // seconds per growing or shrinking phase
    float scaleTimer = 0.f;

    void Tick() override;

  private:
    engine::SpinStep _spin;
    void Float(float dt);
    void Scale(float dt);
};

}  // namespace game
