// The drawing resources of every drawing kind: the template "Prefabs/ImagesDraw/<Label>Container" (an
// animator waiting for the trigger "Draw" and the strokes filling the parent) and the controller
// "Animations/AnimatorOverride/<Label>Override" (the base controller with the drawing's own clip, whose
// length is the file's duration). Files are read on first use; a missing or malformed one is logged once
// and gives an empty card.
#pragma once

#include <memory>

#include "engine/Animator.h"
#include "game/core/DrawType.h"

namespace game {

struct DrawingAsset;

// The shared base controller: one 1 s clip "Draw", started by the trigger "Draw"; nothing plays before.
std::shared_ptr<engine::AnimatorController> MakeDrawingBaseController();

void RegisterDrawingContent();

// The drawing of a kind as the registered templates show it (read on first use; an empty drawing when its
// file is missing or malformed), or null before RegisterDrawingContent.
std::shared_ptr<const DrawingAsset> SharedDrawing(DrawType type);

}  // namespace game
