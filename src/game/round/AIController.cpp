// Bot racer: attempt scheduling and the answer model.
#include "game/round/AIController.h"

#include "engine/Random.h"
#include "game/core/DataLevel.h"
#include "game/core/LevelHandlers.h"
#include "game/round/AnswersController.h"
#include "game/round/FastButtonController.h"
#include "game/round/TimerController.h"

namespace game {

void AIController::Start() {
    _previousPoints = timerController ? timerController->GetCurrentPoints() : 0;
    const DataLevel& level = LevelHandlers::GetDataLevel();
    if (indexBot >= 0 && indexBot < int(level.players.size()) && level.players[size_t(indexBot)])
        _power = level.players[size_t(indexBot)]->botLevel;
}

void AIController::Tick() {
    if (!timerController) return;
    const int pts = timerController->GetCurrentPoints();
    if (pts != 0 && pts != _previousPoints) OnPointsChanged();
    _previousPoints = pts;
}

void AIController::OnPointsChanged() {
    if (_answerSelected) return;
    const bool fast = fastButtonController && fastButtonController->IsFast();
    const float delay = fast ? engine::Random::Range(MIN_FAST_DELAY, MAX_FAST_DELAY)
                             : engine::Random::Range(MIN_DELAY, MAX_DELAY);
    // The points are read when the delay ends: normally still the value that started the attempt.
    DelayTask(delay, [this] { SelectAnswer(_previousPoints); });
}

void AIController::SelectAnswer(int counterPoints) {
    // A delay can outlast a shortened point step; a bot that has answered stays with its answer.
    if (_answerSelected) return;
    const float p = float(_power) / 100.f;
    const float a = counterPoints == 1 ? 1.f : p;
    if (engine::Random::Value() > a) return;
    const bool right = engine::Random::Value() <= a + a * 0.5f;
    if (answersController) {
        if (right)
            answersController->SelectGoodAnswer(indexBot);
        else
            answersController->SelectWrongAnswer(indexBot);
    }
    // Answered, whether or not the panel took the pick.
    _answerSelected = true;
}

void AIController::ResetAI() {
    _answerSelected = false;
    _previousPoints = timerController ? timerController->GetCurrentPoints() : 0;
}

float AIController::GetRandomValue() const {
    return engine::Random::Value();
}

void AIController::DelayTask(float duration, std::function<void()> action) {
    Invoke(duration, std::move(action));
}

}  // namespace game
