// Results screen.
#include "game/menus/ResultsMenuManager.h"

#include "engine/Engine.h"
#include "game/core/DataState.h"
#include "game/core/GameStatics.h"
#include "game/menus/LoadingManager.h"

namespace game {

ResultsMenuManager::~ResultsMenuManager() {
    if (GameStatics::Instance<ResultsMenuManager>() == this)
        GameStatics::SetInstance<ResultsMenuManager>(nullptr);
}

ResultsMenuManager* ResultsMenuManager::Instance() {
    return GameStatics::Instance<ResultsMenuManager>();
}

void ResultsMenuManager::Setup() {
    GameStatics::SetInstance(this);
    (void)_isWin;
}

void ResultsMenuManager::Tick() {
    if (!tapToNext || !tapToNext->enabled) return;
    if (DataState::GameState != GameState::IS_RESULTS) return;
    if (engine::Engine::Get().Input().primaryReleased) LoadingManager::GoToLoadingMenu();
}

}  // namespace game
