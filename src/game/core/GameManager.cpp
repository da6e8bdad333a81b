// The round sequence of a race, the layer switching by game state, and the start of a game.
#include "game/core/GameManager.h"

#include <string>

#include "engine/Engine.h"
#include "game/core/Constants.h"
#include "game/core/DataLevel.h"
#include "game/core/DataState.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/GameStateChange.h"
#include "game/core/LevelHandlers.h"
#include "game/draw/DoodleRace.h"
#include "game/menus/LoseMenuManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/WinMenuManager.h"
#include "game/race/RaceSession.h"
#include "game/results/RaceBoardController.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AIController.h"
#include "game/round/AnswersController.h"
#include "game/round/DrawingController.h"
#include "game/services/NotificationService.h"
#include "game/services/PreferenceService.h"
#include "platform/AnalyticsKit.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace game {

using Kestrune::Notification::NotificationService;
using Kestrune::Notification::Models::NotificationStrategy;
using Kestrune::Notification::Models::NotificationStrategyTypes;
using Kestrune::Storage::PreferenceService;

// Runs a race as a chain of rounds linked by delayed calls, while Tick shows the layer that fits
// the game state. Setup prepares the level and Start arms the tap that leads to StartGame(1). A
// round then passes from StartGame to the drawing, to the callback from OnEndDraw, to the round's
// results and to the callback from OnReset, which starts the next round. StartGame needs the level
// pointer stored by Setup, and _gameStarted keeps a second round from starting over a running one.
void GameManager::Setup() {
    RegisterInstance();
    // The race seeds the shared generator before the level draws the bots' names from it.
    RaceSession::BeginScene();
    DoodleRace::BeginScene();
    LevelHandlers::InitializeLevel();
    _dataLevel = &LevelHandlers::GetDataLevel();
}

void GameManager::Start() {
    // DisplayCanvas and HideAllCanvas switch off only the layers listed here, so a layer left out
    // would stay as it is.
    CanvasList = {MainMenu, InGameMenu, ResultsMenu};
    InitializeNotifications();
    // Until the delay has passed the button has no listener, so earlier taps do nothing.
    DelayTask(TAP_HANDLER_DELAY, [this] {
        if (tapToStart) tapToStart->onClick.AddListener([this] { OnTapToStart(); });
    });
}

void GameManager::InitializeNotifications() {
    NotificationStrategy plan;
    plan.CancelExisting = true;
    plan.Title = "Win the race";
    plan.Text = "Find the drawing before your opponents!";
    plan.Type = NotificationStrategyTypes::MIXED;
    NotificationService::CreateFromStrategy(plan);
}

void GameManager::OnTapToStart() {
    auto& eng = engine::Engine::Get();
    // Only taps in the lower third (the third's height rounded down to whole pixels) start the game.
    if (eng.Input().pointer.y > float(eng.ScreenHeight() / 3)) return;
    if (!mainMenuManager || !mainMenuManager->IsTotallyShow()) return;
    // The start event and round 1 wait in the callback given to Hide, so neither happens at the
    // tap itself.
    mainMenuManager->Hide([this] {
        std::string level = std::to_string(DataState::CurrentLevel);
        if (auto* kit = platform::GetServices().analytics) kit->GameStarted(level);
        if (platform::Trace::Enabled())
            platform::Trace::Emit("analytics", {{"op", "start"}, {"level", level}});
        StartGame(1);
    });
}

// Builds the callback on the first request and keeps it in the round; later requests return the
// same one. The reference is valid only while the round lives.
std::function<void()>& GameManager::OnEndDraw(const std::shared_ptr<Round>& round) {
    if (!round->onEndDraw) {
        // The round stores this callback, so a strong pointer inside it would make the round own
        // itself and never be freed.
        std::weak_ptr<Round> weak = round;
        round->onEndDraw = [this, weak] {
            auto r = weak.lock();
            if (!r) return;
            if (answersController) answersController->DisplayResults(*_dataLevel);
            // This step holds the round strongly, unlike the callback around it, so the round
            // survives the delay and OnReset still has a place to store its callback.
            DelayTask(RESULTS_DELAY, [this, r] {
                if (resultRoundController) resultRoundController->Show(*_dataLevel, OnReset(r));
            });
        };
    }
    return round->onEndDraw;
}

// Built once per round like OnEndDraw's callback. When called, it clears the drawing, answers,
// results and bots at once, and leaves the next round to a delayed step.
std::function<void()>& GameManager::OnReset(const std::shared_ptr<Round>& round) {
    if (!round->onReset) {
        std::weak_ptr<Round> weak = round;
        round->onReset = [this, weak] {
            auto r = weak.lock();
            if (!r) return;
            if (drawingController) drawingController->ResetDraw();
            if (answersController) answersController->ResetAnswers();
            if (resultRoundController) resultRoundController->ResetResultRound();
            if (bot1) bot1->ResetAI();
            if (bot2) bot2->ResetAI();
            // The number is copied out now, so the delayed step needs nothing from the old round:
            // after round 3 it simply starts round 4.
            int next = r->indexRound + 1;
            // Must be cleared before the delayed StartGame runs, or that call would return at its
            // first check and the race would stop.
            _gameStarted = false;
            RaceSession::RoundEnded();
            DelayTask(NEXT_ROUND_DELAY, [this, next] {
                // The position moves before StartGame, because TakeQuestion reads it there; the
                // other order would repeat the same drawing.
                DataState::IncreaseIndexQuestion();
                StartGame(next);
            });
        };
    }
    return round->onReset;
}

void GameManager::StartGame(int indexRound) {
    if (_gameStarted || !_dataLevel) return;
    ChangeGameState(GameState::IN_GAME);
    _gameStarted = true;
    // Set before TakeQuestion, which uses the round number to look up a doodle for this round.
    _dataLevel->SetIndexRound(indexRound);
    RaceSession::RoundStarted(indexRound);

    std::string pseudo = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    // Only the racer with index 0 takes the saved name. It is read again each round and set before
    // the board is given the players.
    for (auto& p : _dataLevel->players)
        if (p && p->index == 0) {
            p->SetPseudo(LevelHandlers::ShortenPlayerName(pseudo));
            break;
        }

    // The round's drawing is fixed here and judged as it is, whatever another copy saves meanwhile.
    _dataLevel->TakeQuestion();
    // The drawing, the answers and the board are all handed the level, so its round number, name
    // and question must be settled by this point.
    if (drawingController) drawingController->SetDraw(*_dataLevel);
    if (answersController) answersController->DisplayAnswers(*_dataLevel);
    if (raceBoardController) raceBoardController->DisplayPlayers(*_dataLevel);
    if (platform::Trace::Enabled()) {
        // GetQuestion returns the question already taken, so the trace reports this round's
        // drawing even if the saved position has moved since.
        Question question = _dataLevel->GetQuestion();
        nlohmann::json answers = nlohmann::json::array();
        for (DrawType t : question.GetAnswers()) answers.push_back(DoodleRace::Label(t));
        platform::Trace::Emit(
            "question",
            {{"round", indexRound}, {"draw", DoodleRace::Label(question.currentDraw)}, {"answers", answers}});
    }

    // The round's context stays with the game manager until the next round replaces it; the callbacks
    // handed out hold it weakly, so they do nothing once it is gone.
    _round = std::make_shared<Round>();
    _round->indexRound = indexRound;
    // If the round has been replaced and freed before the delay ends, the lock fails and its
    // drawing never starts.
    DelayTask(DRAW_START_DELAY, [this, weak = std::weak_ptr<Round>(_round)] {
        auto round = weak.lock();
        if (round && drawingController) drawingController->StartDraw(OnEndDraw(round));
    });
}

void GameManager::DelayTask(float duration, std::function<void()> action) {
    Invoke(duration, std::move(action));
}

// A null argument hides every listed layer. The active one is skipped in the loop, so it is never
// switched off and on again.
void GameManager::DisplayCanvas(engine::Canvas* canvasActive) {
    if (canvasActive) canvasActive->enabled = true;
    for (auto* canvas : CanvasList)
        if (canvas && canvas != canvasActive) canvas->enabled = false;
}

void GameManager::HideAllCanvas() {
    for (auto* canvas : CanvasList)
        if (canvas) canvas->enabled = false;
}

// The layers are set from the state on each call, so changing the state is enough to switch
// screens, and a listed layer enabled elsewhere is overruled on the next call.
void GameManager::Tick() {
    if (DataState::IsMainMenu()) {
        DisplayCanvas(MainMenu);
        if (mainMenuManager) mainMenuManager->Show();
    } else if (DataState::IsResultsMenu()) {
        DisplayCanvas(ResultsMenu);
    } else if (DataState::IsInGameMenu() || DataState::GameState == GameState::BEFORE_IN_GAME) {
        DisplayCanvas(InGameMenu);
    } else {
        // States without a layer of their own in the list, such as a win or a loss, end up here.
        HideAllCanvas();
    }
}

void GameManager::DisplayWinMenu(float delay, int value) {
    // The menu is looked up when the delay ends, not when this is called, so it may appear in the
    // meantime; without one, nothing happens.
    DelayTask(delay, [value] {
        if (auto* win = WinMenuManager::Instance()) win->Win(value);
    });
}

void GameManager::DisplayLoseMenu(float delay) {
    // Nothing is captured, so the delayed step depends only on the menu that exists when it runs.
    DelayTask(delay, [] {
        if (auto* lose = LoseMenuManager::Instance()) lose->Lose();
    });
}

}  // namespace game
