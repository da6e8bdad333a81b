// The real game scene under load: a frame in the middle of a question and one whole simulated race. The
// frame benchmark also counts heap allocations per frame. (The cairo render of that frame is in render/.)
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "MidQuestion.h"
#include "app/Simulator.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"

namespace {

using bench::Timer;
using bench::ToMidQuestion;

constexpr float FRAME = 1.f / 60.f;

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

// One whole race of the human player, from the main menu to the decided outcome, levels 1 to 10 in turn.
void BM_SimulatorRace(benchmark::State& state) {
    app::Simulator sim(11, app::PolicyKind::Human);
    int level = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sim.PlayRace(level++ % 10 + 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulatorRace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
