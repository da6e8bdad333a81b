// One engine frame of a scene with 200 elements and 50 behaviours.
#include <benchmark/benchmark.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace {

// Measures one engine frame at a fixed 1/60 s step on a synthetic UI scene. The benchmark
// registers the scene builder with the engine, loads the scene by name and then runs frames, in
// which the spinners add the frame time to their angle. Engine and runtime are process-wide, so
// the runtime is reset both before the scene is built and after the timing.
class Spinner : public engine::Behaviour {
  public:
    float angle = 0;
    void Tick() override { angle += engine::Time::DeltaTime(); }
};

void BuildScene(engine::Scene& s) {
    auto* canvas = s.CreateElement("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (int i = 0; i < 20; ++i) {
        auto* panel = canvas->CreateChild("panel" + std::to_string(i));
        // Integer division picks the row and the remainder the column: panel 13 spans (0.15, 0.1)
        // to (0.19, 0.5).
        panel->rect.Stretch({0.05f * float(i % 10), 0.1f * float(i / 10)},
                            {0.05f * float(i % 10) + 0.04f, 0.5f});
        panel->AddComponent<engine::Image>();
        for (int j = 0; j < 9; ++j) {
            auto* child = panel->CreateChild("item");
            child->rect.Stretch({0, j / 9.f}, {1, (j + 1) / 9.f});
            if (j == 0) child->AddComponent<engine::Label>()->text = "label";
            if (j < 2) child->AddComponent<Spinner>();
            if (j == 2) child->AddComponent<engine::Button>();
        }
    }
    // 20 panels x 10 elements = 200 elements; 40 spinners + 10 more behaviours on the canvas below
    for (int i = 0; i < 10; ++i) canvas->CreateChild("extra")->AddComponent<Spinner>();
}

void BM_EngineFrame(benchmark::State& state) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    eng.SetScreenSize(1080, 1920);
    eng.RegisterScene("Bench", BuildScene);
    eng.LoadScene("Bench");
    // Ten untimed frames first, so that work done only in a new scene's first frames stays out of
    // the result.
    for (int i = 0; i < 10; ++i) eng.RunFrame(1.f / 60.f);
    for (auto _ : state) eng.RunFrame(1.f / 60.f);
    engine::Runtime::Get().Reset();
}
BENCHMARK(BM_EngineFrame);

}  // namespace
