// Delayed self-destruction through the engine's delayed actions.
#include "game/effects/DestroyObject.h"

#include "engine/Engine.h"

namespace game {

void DestroyObject::Start() {
    Invoke(duration, [this] { engine::Engine::Get().Destroy(GetElement()); });
}

}  // namespace game
