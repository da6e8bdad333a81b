// The catalogue of the drawings: each kind's label (the word on the answer buttons) and resource paths.
#pragma once

#include <memory>
#include <string>

#include "game/core/DrawType.h"

namespace engine {
struct Template;
class AnimatorController;
}  // namespace engine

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
    // The drawing template registered at the template path; null when none is.
    static const engine::Template* GetDrawPrefab(DrawType type);
    // The drawing's animation controller registered at the controller path; null when none is.
    static std::shared_ptr<engine::AnimatorController> GetAnimatorOverrideController(DrawType type);
};

}  // namespace game
