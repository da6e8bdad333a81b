// The level in play: its loop level, round number and three racers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/Player.h"
#include "game/core/Question.h"

namespace game {

class DataLevel {
  public:
    // Loop level worked out by level setup (1..10 for a saved level of 1 or more).
    int32_t indexLevel = 0;
    // Number of the round being played, from 1.
    int32_t indexRound = 0;
    // The racers in index order 0, 1, 2. The level owns them; cards and controllers keep plain
    // pointers or references, which stay valid until the list is replaced.
    std::vector<std::unique_ptr<Player>> players;

    DataLevel() = default;
    DataLevel(const DataLevel&) = delete;
    DataLevel& operator=(const DataLevel&) = delete;
    DataLevel(DataLevel&&) = default;
    DataLevel& operator=(DataLevel&&) = default;

    DataLevel& SetIndexLevel(int32_t i);
    DataLevel& SetIndexRound(int32_t i);
    DataLevel& SetPlayers(std::vector<std::unique_ptr<Player>> listPlayer);
    // Takes the drawing at the saved position of the drawing sequence for the round that starts.
    void TakeQuestion();
    // The question of the round in play: the one TakeQuestion took, so that another copy of the game
    // moving the saved position meanwhile changes nothing; before any, the drawing at the saved position.
    Question GetQuestion() const;

  private:
    Question _question;
    bool _taken = false;
};

}  // namespace game
