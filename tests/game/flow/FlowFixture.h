// Whole-game fixture: the real scenes through the headless runner (1080 x 1920, 60 frames per second,
// seeded, in-memory stores, a fixed local clock), with shortcuts to the scene's behaviours and small
// steps of a race (open the menu, tap to start, pick the right answer, wait for the tap prompt).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CairoScreenshotWriter.h"
#include "app/Runner.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "game/content/Content.h"
#include "game/core/DataState.h"
#include "game/core/GameManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/results/RaceBoardController.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AnswersController.h"
#include "game/services/PreferenceService.h"
#include "platform/AnalyticsKit.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/headless/FixedClock.h"
#include "platform/headless/MemoryAnalyticsKit.h"
#include "platform/store/MemoryNotificationCenter.h"
#include "platform/store/MemoryPreferenceStore.h"

class FlowFixture : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 1080, HEIGHT = 1920;
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        engine::Runtime::Get().Reset();
        app::RunnerConfig config;
        config.width = WIDTH;
        config.height = HEIGHT;
        config.seed = 20261;
        config.memoryStores = true;
        config.screenshots = app::MakeCairoScreenshotWriter;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
    }

    void TearDown() override {
        runner.reset();
        engine::Runtime::Get().Reset();
    }

    // Opens the application on the loading scene and runs until the main menu has fully slid in.
    void Open() {
        runner->Start();
        ASSERT_TRUE(runner->RunUntil(
            [] {
                auto* menu = game::MainMenuManager::Instance();
                return menu && menu->IsTotallyShow();
            },
            3.0));
    }

    // A tap in the tap-to-start band.
    void TapToStart() { runner->Tap({0.5f, 0.15f}); }

    // A press and a release at a point in pixels from the bottom-left.
    void TapPixels(engine::Vec2 px) {
        auto& eng = engine::Engine::Get();
        eng.PointerDown(px);
        runner->Step();
        eng.PointerUp(px);
        runner->Step();
    }

    game::GameManager& Manager() { return *game::GameManager::Instance(); }
    game::ResultRoundController& Results() { return *Manager().resultRoundController; }
    game::DataLevel& Level() { return *Manager().GetDataLevel(); }
    std::string SceneName() const { return engine::Engine::Get().CurrentScene()->Name(); }
    double Now() const { return engine::Engine::Get().GameTime(); }

    platform::MemoryAnalyticsKit& Analytics() {
        return dynamic_cast<platform::MemoryAnalyticsKit&>(runner->Analytics());
    }
    platform::MemoryNotificationCenter& Notifications() {
        return dynamic_cast<platform::MemoryNotificationCenter&>(runner->Notifications());
    }
    int32_t StoredInt(const std::string& key, int32_t fallback) {
        return Kestrune::Storage::PreferenceService::Get<int32_t>(key, fallback);
    }

    // The number (1..4) of the button that carries the latest question's drawing.
    int RightButton() {
        auto question = runner->EventsNamed("question").back();
        for (int i = 0; i < 4; ++i)
            if (question["answers"][i] == question["draw"]) return i + 1;
        ADD_FAILURE() << "the right label is not among the answers: " << question.dump();
        return 1;
    }

    // Waits for round `round` to open its answers, then taps the right one.
    void PickRight(size_t round) {
        ASSERT_TRUE(runner->RunUntil([&] { return runner->EventsNamed("question").size() >= round; }, 10.0));
        ASSERT_TRUE(runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 2.0));
        ASSERT_TRUE(runner->TapElement("answer" + std::to_string(RightButton())));
    }

    // Runs until the round results screen takes a tap.
    bool WaitForTapPrompt() {
        return runner->RunUntil([&] { return Results().CanTapNext(); }, 40.0);
    }

    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 15, 0}};
    std::unique_ptr<app::HeadlessRunner> runner;
};
