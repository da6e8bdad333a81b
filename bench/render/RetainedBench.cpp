// What a window's frame costs with retained drawing: in the middle of a question, one engine frame and
// the repaint of what it changed (the new ink, the timer ring) into a kept cairo frame (a small and a
// full-size window); and the same for the main menu, whose paper drifts and whose hint bobs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <thread>

#include "app/FrameStep.h"
#include "app/Simulator.h"
#include "engine/Engine.h"
#include "game/core/GameManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/round/AnswersController.h"
#include "game/round/TimerController.h"
#include "platform/Log.h"
#include "platform/cairo/CairoPainter.h"

namespace {

constexpr float FRAME = 1.f / 60.f;

bool MidQuestion() {
    auto* gm = game::GameManager::Instance();
    auto* timer = gm && gm->answersController ? gm->answersController->timerController : nullptr;
    return timer && timer->GetCurrentPoints() == 3 && timer->fillTimer &&
           timer->fillTimer->FillAmount() >= 0.5f;
}

bool MenuShown() {
    auto* menu = game::MainMenuManager::Instance();
    return menu && menu->IsTotallyShow();
}

// Frames of the shared frame step drawn into a kept frame, from the moment `ready` holds (the main menu
// before the simulated player's first tap, or the middle of its first question).
void RetainedFrames(benchmark::State& state, bool (*ready)(), int width, int height) {
    platform::Log::SetQuietStderr(true);
    app::Simulator sim(7, app::PolicyKind::Perfect);
    if (!sim.PlayUntil(ready, 600.0)) state.SkipWithError("the game never reached the screen");
    platform::CairoPainter painter;
    app::FrameStep step;
    double area = 0;
    long long frames = 0;
    for (auto _ : state) {
        auto out = step.Run({}, FRAME, width, height, &painter);
        for (auto& r : *out.damage) area += double(r.w) * r.h;
        ++frames;
    }
    state.counters["painted_share"] = frames ? area / double(frames) / (double(width) * height) : 0.0;
}

void BM_RetainedFrameMidQuestion(benchmark::State& state) {
    RetainedFrames(state, MidQuestion, int(state.range(0)), int(state.range(0)) * 16 / 9);
}
BENCHMARK(BM_RetainedFrameMidQuestion)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RetainedFrameMainMenu(benchmark::State& state) {
    RetainedFrames(state, MenuShown, int(state.range(0)), int(state.range(0)) * 16 / 9);
}
BENCHMARK(BM_RetainedFrameMainMenu)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The main menu at phone sizes where the paper's tile at its layout size (320 units) is not a whole, even
// number of pixels (360 x 640, 1170 x 2532, 1440 x 2560), beside sizes where it is (540 x 960, 1080 x 1920,
// 1296 x 2304): the paper should cost about the same per pixel at all of them.
void BM_RetainedFrameMainMenuAtSize(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    RetainedFrames(state, MenuShown, width, height);
    state.counters["megapixels"] = double(width) * height / 1e6;
}
BENCHMARK(BM_RetainedFrameMainMenuAtSize)
    ->Args({360, 640})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1296, 2304})
    ->Args({1170, 2532})
    ->Args({1440, 2560})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// A race as a window shows it, from the tap on the main menu: `frames` frames, each run by `frame`
// (given the frame step, the painter and the frame's input: the tap, then nothing) once the game has
// reached the menu and drawn it whole.
template <class Frame>
void RaceFromTheMenusTap(benchmark::State& state, int frames, Frame&& frame) {
    const int width = int(state.range(0)), height = width * 16 / 9;
    app::Simulator sim(7, app::PolicyKind::Idle);
    if (!sim.PlayUntil(MenuShown, 600.0)) state.SkipWithError("the game never reached the menu");
    platform::CairoPainter painter;
    app::FrameStep step;
    step.Run({}, FRAME, width, height, &painter);
    using platform::InputEvent;
    const InputEvent tap[] = {
        InputEvent::Pointer(InputEvent::Kind::PointerDown, width * 0.5f, height * 0.15f),
        InputEvent::Pointer(InputEvent::Kind::PointerUp, width * 0.5f, height * 0.15f)};
    for (int f = 0; f < frames; ++f)
        frame(f, [&, f] {
            step.Run(f == 0 ? std::span<const InputEvent>(tap) : std::span<const InputEvent>(), FRAME, width,
                     height, &painter);
        });
}

// The first half minute of a race: the slide to the game, the first question drawing itself (the
// player does not answer), the reveal and the race board. One iteration is the whole half minute (1800
// frames).
void BM_RetainedRaceStart(benchmark::State& state) {
    platform::Log::SetQuietStderr(true);
    for (auto _ : state) {
        state.PauseTiming();
        RaceFromTheMenusTap(state, 1800, [&](int f, auto&& run) {
            if (f == 0) state.ResumeTiming();
            run();
        });
    }
}
BENCHMARK(BM_RetainedRaceStart)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 15 s of that race (900 frames) with a window's rest of 15 ms between frames, timing the
// frames alone: a core that sleeps between frames starts each with cold caches and a slower clock, and a
// window pays that at every frame where the back-to-back bench above does not.
void BM_RetainedRaceStartResting(benchmark::State& state) {
    platform::Log::SetQuietStderr(true);
    for (auto _ : state) {
        double busy = 0;
        RaceFromTheMenusTap(state, 900, [&](int, auto&& run) {
            const auto start = std::chrono::steady_clock::now();
            run();
            busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        });
        state.SetIterationTime(busy);
    }
}
BENCHMARK(BM_RetainedRaceStartResting)
    ->Arg(540)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
