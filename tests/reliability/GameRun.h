// One run of the whole game headless for the reliability tests: the real scenes through the runner
// (1080 x 1920 unless told, 60 frames per second, seeded, a fixed local clock), with file stores in a given
// data folder or in memory, and the steps of a race (open the menu, start, pick right or not, leave the
// race).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CairoScreenshotWriter.h"
#include "app/Runner.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "game/content/Content.h"
#include "game/core/GameManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/results/PlayerContainer.h"
#include "game/results/RaceBoardController.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AnswersController.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/headless/FixedClock.h"

namespace reliability {

struct RaceResult {
    bool finished = false;  // an outcome was reported
    bool win = false;
    int rounds = 0;
};

class GameRun {
  public:
    static constexpr int WIDTH = 1080, HEIGHT = 1920;

    // An empty `dataDir` keeps the stores in memory; without `keepEvents` only trace sinks see events.
    explicit GameRun(const std::filesystem::path& dataDir, uint64_t seed = 20261, bool keepEvents = true,
                     int width = WIDTH, int height = HEIGHT) {
        engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
        app::RunnerConfig config;
        config.width = width;
        config.height = height;
        config.seed = seed;
        config.dataDir = dataDir;
        config.memoryStores = dataDir.empty();
        config.keepEvents = keepEvents;
        config.screenshots = app::MakeCairoScreenshotWriter;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
    }
    ~GameRun() {
        runner.reset();
        engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    static game::GameManager& Manager() { return *game::GameManager::Instance(); }
    static game::MainMenuManager* Menu() { return game::MainMenuManager::Instance(); }
    static bool MenuShown() {
        return engine::Engine::Get().CurrentScene()->Name() == "MainSceneLevel" && Menu() &&
               Menu()->IsTotallyShow();
    }

    // Loads the game and runs until the main menu has fully slid in.
    bool Open() {
        runner->Start();
        return runner->RunUntil(MenuShown, 5.0);
    }

    // The number (1..4) of the button that carries the latest question's drawing.
    int RightButton() {
        auto question = runner->EventsNamed("question").back();
        for (int i = 0; i < 4; ++i)
            if (question["answers"][i] == question["draw"]) return i + 1;
        return 1;
    }

    // From the fully shown menu: taps the start band and plays until the outcome (picking the right
    // answer at once when `pickRight`), then taps to leave and runs until the next menu is shown.
    // `onResults` runs each time the results screen takes its tap.
    RaceResult PlayRace(bool pickRight, const std::function<void()>& onResults = {}) {
        RaceResult result;
        size_t outcomes = runner->EventsNamed("outcome").size();
        size_t questions = runner->EventsNamed("question").size();
        runner->Tap({0.5f, 0.15f});
        for (int round = 1; round <= 30; ++round) {
            if (!runner->RunUntil([&] { return runner->EventsNamed("question").size() > questions; }, 10.0))
                return result;
            ++questions;
            result.rounds = round;
            if (pickRight) {
                if (!runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 3.0))
                    return result;
                runner->TapElement("answer" + std::to_string(RightButton()));
            }
            if (!runner->RunUntil([&] { return Manager().resultRoundController->CanTapNext(); }, 60.0))
                return result;
            if (onResults) onResults();
            auto ends = runner->EventsNamed("outcome");
            if (ends.size() > outcomes) {
                result.finished = ends.size() == outcomes + 1;
                result.win = ends.back()["win"] == true;
                runner->Tap({0.5f, 0.6f});
                if (!runner->RunUntil(MenuShown, 5.0)) result.finished = false;
                return result;
            }
            runner->Tap({0.5f, 0.6f});
        }
        return result;
    }

    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 15, 0}};
    std::unique_ptr<app::HeadlessRunner> runner;
};

}  // namespace reliability
