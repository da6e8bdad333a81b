// A small game scene for the round-play tests: timer, drawing playback, fast-draw button, answer panel
// with four buttons under answerParent, and two bots, all wired by pointers; plus a fresh engine, the
// game's statics, recorded audio and a recording Java bridge.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../GameFixture.h"
#include "engine/Animator.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "game/content/DrawingContent.h"
#include "game/content/RoundTemplates.h"
#include "game/core/DataLevel.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/LevelHandlers.h"
#include "game/round/AIController.h"
#include "game/round/AnswersController.h"
#include "game/round/DrawingController.h"
#include "game/round/FastButtonController.h"
#include "game/round/TimerController.h"
#include "platform/AudioDevice.h"
#include "platform/JavaBridge.h"
#include "platform/Services.h"

class RoundFixture : public GameFixture {
  protected:
    static constexpr float DT = 1.f / 60.f;

    void SetUp() override {
        GameFixture::SetUp();
        engine::Engine::Get().Reset();
        engine::Engine::Get().SetScreenSize(1080, 1920);
        _previousAudio = platform::GetServices().audio;
        _previousBridge = platform::GetServices().bridge;
        platform::GetServices().audio = &audio;
        platform::GetServices().bridge = &bridge;
        game::RegisterDrawingContent();
        game::RegisterMarkerTemplates();
        game::RegisterTutorialHand();
        platform::Trace::SetStampSource([] {
            auto& e = engine::Engine::Get();
            return platform::Trace::Stamp{e.GameTime(), e.RealTime(), e.FrameCount()};
        });
    }

    void TearDown() override {
        platform::Trace::SetStampSource(nullptr);
        engine::Engine::Get().Reset();
        engine::Resources::ClearRegistrations();
        platform::GetServices().audio = _previousAudio;
        platform::GetServices().bridge = _previousBridge;
        GameFixture::TearDown();
    }

    // Starts afresh within one test (for tables of cases): no scene, fresh statics, store and records.
    void Restart() {
        engine::Engine::Get().Reset();
        game::GameStatics::Reset();
        store.DeleteAll();
        traces.clear();
        logLines.clear();
        audio.played.clear();
        bridge.calls.clear();
        bridge.failAll = false;
        engine::Random::Seed(1234);
    }

    // Loads a scene holding the round's behaviours (and whatever `extra` adds), runs set-up and start.
    void Build(std::function<void(engine::Scene&)> extra = {}) {
        engine::Engine::Get().RegisterScene("Round", [this, extra](engine::Scene& scene) {
            engine::Element* canvas = scene.CreateElement("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->rect.Stretch({0, 0}, {1, 1});

            engine::Element* timerElement = Stretched(*canvas, "Timer", {0.42f, 0.76f}, {0.58f, 0.85f});
            timer = timerElement->AddComponent<game::TimerController>();
            timer->parentTimer =
                Stretched(*timerElement, "ParentTimer", {0, 0}, {1, 1})->AddComponent<engine::Image>();
            timer->fillTimer =
                Stretched(*timerElement, "FillTimer", {0, 0}, {1, 1})->AddComponent<engine::Image>();
            timer->fillTimer->fillMethod = engine::FillMethod::Radial360;
            timer->fillTimer->SetFillAmount(0.f);
            timer->pointsTimer =
                Stretched(*timerElement, "PointsTimer", {0, 0}, {1, 1})->AddComponent<engine::Label>();

            engine::Element* drawingElement = Stretched(*canvas, "Drawing", {0.06f, 0.40f}, {0.94f, 0.75f});
            drawing = drawingElement->AddComponent<game::DrawingController>();
            drawing->timerController = timer;

            fastElement = Stretched(*canvas, "fastButton", {0.66f, 0.345f}, {0.94f, 0.39f});
            fastElement->localScale = {0, 0, 0};
            fastElement->AddComponent<engine::Image>();
            fastElement->AddComponent<engine::Button>();
            auto* idle = fastElement->AddComponent<engine::Animator>();
            auto idleController = std::make_shared<engine::AnimatorController>();
            idleController->clips.push_back({"Idle", 1.f, true, {}});
            idleController->defaultClip = 0;
            idle->SetController(idleController);
            fast = fastElement->AddComponent<game::FastButtonController>();
            fast->drawingController = drawing;
            fast->childImage =
                Stretched(*fastElement, "Icon", {0, 0}, {0.3f, 1})->AddComponent<engine::Image>();
            fast->buttonText =
                Stretched(*fastElement, "Text", {0.3f, 0}, {1, 1})->AddComponent<engine::Label>();
            fast->buttonText->text = "FAST";

            engine::Element* answerParent = Stretched(*canvas, "Answers", {0.05f, 0.06f}, {0.95f, 0.33f});
            answers = answerParent->AddComponent<game::AnswersController>();
            answers->fastButtonController = fast;
            answers->timerController = timer;
            answers->answerParent = answerParent;
            engine::Button** slots[4] = {&answers->answer1, &answers->answer2, &answers->answer3,
                                         &answers->answer4};
            for (int i = 0; i < 4; ++i) {
                float x = float(i % 2) * 0.5f, y = i < 2 ? 0.5f : 0.f;
                engine::Element* b =
                    Stretched(*answerParent, "answer" + std::to_string(i + 1), {x, y}, {x + 0.5f, y + 0.5f});
                b->localScale = {0, 0, 0};
                b->AddComponent<engine::Image>();
                *slots[i] = b->AddComponent<engine::Button>();
                Stretched(*b, "Label", {0, 0.3f}, {1, 1})->AddComponent<engine::Label>();
                Stretched(*b, "Particles", {0, 0}, {1, 1})->AddComponent<engine::ParticleEffect>();
            }

            for (int i = 0; i < 2; ++i) {
                auto* bot =
                    scene.CreateElement("Bot" + std::to_string(i + 1))->AddComponent<game::AIController>();
                bot->indexBot = i + 1;
                bot->fastButtonController = fast;
                bot->answersController = answers;
                bot->timerController = timer;
                (i == 0 ? bot1 : bot2) = bot;
            }
            if (!botsPlay) bot1->enabled = bot2->enabled = false;
            if (extra) extra(scene);
        });
        engine::Engine::Get().LoadScene("Round");
    }

    static engine::Element* Stretched(engine::Element& parent, const std::string& name, engine::Vec2 min,
                                      engine::Vec2 max) {
        engine::Element* e = parent.CreateChild(name);
        e->rect.Stretch(min, max);
        return e;
    }

    void Frame() { engine::Engine::Get().RunFrame(DT); }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / DT + 0.5f); i < n; ++i) Frame();
    }
    // Runs frames until `done` holds or `limit` seconds pass; returns the frames run.
    int RunUntil(const std::function<bool()>& done, float limit = 30.f) {
        int frames = 0;
        while (!done() && frames < int(limit / DT)) {
            Frame();
            ++frames;
        }
        return frames;
    }

    game::DataLevel& Level() { return game::LevelHandlers::GetDataLevel(); }
    std::string RightLabel() {
        return game::DrawTypeHelper::GetLabelByDrawType(Level().GetQuestion().currentDraw);
    }
    engine::Button* Answer(int n) const {
        engine::Button* all[4] = {answers->answer1, answers->answer2, answers->answer3, answers->answer4};
        return all[n - 1];
    }
    std::string LabelOf(int n) const {
        return game::AnswersController::ButtonLabel(Answer(n)->GetElement())->text;
    }
    // The button number (1..4) whose label is the right one.
    int RightButton() {
        for (int n = 1; n <= 4; ++n)
            if (LabelOf(n) == RightLabel()) return n;
        return 0;
    }
    int WrongButton() { return RightButton() == 1 ? 2 : 1; }
    // Taps a button as the player does, through its tap event.
    void Tap(int n) { Answer(n)->onClick.Invoke(); }

    // Sets up the question's drawing and answers and, once the buttons have appeared, starts the drawing.
    void StartQuestion() {
        ended = false;
        drawing->SetDraw(Level());
        answers->DisplayAnswers(Level());
        Run(0.5f);
        drawing->StartDraw([this] { ended = true; });
    }
    // The game manager's reset step between two questions.
    void ResetQuestion() {
        drawing->ResetDraw();
        answers->ResetAnswers();
        for (auto& p : Level().players) p->points = 0;
        bot1->ResetAI();
        bot2->ResetAI();
    }

    platform::RecordingAudioDevice audio;
    platform::RecordingJavaBridge bridge;
    game::TimerController* timer = nullptr;
    game::DrawingController* drawing = nullptr;
    game::FastButtonController* fast = nullptr;
    engine::Element* fastElement = nullptr;
    game::AnswersController* answers = nullptr;
    game::AIController* bot1 = nullptr;
    game::AIController* bot2 = nullptr;
    bool ended = false;
    // When false the bots are built but never tick, so that only the test picks.
    bool botsPlay = true;

  private:
    platform::AudioDevice* _previousAudio = nullptr;
    platform::JavaBridge* _previousBridge = nullptr;
};
