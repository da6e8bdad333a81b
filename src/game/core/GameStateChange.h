// Writing the global game state in one place, so that every change is traced.
#pragma once

#include "game/core/GameState.h"

namespace game {

// Sets DataState::GameState; a change emits the trace event "state" with the state's name.
void ChangeGameState(GameState state);

}  // namespace game
