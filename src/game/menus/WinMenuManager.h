// The win screen: credits diamonds and stores the total, advances the stored level, plays the reward
// and waits for a tap (a release of the pointer) to leave for the loading scene.
#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Components.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class WinMenuManager : public engine::Behaviour, public SingleInstance<WinMenuManager> {
  public:
    // The prompt; a tap counts only while it is enabled. Starts disabled.
    engine::Label* TapToContinue = nullptr;
    engine::Label* Multiplicator = nullptr;
    // The diamond counter.
    engine::Label* countGift = nullptr;
    // May be absent.
    engine::ParticleEffect* winConfetti = nullptr;
    int32_t countEarnedGift = 0;

    void Setup() override;
    void Start() override;
    void Tick() override;

    // Credits `multiplicator` diamonds and shows the win; a second call in END_GAME_WIN does nothing.
    void Win(int32_t multiplicator);
    // Shows the old total, stores the new one and starts the reward animation.
    void RefreshDiamond(int32_t value);
    // 2 s later: the diamonds fly; when the last has landed the counter shows `newCountGift`.
    void RunGiftRewardAnimation(int32_t newCountGift);
    // Enables the prompt 1 s of game time later.
    void EnableTapToContinue();
    // Sets the trigger "Winning" on the menu's animator and plays the confetti, once.
    void PlayWinAnimation(engine::Element* winMenu);
    void DisplayConfetti();

  private:
    bool _hasPlayWinAnimation = false;
};

}  // namespace game
