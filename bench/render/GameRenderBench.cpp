// The full-size cairo render of the game scene in the middle of a question.
#include <benchmark/benchmark.h>

#include "MidQuestion.h"
#include "app/Simulator.h"
#include "engine/Engine.h"
#include "platform/cairo/CairoPainter.h"

namespace {

using bench::ToMidQuestion;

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

}  // namespace
