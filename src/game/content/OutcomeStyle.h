// Colours the end label for the outcome its text announces: a gold ribbon in warm rays for a win, a coral
// ribbon in cool rays for a loss. It only reads the text that the round results screen writes.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/content/Theme.h"

namespace game {

class OutcomeStyle : public engine::Behaviour {
  public:
    engine::Label* text = nullptr;
    engine::Image* ribbon = nullptr;
    engine::Sunburst* rays = nullptr;

    // The ribbon and its text for a won race and for a lost one.
    static constexpr engine::Color WIN_RIBBON = Theme::GOLD, WIN_TEXT = Theme::NAVY;
    static constexpr engine::Color LOSS_RIBBON = Theme::CORAL_DEEP, LOSS_TEXT = Theme::WHITE;

    void Start() override { Apply(); }
    void Tick() override;
    // True when the text announces a loss.
    bool ShowsLoss() const;

  private:
    void Apply();
    std::string _styled;
    bool _applied = false;
};

}  // namespace game
