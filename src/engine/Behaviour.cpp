// Delayed actions on behaviours go through the engine.
#include "engine/Behaviour.h"

#include "engine/Engine.h"

namespace engine {

int Behaviour::Invoke(float seconds, std::function<void()> action) {
    return Engine::Get().Delay(this, seconds, std::move(action));
}

void Behaviour::CancelInvokes() {
    Engine::Get().CancelDelays(this);
}

}  // namespace engine
