// The question being played: which drawing to guess, and its four answer choices.
#pragma once

#include <vector>

#include "game/core/DrawType.h"

namespace game {

class Question {
  public:
    DrawType currentDraw = DrawType::CHEESE;

    Question() = default;

    Question& SetCurrentDraw(DrawType draw);
    // The four kinds for the answer buttons, button 1 first; a fresh list on every call, empty for a
    // drawing outside the enumeration.
    std::vector<DrawType> GetAnswers() const;
};

}  // namespace game
