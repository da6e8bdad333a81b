// One racer of a race: the human player (index 0) or one of the two bots (1, 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/FlagType.h"

namespace game {

class Player {
  public:
    bool isBot = false;
    // Bot strength in percent; 1 unless CreateBot sets it.
    int32_t botLevel = 1;
    // 0 the human player, 1 the first bot, 2 the second bot; also the position in DataLevel::players.
    int32_t index = 0;
    // What the racer scored on the current question (0..4).
    int32_t points = 0;
    // What the racer's latest pick is worth.
    int32_t pointsTmp = 0;
    // Sum of every value ever given to SetPoints.
    int32_t totalPoints = 0;
    // The name on the racer's cards; none until level setup (bots) or the round start (player) sets it.
    std::optional<std::string> pseudo;
    FlagType flag = FlagType::FRANCE;

    explicit Player(int32_t i) : index(i) {}

    // Makes this racer a bot of the given strength.
    Player& CreateBot(int32_t level);
    Player& SetFlagType(FlagType type);
    void SetPseudo(std::string p);
    // Sets the round points and adds them to the running total.
    void SetPoints(int32_t pts);
    void SetPointsTmp(int32_t pts);
};

}  // namespace game
