// Names of the game states, for traces and logs.
#include "game/core/GameState.h"

namespace game {

const char* GameStateName(GameState state) {
    static const char* const NAMES[] = {"MAIN_MENU",      "IN_GAME",     "BEFORE_IN_GAME", "END_GAME_WIN",
                                        "END_GAME_LOOSE", "TUTORIAL",    "IS_WINNING",     "IS_LOSING",
                                        "IS_ENDING",      "IS_STARTING", "IS_RESULTS"};
    auto v = static_cast<int32_t>(state);
    return v >= 0 && v < int32_t(sizeof NAMES / sizeof NAMES[0]) ? NAMES[v] : "";
}

}  // namespace game
