// Spins the object in its own axes at a constant rate.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class Rotate : public engine::Behaviour {
  public:
    float speed = 0.f;              // rate factor
    engine::Vec3 eulerAngles{0.f};  // degrees per second per unit of speed, for each axis

    void Tick() override;

  private:
    engine::SpinStep _step;
};

}  // namespace game
