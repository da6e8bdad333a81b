// Results screen.
#include "game/menus/ResultsMenuManager.h"

#include "engine/Engine.h"
#include "game/core/DataState.h"
#include "game/menus/LoadingManager.h"

namespace game {

void ResultsMenuManager::Setup() {
    RegisterInstance();
    (void)_isWin;
}

void ResultsMenuManager::Tick() {
    if (!tapToNext || !tapToNext->enabled) return;
    // An enabled prompt is not enough: the state must match too, so a release of the pointer in
    // another state does not leave the scene.
    if (DataState::GameState != GameState::IS_RESULTS) return;
    if (engine::Engine::Get().Input().primaryReleased) LoadingManager::GoToLoadingMenu();
}

}  // namespace game
