// The line under a doodle race's outcome ("Zed drew, you guessed 2 of 3 in 7.4 s"), shown once the race
// is over; hidden in every other race.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class DoodleEndLine : public engine::Behaviour {
  public:
    engine::Label* line = nullptr;

    void Start() override;
    void Tick() override;

    // Adds the line to the outcome's panel `endLabel`.
    static DoodleEndLine* Build(engine::Element* endLabel);

  private:
    bool _shown = false;
};

}  // namespace game
