// The global game state and the fixed order in which questions use the drawings.
#include "game/core/DataState.h"

#include <array>
#include <optional>
#include <string>

#include "game/core/Constants.h"
#include "game/core/GameStatics.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"
#include "platform/Log.h"

namespace game {
namespace {

using D = DrawType;
using Kestrune::Storage::PreferenceService;

// Binds the shared game state to GameStatics and works out which drawing comes next and which
// level counts. In a race outside the progression, RaceSession supplies and advances the position;
// otherwise the position lives in the preference store, and ReadPosition turns an out-of-range
// value into 0 before it is used as an index. The sequence holds each drawing kind once, except
// OLD_MAN.
constexpr std::array<DrawType, DataState::SEQUENCE_LENGTH> SEQUENCE = {
    D::BEAR,   D::CROWN,      D::LICORNE, D::ELEPHANT, D::PLANT, D::SHOES,   D::RABBIT, D::DRESS,
    D::GIFT,   D::CAR,        D::HOUSE,   D::DOG,      D::CLOCK, D::TRUMPET, D::CHEESE, D::HEADPHONES,
    D::ROCKET, D::BASKETBALL, D::GUITAR,  D::DIAMOND,  D::PIZZA, D::BOAT,    D::TARGET, D::AIRPLANE,
};

}  // namespace

// constinit makes the compiler reject these bindings unless they are made at compile time, so the
// references are usable before any dynamic initialiser runs.
constinit game::GameState& DataState::GameState = GameStatics::Get().gameState;
constinit int32_t& DataState::CurrentLevel = GameStatics::Get().currentLevel;
constinit bool& DataState::isTutorialEnded = GameStatics::Get().isTutorialEnded;
constinit int32_t& DataState::CurrentObstacleIndex = GameStatics::Get().currentObstacleIndex;
constinit std::vector<DrawType>& DataState::_drawType = GameStatics::Get().drawType;

const std::vector<DrawType>& DataState::GetSequence() {
    // The order is copied in again whenever the shared vector is empty, so emptying it is enough
    // to restore the sequence.
    if (_drawType.empty()) _drawType.assign(SEQUENCE.begin(), SEQUENCE.end());
    return _drawType;
}

int32_t DataState::ReadPosition() {
    int32_t position = PreferenceService::Get<int32_t>(Constants::QUESTION_INDEX_KEY, 0);
    int32_t length = int32_t(GetSequence().size());
    std::optional<int32_t>& reported = GameStatics::Get().reportedBadPosition;
    if (position < 0 || position >= length) {
        // Read several times a round: one line says it until the position is good again.
        if (reported != position)
            platform::Log::Write("saved " + Constants::QUESTION_INDEX_KEY + " " + std::to_string(position) +
                                 " is outside 0.." + std::to_string(length - 1) + ": using 0");
        reported = position;
        return 0;
    }
    reported.reset();
    return position;
}

DrawType DataState::GetCurrentDrawType() {
    if (RaceSession::IsSpecial()) return GetSequence()[size_t(RaceSession::Position())];
    return GetSequence()[ReadPosition()];
}

void DataState::IncreaseIndexQuestion() {
    if (RaceSession::IsSpecial()) {
        RaceSession::Advance();
        return;
    }
    int32_t position = ReadPosition();
    // Position 22 gives 23, and 23 wraps to 0. A saved 40 is read as 0, so 1 is stored and the bad
    // value is gone.
    int32_t next = position < int32_t(GetSequence().size()) - 1 ? position + 1 : 0;
    PreferenceService::Set<int32_t>(Constants::QUESTION_INDEX_KEY, next);
}

int32_t DataState::GetCurrentLoopLevel() {
    int32_t level = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    // Level 23 gives 3, while level 20 leaves 0 and becomes 10.
    int32_t loop = level % 10;
    return loop == 0 ? 10 : loop;
}

void DataState::StoreWin() {
    if (RaceSession::IsSpecial()) return;
    CurrentLevel = PreferenceService::Add(Constants::CURRENT_LEVEL_KEY, 1, 1);
}

bool DataState::IsPlaying() {
    return GameState == game::GameState::IN_GAME;
}
bool DataState::IsMainMenu() {
    return GameState == game::GameState::MAIN_MENU;
}
bool DataState::IsWinMenu() {
    return GameState == game::GameState::END_GAME_WIN;
}
bool DataState::IsLoseMenu() {
    return GameState == game::GameState::END_GAME_LOOSE;
}
bool DataState::IsTutorialMenu() {
    return GameState == game::GameState::TUTORIAL;
}
// Same test as IsPlaying. BEFORE_IN_GAME does not count here, which is why GameManager::Tick
// checks for it separately.
bool DataState::IsInGameMenu() {
    return GameState == game::GameState::IN_GAME;
}
bool DataState::IsBeforeInGame() {
    return GameState == game::GameState::BEFORE_IN_GAME;
}
bool DataState::IsResultsMenu() {
    return GameState == game::GameState::IS_RESULTS;
}

}  // namespace game
