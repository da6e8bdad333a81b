// The one object of static game state.
#include "game/core/GameStatics.h"

#include "engine/Runtime.h"

namespace game {

// Constant-initialised wherever the standard library has constexpr vectors (the browser build's older
// library does not; there it is built before main like any other static). Clang before 15 cannot
// constant-initialise this library's strings.
#if defined(__cpp_lib_constexpr_vector) && !(defined(__clang__) && __clang_major__ < 15)
constinit
#endif
    GameStatics GameStatics::_current{};

void GameStatics::Reset() {
    _current = GameStatics{};
}

namespace {
// The runtime's reset puts the game's statics back too, once the scene (whose screens hold slots here)
// is gone.
[[maybe_unused]] const bool registeredWithRuntime = [] {
    engine::Runtime::Get().AddReset(&GameStatics::Reset);
    return true;
}();
}  // namespace

}  // namespace game
