// Loading scene: level setup, main-menu state, stored level, then the game scene.
#include "game/menus/LoadingManager.h"

#include "engine/Engine.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStateChange.h"
#include "game/core/LevelHandlers.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"

namespace game {

using Kestrune::Storage::PreferenceService;

void LoadingManager::Setup() {
    RegisterInstance();
    // The race just played is over: the level is set up at the saved level, not at a code's.
    RaceSession::EndScene();
    LevelHandlers::InitializeLevel();
}

void LoadingManager::Start() {
    ChangeGameState(GameState::MAIN_MENU);
    // Level 1 is used when nothing is stored. The level and the state are both set before the game
    // scene is requested, so that its menus find them ready when they start.
    DataState::CurrentLevel = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    engine::Engine::Get().LoadScene(GAME_SCENE);
}

void LoadingManager::GoToLoadingMenu() {
    engine::Engine::Get().LoadScene(LOADING_SCENE);
}

}  // namespace game
