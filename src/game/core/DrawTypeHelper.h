// The catalogue of the drawings: each kind's label (the word on the answer buttons) and resource paths.
#pragma once

#include <string>

#include "game/core/DrawType.h"

namespace game {

class DrawTypeHelper {
  public:
    DrawTypeHelper() = delete;

    // "Cheese", "OldMan", ...; the empty text for a value outside the enumeration.
    static std::string GetLabelByDrawType(DrawType type);
    // "Prefabs/ImagesDraw/" + label + "Container".
    static std::string GetDrawPrefabPath(DrawType type);
    // "Animations/AnimatorOverride/" + label + "Override".
    static std::string GetAnimatorOverridePath(DrawType type);
};

}  // namespace game
