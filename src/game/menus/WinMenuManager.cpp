// Win screen.
#include "game/menus/WinMenuManager.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStateChange.h"
#include "game/menus/DiamondsReward.h"
#include "game/menus/LoadingManager.h"
#include "game/services/PreferenceService.h"

namespace game {

using Kestrune::Storage::PreferenceService;

namespace {
// Shorter than REWARD_DELAY, so the player may leave before the diamonds fly. RefreshDiamond has
// stored the new total by then, so leaving early costs no diamonds.
constexpr float PROMPT_DELAY = 1.f;
constexpr float REWARD_DELAY = 2.f;
}  // namespace

void WinMenuManager::Setup() {
    RegisterInstance();
}

void WinMenuManager::Start() {
    if (countGift)
        countGift->text = std::to_string(PreferenceService::Get<int32_t>(Constants::MONEY_AMOUNT_KEY, 0));
}

void WinMenuManager::Win(int32_t multiplicator) {
    // The state set on the next line blocks a second call, which would otherwise credit the
    // diamonds again.
    if (DataState::GameState == GameState::END_GAME_WIN) return;
    ChangeGameState(GameState::END_GAME_WIN);
    // The game manager hides its own layers in this state; the win layer shows itself.
    if (auto* canvas = GetElement()->GetComponent<engine::Canvas>()) canvas->enabled = true;
    PlayWinAnimation(GetElement());
    if (auto* self = Instance()) self->RefreshDiamond(multiplicator);
    DataState::StoreWin();
    EnableTapToContinue();
}

// The store changes at once, the counter only after the animation. With 120 stored and a value of
// 30, the label shows 120, the store takes 150, and 150 is handed on to be shown when the reward
// ends.
void WinMenuManager::RefreshDiamond(int32_t value) {
    int32_t total = PreferenceService::Get<int32_t>(Constants::MONEY_AMOUNT_KEY, 0);
    if (countGift) countGift->text = std::to_string(total);
    // Added to the total as the save finds it, saturating, so that no copy's diamonds are lost.
    RunGiftRewardAnimation(PreferenceService::Add(Constants::MONEY_AMOUNT_KEY, value, 0));
}

void WinMenuManager::RunGiftRewardAnimation(int32_t newCountGift) {
    Invoke(REWARD_DELAY, [this, newCountGift] {
        // Looked up when the delay ends, not when it is scheduled. Without a reward object the
        // counter keeps the old total, and the prompt still appears through EnableTapToContinue.
        auto* reward = DiamondsReward::Instance();
        if (!reward) return;
        reward->Animate([this, newCountGift] {
            if (countGift) countGift->text = std::to_string(newCountGift);
            // Usually enabled already by the 1 s delay, in which case setting it again changes
            // nothing.
            if (TapToContinue) TapToContinue->enabled = true;
        });
    });
}

void WinMenuManager::EnableTapToContinue() {
    Invoke(PROMPT_DELAY, [this] {
        if (TapToContinue) TapToContinue->enabled = true;
    });
}

void WinMenuManager::PlayWinAnimation(engine::Element* winMenu) {
    // This flag belongs to the instance, so the trigger and the confetti can play again once a new
    // scene has built a new menu.
    if (_hasPlayWinAnimation) return;
    _hasPlayWinAnimation = true;
    if (winMenu)
        if (auto* animator = winMenu->GetComponent<engine::Animator>()) animator->SetTrigger("Winning");
    DisplayConfetti();
}

void WinMenuManager::DisplayConfetti() {
    if (winConfetti) winConfetti->Play();
}

void WinMenuManager::Tick() {
    if (!TapToContinue || !TapToContinue->enabled) return;
    // The prompt and the state must both agree before a release of the pointer leaves for the
    // loading scene.
    if (DataState::GameState != GameState::END_GAME_WIN) return;
    if (engine::Engine::Get().Input().primaryReleased) LoadingManager::GoToLoadingMenu();
}

}  // namespace game
