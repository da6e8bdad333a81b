// Delayed self-destruction through the engine's delayed actions.
#include "game/effects/DestroyObject.h"

#include "engine/Scene.h"

namespace game {

void DestroyObject::Start() {
    Invoke(duration, [this] { engine::Destroy(GetElement()); });
}

}  // namespace game
