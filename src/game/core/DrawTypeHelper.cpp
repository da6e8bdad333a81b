// Labels and resource paths of the drawings.
#include "game/core/DrawTypeHelper.h"

#include <array>

#include "engine/Resources.h"

namespace game {
namespace {

// Turns a drawing kind into its label, and the label into the paths under which its template and
// animation controller are looked up. The array is indexed by the enum's numeric value, so its
// order must follow DrawType, and changing a label also changes both paths.
constexpr std::array<const char*, DRAW_TYPE_COUNT> LABELS = {
    "Cheese",  "Dog",   "Elephant", "Pizza",  "OldMan",     "Rocket",  "Rabbit", "Gift",       "Airplane",
    "Plant",   "House", "Bear",     "Guitar", "Trumpet",    "Clock",   "Shoes",  "Basketball", "Boat",
    "Licorne", "Car",   "Target",   "Crown",  "Headphones", "Diamond", "Dress",
};

}  // namespace

std::string DrawTypeHelper::GetLabelByDrawType(DrawType type) {
    auto v = static_cast<int32_t>(type);
    return v >= 0 && v < DRAW_TYPE_COUNT ? LABELS[v] : "";
}

std::string DrawTypeHelper::GetDrawPrefabPath(DrawType type) {
    // PIZZA has the value 3, so it reads the fourth label and gives
    // "Prefabs/ImagesDraw/PizzaContainer".
    return "Prefabs/ImagesDraw/" + GetLabelByDrawType(type) + "Container";
}

std::string DrawTypeHelper::GetAnimatorOverridePath(DrawType type) {
    return "Animations/AnimatorOverride/" + GetLabelByDrawType(type) + "Override";
}

const engine::Template* DrawTypeHelper::GetDrawPrefab(DrawType type) {
    return engine::Resources::LoadTemplate(GetDrawPrefabPath(type));
}

std::shared_ptr<engine::AnimatorController> DrawTypeHelper::GetAnimatorOverrideController(DrawType type) {
    return engine::Resources::LoadController(GetAnimatorOverridePath(type));
}

}  // namespace game
