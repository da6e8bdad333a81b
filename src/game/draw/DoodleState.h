// What doodle races keep across scene loads: the race received for the next game scene, the race of the
// game scene in play, and the doodles drawn so far for a race being made.
#pragma once

#include <optional>
#include <vector>

#include "game/draw/DoodleCode.h"

namespace game {

struct DoodleState {
    std::optional<DoodleCode> planned;  // taken by the next game scene
    std::optional<DoodleCode> race;     // the doodle race of the game scene in play
    std::vector<Doodle> drawn;          // the drawing screen's doodles, until they are sent
};

}  // namespace game
