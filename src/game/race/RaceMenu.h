// The main menu's race controls: the daily race, and after a race a share control that sends it (its
// code as a link, or the daily race's one-line result) and says what it did ("LINK COPIED").
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class RaceMenu : public engine::Behaviour {
  public:
    static constexpr const char* SHARE_TEXT = "SHARE RACE";
    static constexpr const char* DAILY_TEXT = "DAILY RACE";
    static constexpr const char* DAILY_OFF_TEXT = "END DAILY";
    // How long what the share control did ("COPIED") stays before it fades back to SHARE_TEXT.
    static constexpr float NOTE_SECONDS = 3.f;
    static constexpr float FADE_SECONDS = 0.3f;
    // Where the title starts in its pill over the note, as a share of the pill's height.
    static constexpr float NOTE_TOP = 0.36f;
    static constexpr float NOTE_TITLE_SCALE = 0.7f;

    engine::Button* dailyButton = nullptr;
    engine::Label* dailyLabel = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Label* shareLabel = nullptr;
    // Under the menu's title in a code or daily race: that it leaves the saved level alone. The title
    // moves up, a size smaller, to make room for it.
    engine::Label* note = nullptr;
    engine::Label* title = nullptr;

    void Start() override;
    // Sends the last finished race through the platform's sharer.
    void Share();
    // Reloads the game scene with today's daily race, or, in the daily race, with the progression.
    void StartDaily();
};

}  // namespace game
