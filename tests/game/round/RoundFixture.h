// The round's play as the game builds it, through the game scene's own builders: timer, drawing playback,
// fast-draw button, answer panel with its four buttons and the two bots, on one canvas. Plus a fresh
// runtime, the game's statics, recorded audio and a recording Java bridge.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../GameFixture.h"
#include "engine/Animator.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "game/content/DrawingContent.h"
#include "game/content/GameScene.h"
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
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingJavaBridge.h"

class RoundFixture : public GameFixture {
  protected:
    static constexpr float DT = 1.f / 60.f;

    // GameFixture's TearDown resets the runtime, which undoes all of this.
    void SetUp() override {
        GameFixture::SetUp();
        engine::Engine::Get().SetScreenSize(1080, 1920);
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

    // Starts afresh within one test (for tables of cases): no scene, fresh statics, store and records.
    void Restart() {
        SetUp();
        store.DeleteAll();
        traces.clear();
        logLines.clear();
        audio.played.clear();
        bridge.calls.clear();
        bridge.failAll = false;
    }

    // Loads a scene holding the round's play and bots (and whatever `extra` adds), runs set-up and start.
    void Build(std::function<void(engine::Scene&)> extra = {}) {
        engine::Engine::Get().RegisterScene("Round", [this, extra](engine::Scene& scene) {
            engine::Element* canvas = scene.CreateElement("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->rect.Stretch({0, 0}, {1, 1});
            const game::content::RoundPlay round = game::content::BuildRoundPlay(canvas);
            timer = round.timer;
            drawing = round.drawing;
            fast = round.fast;
            fastElement = fast->GetElement();
            StillIdlePulse(fastElement);
            answers = round.answers;
            const game::content::Bots bots = game::content::AddBots(scene, round);
            bot1 = bots.bot1;
            bot2 = bots.bot2;
            if (!botsPlay) bot1->enabled = bot2->enabled = false;
            if (extra) extra(scene);
        });
        engine::Engine::Get().LoadScene("Round");
    }

    // The fast-draw button's idle clip breathes its scale by a few percent; the tests read the scale that
    // its tweens leave, so the clip still plays (the button switches its animator on and off) but moves
    // nothing.
    static void StillIdlePulse(engine::Element* button) {
        auto* animator = button->GetComponent<engine::Animator>();
        auto still = std::make_shared<engine::AnimatorController>(*animator->Controller());
        for (auto& clip : still->clips) clip.sample = nullptr;
        animator->SetController(still);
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
};
