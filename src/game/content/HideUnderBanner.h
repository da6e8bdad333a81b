// Hides pieces of the game view while a banner is drawn over them: the round results enlarge the round
// banner across the timer, which would otherwise show half under it. The pieces come back when the banner
// has gone back to its resting strength above the question. It only reads the banner's alpha, which moves
// with its placement.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class HideUnderBanner : public engine::Behaviour {
  public:
    engine::Image* banner = nullptr;
    // The banner's alpha above the question; anything stronger means it is enlarged, or on its way.
    float restAlpha = 0.f;
    std::vector<engine::Element*> pieces;

    void Tick() override;
    bool Hidden() const { return _hidden; }

  private:
    bool _hidden = false;
};

}  // namespace game
