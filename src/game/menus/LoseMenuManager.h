// The lose screen: back to normal speed, the stored level again, and a retry prompt after 2 s whose
// tap (a release of the pointer) leaves for the loading scene.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class LoseMenuManager : public engine::Behaviour, public SingleInstance<LoseMenuManager> {
  public:
    // The prompt; a tap counts only while it is enabled. Starts disabled.
    engine::Label* TapToRetry = nullptr;

    void Setup() override;
    void Tick() override;

    // Shows the loss; a second call while the state is END_GAME_LOOSE does nothing.
    void Lose();
    // Enables the prompt 2 s of game time later.
    void EnableTapToRetry();
};

}  // namespace game
