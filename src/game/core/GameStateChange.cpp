// Traced writes of the global game state.
#include "game/core/GameStateChange.h"

#include "game/core/DataState.h"
#include "platform/Trace.h"

namespace game {

void ChangeGameState(GameState state) {
    if (DataState::GameState == state) return;
    DataState::GameState = state;
    if (platform::Trace::Enabled()) platform::Trace::Emit("state", {{"value", GameStateName(state)}});
}

}  // namespace game
