// The real game scene under load: a frame in the middle of a question, the full-size cairo render of that
// frame, and one whole simulated race. The frame benchmark also counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "app/Simulator.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/round/AnswersController.h"
#include "game/round/TimerController.h"
#include "platform/Log.h"
#include "platform/desktop/CairoPainter.h"

namespace {

constexpr float FRAME = 1.f / 60.f;

game::TimerController* Timer() {
    auto* gm = game::GameManager::Instance();
    return gm && gm->answersController ? gm->answersController->timerController : nullptr;
}

// The perfect player has picked, both bots have had their first attempt, nothing is moving but the
// drawing, the timer ring and the fast-draw button's idle pulse: 7.5 s into the drawing, at 3 points.
bool MidQuestion() {
    auto* timer = Timer();
    return timer && timer->GetCurrentPoints() == 3 && timer->fillTimer &&
           timer->fillTimer->FillAmount() >= 0.5f;
}

void ToMidQuestion(app::Simulator& sim, benchmark::State& state) {
    platform::Log::SetQuietStderr(true);
    if (!sim.PlayUntil(MidQuestion, 600.0))
        state.SkipWithError("the game never reached the middle of a question");
}

void BM_GameFrameMidQuestion(benchmark::State& state) {
    app::Simulator sim(7, app::PolicyKind::Perfect);
    ToMidQuestion(sim, state);
    auto& eng = engine::Engine::Get();
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = testsupport::AllocationCount();
        eng.RunFrame(FRAME);
        allocations += testsupport::AllocationCount() - before;
        ++frames;
        // The 3-point step is over: on to the middle of the next question, off the clock.
        if (Timer()->GetCurrentPoints() != 3) {
            state.PauseTiming();
            ToMidQuestion(sim, state);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
}
BENCHMARK(BM_GameFrameMidQuestion);

void BM_GameRenderMidQuestion(benchmark::State& state) {
    app::Simulator sim(7, app::PolicyKind::Perfect);
    ToMidQuestion(sim, state);
    platform::CairoPainter painter;
    auto& eng = engine::Engine::Get();
    for (auto _ : state) {
        eng.Render(painter, 1080, 1920);
        benchmark::DoNotOptimize(painter.Surface());
    }
}
BENCHMARK(BM_GameRenderMidQuestion)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One whole race of the human player, from the main menu to the decided outcome, levels 1 to 10 in turn.
void BM_SimulatorRace(benchmark::State& state) {
    app::Simulator sim(11, app::PolicyKind::Human);
    int level = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sim.PlayRace(level++ % 10 + 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulatorRace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
