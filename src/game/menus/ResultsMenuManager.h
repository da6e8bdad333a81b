// The results screen tied to the state IS_RESULTS: waits for a tap (a release) while its prompt is
// enabled, then leaves for the loading scene. Its other elements are wired but not filled.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Components.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class ResultsMenuManager : public engine::Behaviour, public SingleInstance<ResultsMenuManager> {
  public:
    engine::ParticleEffect* winConfetti = nullptr;
    engine::Label* title = nullptr;
    engine::Label* tapToNext = nullptr;
    engine::Element* rowResultsParent = nullptr;

    void Setup() override;
    void Tick() override;
    void DisplayResults() {}

  private:
    bool _isWin = false;
};

}  // namespace game
