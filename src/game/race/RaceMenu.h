// The main menu's race controls: the daily race, and after a race a share control that sends it (its
// code as a link, or the daily race's one-line result) and says what it did ("LINK COPIED").
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class RaceMenu : public engine::Behaviour {
  public:
    static constexpr const char* SHARE_TEXT = "SHARE RACE";

    engine::Button* dailyButton = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Label* shareLabel = nullptr;

    void Start() override;
    // Sends the last finished race through the platform's sharer.
    void Share();
    // Reloads the game scene with today's daily race.
    void StartDaily();
};

}  // namespace game
