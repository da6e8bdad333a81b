// The level record's setters and its current question.
#include "game/core/DataLevel.h"

#include <utility>

#include "game/core/DataState.h"
#include "game/draw/DoodleRace.h"

namespace game {

// Fills the level record through chainable setters and decides which drawing a round asks about,
// either the one taken at its start or the one at the current position.
DataLevel& DataLevel::SetIndexLevel(int32_t i) {
    indexLevel = i;
    return *this;
}

DataLevel& DataLevel::SetIndexRound(int32_t i) {
    indexRound = i;
    return *this;
}

DataLevel& DataLevel::SetPlayers(std::vector<std::unique_ptr<Player>> listPlayer) {
    players = std::move(listPlayer);
    return *this;
}

void DataLevel::TakeQuestion() {
    _question = Question();
    _question.SetCurrentDraw(DataState::GetCurrentDrawType());
    // A doodle's round asks for its drawer's word, with the answers of the catalogue row it names.
    if (const Doodle* doodle = DoodleRace::RoundDoodle(indexRound))
        _question.SetCurrentDraw(DrawType(doodle->row));
    _taken = true;
}

Question DataLevel::GetQuestion() const {
    // Once a question has been taken, it is returned between rounds too, until the next
    // TakeQuestion.
    if (_taken) return _question;
    Question question;
    question.SetCurrentDraw(DataState::GetCurrentDrawType());
    return question;
}

}  // namespace game
