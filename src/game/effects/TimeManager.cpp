// Time scale and physics step length follow the slow-motion switch.
#include "game/effects/TimeManager.h"

#include "engine/Engine.h"

namespace game {

namespace {
constexpr float PHYSICS_STEP_REAL_SECONDS = 0.02f;
}

void TimeManager::PhysicsStep() {
    auto& eng = engine::Engine::Get();
    eng.SetTimeScale(DoSlowMotion ? SlowDownFactor : 1.f);
    // Physics keeps stepping 50 times per second of real time, whatever the scale.
    eng.SetFixedDeltaTime(eng.TimeScale() * PHYSICS_STEP_REAL_SECONDS);
}

}  // namespace game
