// The one object of static game state.
#include "game/core/GameStatics.h"

namespace game {

// Constant-initialised wherever the standard library has constexpr vectors (the browser build's older
// library does not; there it is built before main like any other static).
#if defined(__cpp_lib_constexpr_vector)
constinit
#endif
    GameStatics GameStatics::_current{};

void GameStatics::Reset() {
    _current = GameStatics{};
}

}  // namespace game
