// The one object of static game state.
#include "game/core/GameStatics.h"

namespace game {

constinit GameStatics GameStatics::_current{};

void GameStatics::Reset() {
    _current = GameStatics{};
}

}  // namespace game
