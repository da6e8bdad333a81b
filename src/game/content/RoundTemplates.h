// Templates used during a question: the player card (as answer markers "Prefabs/PlayerAnswerContainer/
// PlayerAnswerContainer0..2", one per racer position) and the tutorial hand "Prefabs/TutorialHand".
// Plain shapes for now; the look can change here without touching the behaviours.
#pragma once

#include <memory>
#include <string>

#include "engine/Element.h"

namespace game {

// A player card named `name`: a tinted pill with the pseudonym, the flag at the left and the "+N" badge
// (hidden until points are shown) at the right, its PlayerContainer wired. It fills its parent.
std::unique_ptr<engine::Element> BuildPlayerCard(const std::string& name);

// The three answer markers: cards placed side by side along the bottom of an answer button (racer 0 at
// the left), starting at scale 0 so that they grow in.
void RegisterMarkerTemplates();

void RegisterTutorialHand();

}  // namespace game
