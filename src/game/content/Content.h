// Registers the game's scenes ("Loading", "MainSceneLevel") and templates with the engine.
#pragma once

namespace game {

void RegisterContent();

}  // namespace game
