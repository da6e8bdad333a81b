// A marker behaviour placed on the end-of-race objects; it holds nothing and does nothing.
#pragma once

#include "engine/Behaviour.h"

namespace game {

class EndRaceData : public engine::Behaviour {
  public:
    void Start() override {}
    void Tick() override {}
};

}  // namespace game
