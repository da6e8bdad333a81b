// The flags shown on the racers' cards.
#pragma once

#include <cstdint>

namespace game {

enum class FlagType : int32_t {
    FRANCE = 0,
    UNITED_STATE = 1,
    UNITED_KINGDOM = 2,
    GERMANY = 3,
};

}  // namespace game
