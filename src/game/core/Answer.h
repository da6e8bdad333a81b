// A one-field record holding an answer's drawing kind.
#pragma once

#include "game/core/DrawType.h"

namespace game {

class Answer {
  public:
    DrawType type;

    explicit Answer(DrawType t) : type(t) {}
};

}  // namespace game
