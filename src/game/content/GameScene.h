// Builders of the game's two scenes.
#pragma once

namespace engine {
class Scene;
}

namespace game::content {

// "MainSceneLevel": every layer and behaviour of a race, wired.
void BuildGameScene(engine::Scene& s);
// "Loading": a title card and the loading manager, which opens the game scene at once.
void BuildLoadingScene(engine::Scene& s);

}  // namespace game::content
