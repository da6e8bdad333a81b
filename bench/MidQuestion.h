// The moment the game benchmarks measure: the game scene in the middle of a question, reached by the
// simulator's perfect player.
#pragma once

#include <benchmark/benchmark.h>

#include "app/Simulator.h"
#include "game/core/GameManager.h"
#include "game/round/AnswersController.h"
#include "game/round/TimerController.h"
#include "platform/Log.h"

namespace bench {

inline game::TimerController* Timer() {
    auto* gm = game::GameManager::Instance();
    return gm && gm->answersController ? gm->answersController->timerController : nullptr;
}

// The perfect player has picked, both bots have had their first attempt, nothing is moving but the
// drawing, the timer ring and the fast-draw button's idle pulse: 7.5 s into the drawing, at 3 points.
inline bool MidQuestion() {
    auto* timer = Timer();
    return timer && timer->GetCurrentPoints() == 3 && timer->fillTimer &&
           timer->fillTimer->FillAmount() >= 0.5f;
}

inline void ToMidQuestion(app::Simulator& sim, benchmark::State& state) {
    platform::Log::SetQuietStderr(true);
    if (!sim.PlayUntil(MidQuestion, 600.0))
        state.SkipWithError("the game never reached the middle of a question");
}

}  // namespace bench
