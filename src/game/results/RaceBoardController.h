// The race board: each racer's card moves along the road by 1/totalPoint of the road per point of
// the round, and the first card to reach the finish decides the race (the human player's: a win).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"

namespace game {

class DataLevel;
class Player;
class PlayerContainer;

class RaceBoardController : public engine::Behaviour {
  public:
    // Points that span the whole road.
    int32_t totalPoint = 9;
    // Cards of the racers with index 0 (the player), 1 and 2.
    PlayerContainer* playerContainer1 = nullptr;
    PlayerContainer* playerContainer2 = nullptr;
    PlayerContainer* playerContainer3 = nullptr;
    // The card of the sender of a code race, in a lane of its own (inactive otherwise).
    PlayerContainer* ghostContainer = nullptr;
    // True once the race's outcome has been reported; never reset (one board runs one race).
    bool isEnd = false;

    // Shows every racer of the level on its card; does not move the cards.
    void DisplayPlayers(DataLevel& dataLevel);
    // Moves the racer's card by its round points, starting after order x 0.5 s and lasting 0.75 s. When
    // the move ends: at the finish, the first arrival of the race calls onWin (player) or onLose (bot);
    // short of it, the third-ranked racer calls onNextRound.
    void Forward(Player& player, std::function<void()> onWin, std::function<void()> onLose,
                 std::function<void()> onNextRound, int order);
    // Moves the sender's card to where `points` put it on the road, as a racer's move of that order does;
    // it decides nothing (the sender's race was run when the code was made).
    void MoveGhost(int points, int order);
    // The card element for a racer index 0..2, or null.
    engine::Element* GetRoadPlayer(int index) const;
};

}  // namespace game
