// The racer record's setters.
#include "game/core/Player.h"

#include <utility>

namespace game {

Player& Player::CreateBot(int32_t level) {
    botLevel = level;
    isBot = true;
    return *this;
}

Player& Player::SetFlagType(FlagType type) {
    flag = type;
    return *this;
}

void Player::SetPseudo(std::string p) {
    pseudo = std::move(p);
}

// Call once per question: points is overwritten but the total accumulates, so 3 and then 2 leave
// points at 2 and totalPoints at 5.
void Player::SetPoints(int32_t pts) {
    points = pts;
    totalPoints += pts;
}

void Player::SetPointsTmp(int32_t pts) {
    pointsTmp = pts;
}

}  // namespace game
