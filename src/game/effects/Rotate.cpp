// Constant spin, scaled by game time.
#include "game/effects/Rotate.h"

#include "engine/Engine.h"

namespace game {

void Rotate::Tick() {
    if (engine::Engine::Get().ReducedMotion()) return;
    GetElement()->RotateSelf(_step.For(eulerAngles * speed * engine::Time::DeltaTime()));
}

}  // namespace game
