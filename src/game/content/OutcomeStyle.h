// Colours the end label for the outcome its text announces: a gold ribbon in warm rays for a win, a coral
// ribbon in cool rays for a loss. It only reads the text that the round results screen writes.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class OutcomeStyle : public engine::Behaviour {
  public:
    engine::Label* text = nullptr;
    engine::Image* ribbon = nullptr;
    engine::Sunburst* rays = nullptr;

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
