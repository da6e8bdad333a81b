// Builders of the game's two scenes and of each layer of the game scene. Every builder takes what its
// behaviours are wired to and returns what it made, so a layer can be built alone (the round tests build
// the round play this way) exactly as the scene builds it.
#pragma once

namespace engine {
class Button;
class Canvas;
class Element;
class Label;
class Scene;
}  // namespace engine

namespace game {
class AIController;
class AnswersController;
class DrawingController;
class FastButtonController;
class MainMenuManager;
class RaceBoardController;
class ResultRoundController;
class TimerController;
class TutorialController;
}  // namespace game

namespace game::content {

// The play of one question, wired to one another: the timer ring, the drawing card, the fast-draw button
// and the answer panel with its four buttons.
struct RoundPlay {
    TimerController* timer = nullptr;
    DrawingController* drawing = nullptr;
    FastButtonController* fast = nullptr;
    AnswersController* answers = nullptr;
};
// Builds the round play on `layer` (a canvas).
RoundPlay BuildRoundPlay(engine::Element* layer);

// The two bots, each on its own top-level element "Bot1", "Bot2", watching the round.
struct Bots {
    AIController* bot1 = nullptr;
    AIController* bot2 = nullptr;
};
Bots AddBots(engine::Scene& s, const RoundPlay& round);

// The tutorial hints on `layer`.
TutorialController* BuildTutorial(engine::Element* layer);

// The round results overlay that covers `layer`: the recap rows, the race board and the end label.
struct ResultsOverlay {
    ResultRoundController* resultRound = nullptr;
    RaceBoardController* raceBoard = nullptr;
};
ResultsOverlay BuildResultsOverlay(engine::Element* layer);

// The in-game layer "InGameMenu": the round play, the count-down label, the tutorial and the results
// overlay.
struct InGameLayer {
    engine::Canvas* canvas = nullptr;
    RoundPlay round;
    engine::Label* counterStart = nullptr;
    ResultsOverlay results;
};
InGameLayer BuildInGameLayer(engine::Scene& s);

// The main menu layer "MainMenu" with its settings column and the tap-to-start area.
struct MainMenuLayer {
    engine::Canvas* canvas = nullptr;
    MainMenuManager* manager = nullptr;
    engine::Button* tapToStart = nullptr;
};
MainMenuLayer BuildMainMenu(engine::Scene& s);

// The results, win and lose layers; each returns its canvas.
engine::Canvas* BuildResultsMenu(engine::Scene& s);
engine::Canvas* BuildWinMenu(engine::Scene& s);
engine::Canvas* BuildLoseMenu(engine::Scene& s);

// "MainSceneLevel": every layer above and the game manager, wired.
void BuildGameScene(engine::Scene& s);
// "Loading": a title card and the loading manager, which opens the game scene at once.
void BuildLoadingScene(engine::Scene& s);

}  // namespace game::content
