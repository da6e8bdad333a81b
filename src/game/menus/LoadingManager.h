// The loading scene's one behaviour: sets the level and the state up, then opens the game scene.
// Every finished race comes back through GoToLoadingMenu().
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "game/core/SingleInstance.h"

namespace game {

// Its Instance() is set while the loading scene exists and empty once that scene has been replaced.
class LoadingManager : public engine::Behaviour, public SingleInstance<LoadingManager> {
  public:
    static inline const std::string LOADING_SCENE = "Loading";
    static inline const std::string GAME_SCENE = "MainSceneLevel";

    void Setup() override;
    void Start() override;

    // Loads the loading scene in place of the current one. Static, so end screens can call it long
    // after the loading scene (and this behaviour) is gone.
    static void GoToLoadingMenu();
};

}  // namespace game
