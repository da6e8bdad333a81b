// The game scene's entry: builds the level, schedules the reminders, keeps the screen layer that fits
// the game state visible, and runs a race as a chain of rounds joined by callbacks and pauses.
// Whether a race goes on or ends is decided by the round results screen.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class AIController;
class AnswersController;
class DataLevel;
class DrawingController;
class MainMenuManager;
class RaceBoardController;
class ResultRoundController;

class GameManager : public engine::Behaviour, public SingleInstance<GameManager> {
  public:
    // Pauses of a round, in seconds of game time.
    static constexpr float TAP_HANDLER_DELAY = 0.5f;
    static constexpr float DRAW_START_DELAY = 0.5f;
    static constexpr float RESULTS_DELAY = 3.f;
    static constexpr float NEXT_ROUND_DELAY = 1.f;

    AIController* bot1 = nullptr;
    AIController* bot2 = nullptr;
    MainMenuManager* mainMenuManager = nullptr;
    DrawingController* drawingController = nullptr;
    AnswersController* answersController = nullptr;
    RaceBoardController* raceBoardController = nullptr;
    ResultRoundController* resultRoundController = nullptr;
    engine::Label* counterStart = nullptr;
    engine::Canvas* WinMenu = nullptr;
    engine::Canvas* LoseMenu = nullptr;
    engine::Canvas* MainMenu = nullptr;
    engine::Canvas* InGameMenu = nullptr;
    engine::Canvas* ResultsMenu = nullptr;
    engine::Button* tapToStart = nullptr;
    // The layers switched by game state: MainMenu, InGameMenu, ResultsMenu (filled at start).
    std::vector<engine::Canvas*> CanvasList;

    void Setup() override;
    void Start() override;
    void Tick() override;

    // The start button's handler: only taps in the lower third, once the menu is fully shown.
    void OnTapToStart();
    // Starts round `indexRound`; ignored while a round runs.
    void StartGame(int indexRound);
    // Calls `action` once after `duration` seconds of game time.
    void DelayTask(float duration, std::function<void()> action);
    // Shows `canvasActive`, then hides every other layer of CanvasList.
    void DisplayCanvas(engine::Canvas* canvasActive);
    void HideAllCanvas();
    // Hands the reminder plan to the notification service.
    void InitializeNotifications();
    // Entry points to the win and lose screens after a pause; no step of the race calls them.
    void DisplayWinMenu(float delay, int value);
    void DisplayLoseMenu(float delay);
    DataLevel* GetDataLevel() const { return _dataLevel; }

  private:
    // One round's number and its callbacks, made on first use and reused within the round.
    struct Round {
        int indexRound = 0;
        std::function<void()> onEndDraw, onReset;
    };
    std::function<void()>& OnEndDraw(const std::shared_ptr<Round>& round);
    std::function<void()>& OnReset(const std::shared_ptr<Round>& round);

    DataLevel* _dataLevel = nullptr;
    bool _gameStarted = false;
    std::shared_ptr<Round> _round;
};

}  // namespace game
