// The global screen state of the game, held by DataState.
#pragma once

#include <cstdint>

namespace game {

enum class GameState : int32_t {
    MAIN_MENU = 0,
    IN_GAME = 1,
    BEFORE_IN_GAME = 2,
    END_GAME_WIN = 3,
    END_GAME_LOOSE = 4,
    TUTORIAL = 5,
    IS_WINNING = 6,
    IS_LOSING = 7,
    IS_ENDING = 8,
    IS_STARTING = 9,
    IS_RESULTS = 10,
};

// The enumerator's name ("IN_GAME"), or the empty text for a value outside the enumeration.
const char* GameStateName(GameState state);

}  // namespace game
