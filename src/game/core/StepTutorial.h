// The steps of the tutorial hand.
#pragma once

#include <cstdint>

namespace game {

enum class StepTutorial : int32_t {
    NONE = 0,
    STEP_CHOOSE_PROJECTILE = 1,
    STEP_DRAG_SLING_SHOT = 2,
};

}  // namespace game
