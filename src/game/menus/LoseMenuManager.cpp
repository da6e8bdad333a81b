// Lose screen.
#include "game/menus/LoseMenuManager.h"

#include "engine/Engine.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStateChange.h"
#include "game/menus/LoadingManager.h"
#include "game/services/PreferenceService.h"

namespace game {

using Kestrune::Storage::PreferenceService;

namespace {
constexpr float RETRY_PROMPT_DELAY = 2.f;
}

void LoseMenuManager::Setup() {
    RegisterInstance();
}

void LoseMenuManager::Lose() {
    // The state itself is the guard: it is set just below, so a repeated call cannot schedule a
    // second prompt.
    if (DataState::GameState == GameState::END_GAME_LOOSE) return;
    // The prompt's delay runs in game time, so the scale is reset before it is scheduled: at a
    // scale of 0.05 the 2 s would last 40 real seconds.
    engine::Engine::Get().SetTimeScale(1.f);
    ChangeGameState(GameState::END_GAME_LOOSE);
    // A code or daily race has put its own level here from the main menu, so the stored one is
    // read back.
    DataState::CurrentLevel = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    // The game manager hides its own layers in this state; the lose layer shows itself.
    if (auto* canvas = GetElement()->GetComponent<engine::Canvas>()) canvas->enabled = true;
    EnableTapToRetry();
}

void LoseMenuManager::EnableTapToRetry() {
    Invoke(RETRY_PROMPT_DELAY, [this] {
        if (TapToRetry) TapToRetry->enabled = true;
    });
}

void LoseMenuManager::Tick() {
    if (!TapToRetry || !TapToRetry->enabled) return;
    if (DataState::GameState != GameState::END_GAME_LOOSE) return;
    if (engine::Engine::Get().Input().primaryReleased) LoadingManager::GoToLoadingMenu();
}

}  // namespace game
