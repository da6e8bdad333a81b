// The global game state: screen state, level number in memory, tutorial flag and the drawing sequence.
//
// The fields are references into GameStatics, so `DataState::GameState = GameState::IN_GAME;` reads and
// writes the one copy that GameStatics::Reset() puts back. Inside this class the field hides the enum
// type of the same name; name the type as game::GameState there.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/DrawType.h"
#include "game/core/GameState.h"

namespace game {

class DataState {
  public:
    DataState() = delete;

    static game::GameState& GameState;
    // The level number as the screens show it.
    static int32_t& CurrentLevel;
    static bool& isTutorialEnded;
    static int32_t& CurrentObstacleIndex;

    // Number of drawings in the sequence (positions 0..23).
    static constexpr int32_t SEQUENCE_LENGTH = 24;

    // The drawing at the saved sequence position, read from the store on every call. A saved position
    // outside the sequence counts as 0 and logs one line, once until a good position is read.
    // In a race outside the progression (a code or the daily race) the position is the race's own.
    static DrawType GetCurrentDrawType();
    // Moves the saved position one step along the sequence, back to 0 after the last drawing.
    static void IncreaseIndexQuestion();
    // The saved position (0 when it lies outside the sequence).
    static int32_t SavedPosition() { return ReadPosition(); }
    // The saved level folded into 1..10 (a remainder of 0 gives 10; a negative level stays negative).
    static int32_t GetCurrentLoopLevel();
    // Records a won race: one more level on the saved level as the save finds it (so that the wins of
    // other copies of the game on the same saves all count), shown in CurrentLevel. A code or daily race
    // is outside the progression: it leaves the saved level as it is.
    static void StoreWin();
    // The drawing sequence, built on first use.
    static const std::vector<DrawType>& GetSequence();

    static bool IsPlaying();
    static bool IsMainMenu();
    static bool IsWinMenu();
    static bool IsLoseMenu();
    static bool IsTutorialMenu();
    static bool IsInGameMenu();
    static bool IsBeforeInGame();
    static bool IsResultsMenu();

  private:
    static std::vector<DrawType>& _drawType;
    // The saved position, or 0 when it lies outside the sequence (with a log line the first time).
    static int32_t ReadPosition();
};

}  // namespace game
