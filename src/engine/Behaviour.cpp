// Delayed actions on behaviours go through the scene they live in.
#include "engine/Behaviour.h"

#include "engine/Scene.h"

namespace engine {

int Behaviour::Invoke(float seconds, std::function<void()> action) {
    Scene* scene = GetScene();
    return scene ? scene->Delay(this, seconds, std::move(action)) : 0;
}

void Behaviour::CancelInvokes() {
    if (Scene* scene = GetScene()) scene->CancelDelays(this);
}

}  // namespace engine
