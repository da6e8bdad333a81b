// Preference keys and fixed values of the game; constant for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Color.h"

namespace game {

struct Constants {
    Constants() = delete;

    static inline const std::string MAIN_MENU_SCENE = "MainMenu";
    // Preference keys: saved level (int, default 1), pseudonym (text, default "Player"),
    // diamond total (int, default 0), position in the drawing sequence (int, default 0).
    static inline const std::string CURRENT_LEVEL_KEY = "CurrentLevel";
    static inline const std::string PLAYER_PSEUDO_KEY = "PlayerPseudo";
    static inline const std::string MONEY_AMOUNT_KEY = "MoneyAmount";
    static inline const std::string QUESTION_INDEX_KEY = "questionIndex";
    static constexpr int32_t DiamondEarnedByLevel = 0;
    static constexpr float OBSTACLE_SPEED = 6.5f;
    static constexpr bool IS_PROMOTIONAL_VIDEO = true;
    static constexpr int32_t FEVER_MODE_TRIGGER_COUNTER = 25;
    static constexpr int32_t FEVER_MODE_OBSTACLE_DURATION = 6;
    static constexpr int32_t FEVER_MODE_OBSTACLE_SPEED = 12;
    static constexpr float DEFAULT_PLAYER_SPEED = 2.5f;
    static constexpr platform::Color PLAYER_1_COLOR = platform::Color::FromBytes(41, 141, 255, 255);
    static constexpr platform::Color PLAYER_2_COLOR = platform::Color::FromBytes(255, 96, 101, 255);
    static constexpr platform::Color PLAYER_3_COLOR = platform::Color::FromBytes(30, 222, 32, 255);
    static inline const std::string PLAYER_1_MATERIAL_NAME = "Blue";
    static inline const std::string PLAYER_2_MATERIAL_NAME = "Red";
    static inline const std::string PLAYER_3_MATERIAL_NAME = "Green";
    static constexpr float DEFAULT_RELOAD_TIME = 5.0f;
};

}  // namespace game
