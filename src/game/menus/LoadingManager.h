// The loading scene's one behaviour: sets the level and the state up, then opens the game scene.
// Every finished race comes back through GoToLoadingMenu().
#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace game {

class LoadingManager : public engine::Behaviour {
  public:
    static inline const std::string LOADING_SCENE = "Loading";
    static inline const std::string GAME_SCENE = "MainSceneLevel";

    ~LoadingManager() override;

    // The registered instance while the loading scene exists; empty once it has been replaced.
    static LoadingManager* Instance();

    void Setup() override;
    void Start() override;

    // Loads the loading scene in place of the current one. Static, so end screens can call it long
    // after the loading scene (and this behaviour) is gone.
    static void GoToLoadingMenu();
};

}  // namespace game
