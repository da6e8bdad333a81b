// Templates used during a question: the player card (as answer markers "Prefabs/PlayerAnswerContainer/
// PlayerAnswerContainer0..2", one per racer position) and the tutorial hand "Prefabs/TutorialHand".
// The look can change here without touching the behaviours.
#pragma once

#include <memory>
#include <string>

#include "engine/Element.h"

namespace game {

// How a player card lays out its pieces: a wide results row, a small card on the race road, or a compact
// answer marker (pseudonym under the flag and the badge).
enum class CardStyle { Row, Road, Marker };

// A player card named `name`: a tinted rounded card with the pseudonym, the flag and the "+N" badge
// (hidden until points are shown), its PlayerContainer wired. It fills its parent.
std::unique_ptr<engine::Element> BuildPlayerCard(const std::string& name, CardStyle style = CardStyle::Row);

// The three answer markers: compact cards side by side along the bottom of an answer button (racer 0 at
// the left), starting at scale 0 so that they grow in.
void RegisterMarkerTemplates();

void RegisterTutorialHand();

}  // namespace game
