// Level setup: loop level, bot strengths, the three racers and the bots' pseudonyms, and the one
// DataLevel of the run (held in GameStatics).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/DataLevel.h"

namespace game {

class LevelHandlers {
  public:
    LevelHandlers() = delete;

    static constexpr int32_t PSEUDO_COUNT = 70;
    // The names a bot can draw, in list order.
    static const std::array<std::string_view, PSEUDO_COUNT> PSEUDOS;

    // Rebuilds the held level from the saved level: loop level, three new racers, two bot pseudonyms.
    static void InitializeLevel();
    // The held level; on first use it is created and set up.
    static DataLevel& GetDataLevel();
    // Replaces the held level (nullptr makes the next GetDataLevel build a new one).
    static void SetDataLevel(std::unique_ptr<DataLevel> dataLevel);

    // The saved level folded into 1..10; 0 stays 0 and a negative level keeps its sign.
    static int32_t GetLoopLevel(int32_t savedLevel);
    // Strengths in percent of the first and second bot; both 1 outside loop levels 1..10.
    static std::array<int32_t, 2> GetBotStrengths(int32_t loopLevel);
    // A bot name longer than 8 characters becomes its first 5 characters and "...".
    static std::string ShortenBotName(std::string_view name);
    // The player's name longer than 8 characters becomes its first 4 characters and "...".
    static std::string ShortenPlayerName(std::string_view name);

  private:
    static std::unique_ptr<DataLevel>& _dataLevel;
};

}  // namespace game
