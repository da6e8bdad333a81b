// Slow motion for the whole game: rewrites the time scale and the physics step on every physics step.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class TimeManager : public engine::Behaviour {
  public:
    float SlowDownFactor = 0.05f;
    float SlowDownLength = 8.f;  // kept for the scene; nothing reads it
    bool DoSlowMotion = false;

    // Takes effect at the next physics step.
    void EnableSlowMotion() { DoSlowMotion = true; }
    void DisableSlowMotion() { DoSlowMotion = false; }

    void PhysicsStep() override;
    bool WantsPhysicsStep() const override { return true; }
};

}  // namespace game
