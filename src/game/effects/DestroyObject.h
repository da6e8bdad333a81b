// Removes its object, with all its children, a fixed time of game time after the first frame.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class DestroyObject : public engine::Behaviour {
  public:
    float duration = 0.f;  // seconds of game time

    void Start() override;
};

}  // namespace game
