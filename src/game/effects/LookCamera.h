// Tilts the object toward the main camera about its own x axis, keeping its starting heading and roll.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class LookCamera : public engine::Behaviour {
  public:
    void Start() override;
    void Tick() override;

  private:
    engine::Vec3 _initialRotation{0.f};  // Euler angles of the world rotation before the first frame
};

}  // namespace game
