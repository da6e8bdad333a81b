// The game scene "MainSceneLevel": the in-game layer (timer, drawing, fast-draw button, answers and the
// round results overlay with the race board), the main menu, the results, win and lose layers, and the
// behaviours that run them, all wired.
#include "game/content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Components.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/content/RoundTemplates.h"
#include "game/content/SceneBuilder.h"
#include "game/content/Theme.h"
#include "game/core/GameManager.h"
#include "game/menus/DiamondsReward.h"
#include "game/menus/LoseMenuManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/ResultsMenuManager.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SettingsMenuItem.h"
#include "game/menus/WinMenuManager.h"
#include "game/results/PlayerContainer.h"
#include "game/results/RaceBoardController.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AIController.h"
#include "game/round/AnswersController.h"
#include "game/round/DrawingController.h"
#include "game/round/FastButtonController.h"
#include "game/round/TimerController.h"
#include "game/round/TutorialController.h"

namespace game::content {
namespace {

using engine::Element;
using engine::Vec2;

// Everything the behaviours are wired to, gathered while the layers are built.
struct Refs {
    engine::Canvas *inGame = nullptr, *mainMenu = nullptr, *results = nullptr, *win = nullptr,
                   *lose = nullptr;
    TimerController* timer = nullptr;
    DrawingController* drawing = nullptr;
    FastButtonController* fast = nullptr;
    AnswersController* answers = nullptr;
    ResultRoundController* resultRound = nullptr;
    RaceBoardController* raceBoard = nullptr;
    MainMenuManager* mainMenu_ = nullptr;
    engine::Button* tapToStart = nullptr;
    engine::Label* counterStart = nullptr;
};

// A looping clip that makes the element breathe a little around its own scale.
std::shared_ptr<engine::AnimatorController> IdlePulseController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "FastButtonIdle";
    engine::AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1.6f;
    idle.loop = true;
    idle.sample = [](Element& e, float t) {
        float s = 1.f + 0.03f * std::sin(t * 2.f * float(M_PI));
        e.localScale = {s, s, s};
    };
    c->clips.push_back(std::move(idle));
    c->defaultClip = 0;
    return c;
}

// The win layer's own entrance, started by the trigger "Winning": its panel pops in.
std::shared_ptr<engine::AnimatorController> WinningController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "WinMenu";
    engine::AnimationClip pop;
    pop.name = "Winning";
    pop.length = 0.5f;
    pop.sample = [](Element& e, float t) {
        if (Element* panel = e.FindChild("WinPanel", true)) {
            float s = 0.6f + 0.4f * engine::EaseValue(engine::Ease::OutBack, t);
            panel->localScale = {s, s, 1.f};
        }
    };
    c->clips.push_back(std::move(pop));
    c->triggers["Winning"] = 0;
    return c;
}

engine::ParticleEffect* AddBurst(Element* parent, const std::string& name) {
    Element* e = Panel(parent, name, {0.f, 0.f}, {1.f, 1.f});
    auto* burst = e->AddComponent<engine::ParticleEffect>();
    burst->palette = {Theme::GOLD, engine::Color::FromBytes(50, 150, 255),
                      engine::Color::FromBytes(255, 95, 95), engine::Color::FromBytes(50, 200, 50)};
    return burst;
}

void BuildTimer(Element* layer, Refs& r) {
    Element* timer = layer->CreateChild("Timer");
    timer->rect.anchorMin = timer->rect.anchorMax = {0.5f, 0.805f};
    timer->rect.sizeDelta = {176.f, 176.f};
    r.timer = timer->AddComponent<TimerController>();

    Element* ring = Panel(timer, "ParentTimer", {0.f, 0.f}, {1.f, 1.f});
    r.timer->parentTimer = AddImage(ring, r.timer->color1);
    r.timer->parentTimer->shape = engine::ImageShape::Ring;
    r.timer->parentTimer->ringThickness = 0.2f;
    Element* fill = Panel(timer, "FillTimer", {0.f, 0.f}, {1.f, 1.f});
    r.timer->fillTimer = AddImage(fill, r.timer->color2);
    r.timer->fillTimer->shape = engine::ImageShape::Ring;
    r.timer->fillTimer->ringThickness = 0.2f;
    r.timer->fillTimer->fillMethod = engine::FillMethod::Radial360;
    r.timer->fillTimer->SetFillAmount(0.f);
    r.timer->pointsTimer =
        LabelPanel(timer, "PointsTimer", "4 PTS", Theme::SMALL_SIZE, {0.15f, 0.3f}, {0.85f, 0.7f});
}

void BuildDrawing(Element* layer, Refs& r) {
    Element* card = Panel(layer, "DrawingCard", {0.06f, 0.40f}, {0.94f, 0.75f});
    AddImage(card, Theme::WHITE, Theme::CARD_RADIUS, true);
    Element* drawing = Panel(card, "Drawing", {0.04f, 0.04f}, {0.96f, 0.96f});
    r.drawing = drawing->AddComponent<DrawingController>();
    r.drawing->timerController = r.timer;
    r.drawing->pointsQuestion = r.timer->pointsTimer;
}

void BuildFastButton(Element* layer, Refs& r) {
    Element* button = Panel(layer, "fastButton", {0.66f, 0.345f}, {0.94f, 0.39f});
    AddImage(button, Theme::WHITE, Theme::PILL, true);
    button->AddComponent<engine::Button>();
    button->AddComponent<engine::Animator>()->SetController(IdlePulseController());
    button->localScale = {0.f, 0.f, 0.f};
    r.fast = button->AddComponent<FastButtonController>();
    r.fast->drawingController = r.drawing;
    Element* icon = Panel(button, "Icon", {0.06f, 0.12f}, {0.26f, 0.88f});
    r.fast->childImage = AddImage(icon, Theme::NAVY, 0.f);
    r.fast->childImage->sprite = engine::Resources::LoadSprite("Images/icon-fast-play");
    r.fast->buttonText = LabelPanel(button, "Text", "FAST", Theme::SMALL_SIZE, {0.28f, 0.f}, {0.94f, 1.f});
}

void BuildAnswers(Element* layer, Refs& r) {
    Element* panel = Panel(layer, "AnswerPanel", {0.05f, 0.06f}, {0.95f, 0.33f});
    r.answers = panel->AddComponent<AnswersController>();
    r.answers->fastButtonController = r.fast;
    r.answers->timerController = r.timer;
    r.answers->answerParent = panel;
    const Vec2 cells[4][2] = {{{0.f, 0.52f}, {0.49f, 1.f}},
                              {{0.51f, 0.52f}, {1.f, 1.f}},
                              {{0.f, 0.f}, {0.49f, 0.48f}},
                              {{0.51f, 0.f}, {1.f, 0.48f}}};
    engine::Button** slots[4] = {&r.answers->answer1, &r.answers->answer2, &r.answers->answer3,
                                 &r.answers->answer4};
    for (int i = 0; i < 4; ++i) {
        Element* b = Panel(panel, "answer" + std::to_string(i + 1), cells[i][0], cells[i][1]);
        AddImage(b, AnswersController::DEFAULT_ANSWER_COLOR, Theme::CARD_RADIUS, true);
        *slots[i] = b->AddComponent<engine::Button>();
        b->localScale = {0.f, 0.f, 0.f};
        LabelPanel(b, "Label", "", Theme::BODY_SIZE, {0.04f, 0.32f}, {0.96f, 0.96f});
        AddBurst(b, "Burst");
    }
}

// A racer card standing on the road at the start line, in its own lane.
PlayerContainer* AddRoadCard(Element* board, int index) {
    auto card = BuildPlayerCard("RoadPlayer" + std::to_string(index));
    card->rect.anchorMin = card->rect.anchorMax = {0.f, 0.5f};
    card->rect.sizeDelta = Theme::ROAD_CARD_SIZE;
    card->rect.anchoredPosition = {0.f, Theme::LANE_OFFSETS[index]};
    Element* e = board->AddChild(std::move(card));
    AddBurst(e, "Arrival");
    return e->GetComponent<PlayerContainer>();
}

void BuildRaceBoard(Element* raceBoard, Refs& r) {
    AddImage(raceBoard, Theme::ROAD, Theme::CARD_RADIUS, true);
    // The road's start line sits at the left edge of the board element, the finish at its right edge.
    Element* board = Panel(raceBoard, "Board", {0.16f, 0.08f}, {0.9f, 0.92f});
    r.raceBoard = board->AddComponent<RaceBoardController>();
    for (int lane = 0; lane < 2; ++lane) {
        float y = 0.5f + (lane == 0 ? 0.17f : -0.17f);
        AddImage(Panel(board, "LaneLine" + std::to_string(lane), {0.f, y - 0.004f}, {1.f, y + 0.004f}),
                 Theme::ROAD_LINE, 0.f);
    }
    AddImage(Panel(board, "StartLine", {-0.005f, 0.f}, {0.005f, 1.f}), Theme::WHITE, 0.f);
    Element* finish = Panel(board, "FinishLine", {0.985f, 0.f}, {1.015f, 1.f});
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 2; ++j) {
            float y0 = float(i) / 12.f, x0 = float(j) * 0.5f;
            bool dark = (i + j) % 2 == 0;
            AddImage(Panel(finish, "Check", {x0, y0}, {x0 + 0.5f, y0 + 1.f / 12.f}),
                     dark ? Theme::NAVY : Theme::WHITE, 0.f);
        }
    r.raceBoard->playerContainer1 = AddRoadCard(board, 0);
    r.raceBoard->playerContainer2 = AddRoadCard(board, 1);
    r.raceBoard->playerContainer3 = AddRoadCard(board, 2);
}

void BuildResultsOverlay(Element* layer, Refs& r) {
    Element* overlay = Panel(layer, "ResultRound", {0.f, 0.f}, {1.f, 1.f});
    r.resultRound = overlay->AddComponent<ResultRoundController>();
    auto* rr = r.resultRound;

    Element* dim = Panel(overlay, "Background", {0.f, 0.f}, {1.f, 1.f});
    rr->background = AddImage(dim, Theme::DIM, 0.f);
    rr->background->color.a = 0.f;

    Element* title = Panel(overlay, "RoundTitle", {0.3f, 0.88f}, {0.7f, 0.95f});
    AddImage(title, Theme::WHITE, Theme::PILL, true)->color.a = 0.29f;
    LabelPanel(title, "RoundText", "ROUND 1", Theme::HEADING_SIZE, {0.05f, 0.1f}, {0.95f, 0.9f});
    rr->roundTitle = title;

    Element* recap = Panel(overlay, "RecapPanel", {-1.f, 0.45f}, {0.f, 0.75f});
    rr->recapPanel = recap;
    Element* rows = Panel(recap, "Players", {0.1f, 0.04f}, {0.9f, 0.96f});
    rr->playersParent = rows;
    for (int i = 0; i < 3; ++i) {
        auto row = BuildPlayerCard("Row" + std::to_string(i));
        float top = 1.f - float(i) / 3.f;
        row->rect.Stretch({0.f, top - 1.f / 3.f + 0.03f}, {1.f, top - 0.03f});
        Element* e = rows->AddChild(std::move(row));
        if (auto* card = e->GetComponent<PlayerContainer>(); card && card->pointsContainer)
            card->pointsContainer->GetElement()->SetActive(true);
    }

    Element* board = Panel(overlay, "RaceBoard", {-1.f, 0.2f}, {-0.1f, 0.5f});
    rr->raceBoard = board;
    BuildRaceBoard(board, r);
    rr->raceBoardController = r.raceBoard;

    rr->roundPanel = Panel(overlay, "RoundPanel", {0.f, 0.f}, {1.f, 1.f});

    Element* end = Panel(overlay, "EndLabel", {-1.f, 0.45f}, {0.f, 0.75f});
    rr->endLabel = end;
    LabelPanel(end, "EndText", "YOU WIN !", Theme::TITLE_SIZE, {0.05f, 0.2f}, {0.95f, 0.8f}, Theme::WHITE);
    AddBurst(end, "EndBurst");

    rr->tapToNext = LabelPanel(overlay, "TapToNext", "TAP TO CONTINUE", Theme::BODY_SIZE, {0.05f, 0.08f},
                               {0.95f, 0.15f}, Theme::WHITE);
    rr->tapToNext->enabled = false;
}

void BuildTutorial(Element* layer) {
    Element* tutorial = Panel(layer, "Tutorial", {0.f, 0.f}, {1.f, 1.f});
    auto* controller = tutorial->AddComponent<TutorialController>();
    controller->tutorialDisclaimer = Panel(tutorial, "TutorialDisclaimer", {0.1f, 0.36f}, {0.9f, 0.4f});
    AddLabel(controller->tutorialDisclaimer, "", Theme::SMALL_SIZE);
    controller->tutorialDisclaimer->SetActive(false);
    Element* hand1 = Panel(tutorial, "HandStep1", {0.2f, 0.14f}, {0.32f, 0.21f});
    auto* hand1Image = AddImage(hand1, Theme::WHITE, 0.f);
    hand1Image->sprite = engine::Resources::LoadSprite("Images/hand");
    hand1Image->color.a = 0.f;
    controller->handStep1 = hand1;
    Element* hand2 = Panel(tutorial, "HandStep2", {0.68f, 0.14f}, {0.8f, 0.21f});
    AddImage(hand2, Theme::WHITE, 0.f)->sprite = engine::Resources::LoadSprite("Images/hand");
    hand2->SetActive(false);
    controller->handStep2 = hand2;
}

void BuildInGameLayer(engine::Scene& s, Refs& r) {
    Element* layer = s.CreateElement("InGameMenu");
    r.inGame = AddCanvas(layer, 0, false);
    BuildTimer(layer, r);
    BuildDrawing(layer, r);
    BuildFastButton(layer, r);
    BuildAnswers(layer, r);
    r.counterStart = LabelPanel(layer, "CounterStart", "", Theme::TITLE_SIZE, {0.3f, 0.5f}, {0.7f, 0.6f});
    BuildTutorial(layer);
    BuildResultsOverlay(layer, r);
}

void BuildMainMenu(engine::Scene& s, Refs& r) {
    Element* layer = s.CreateElement("MainMenu");
    r.mainMenu = AddCanvas(layer, 1, true);
    auto* menu = layer->AddComponent<MainMenuManager>();
    r.mainMenu_ = menu;

    // Beneath the panels: the name field and the settings controls above it take their own taps.
    Element* tap = Panel(layer, "tapToStart", {0.f, 0.f}, {1.f, 1.f});
    r.tapToStart = tap->AddComponent<engine::Button>();

    // Every panel starts where the hide animation leaves it, so the show animation slides it in.
    Element* level = Panel(layer, "LevelContainer", {-0.8f, 0.85f}, {-0.2f, 0.925f});
    AddImage(level, Theme::WHITE, Theme::PILL, true);
    menu->levelContainer = level;
    menu->LevelText =
        LabelPanel(level, "LevelText", "Level 1", Theme::HEADING_SIZE, {0.05f, 0.1f}, {0.95f, 0.9f});

    Element* player = Panel(layer, "PlayerContainer", {-1.f, 0.f}, {0.f, 1.f});
    menu->playerContainer = player;
    LabelPanel(player, "Logo", "Doodle Derby", Theme::TITLE_SIZE, {0.08f, 0.68f}, {0.92f, 0.78f});
    LabelPanel(player, "NameTitle", "YOUR NAME", Theme::SMALL_SIZE, {0.2f, 0.585f}, {0.8f, 0.62f});
    Element* field = Panel(player, "pseudoField", {0.15f, 0.5f}, {0.85f, 0.575f});
    menu->pseudoField = field->AddComponent<engine::InputField>();
    menu->pseudoField->color = Theme::WHITE;
    menu->pseudoField->textColor = Theme::NAVY;
    menu->pseudoField->fontSize = Theme::BODY_SIZE;
    menu->pseudoField->placeholder = "Player";
    menu->pseudoField->characterLimit = Theme::NAME_CHARACTER_LIMIT;

    Element* settings = layer->CreateChild("SettingsContainer");
    settings->rect.anchorMin = settings->rect.anchorMax = {0.f, 2.f};
    settings->rect.pivot = {0.f, 1.f};
    settings->rect.sizeDelta = {150.f, 320.f};
    settings->rect.anchoredPosition = {40.f, -95.f};
    menu->settingsContainer = settings;
    auto* settingsMenu = settings->AddComponent<SettingsMenu>();
    Element* gear = Panel(settings, "SettingsButton", {0.f, 0.53f}, {1.f, 1.f});
    AddImage(gear, Theme::NAVY, 0.f)->sprite = engine::Resources::LoadSprite("Images/gear");
    gear->AddComponent<engine::Button>();
    gear->AddComponent<SettingsMenuItem>();
    menu->SettingsButton = gear;
    Element* vibrate = Panel(settings, "VibrateButton", {0.f, 0.f}, {1.f, 0.47f});
    AddImage(vibrate, Theme::NAVY, 0.f);
    vibrate->AddComponent<engine::Button>();
    vibrate->AddComponent<SettingsMenuItem>();
    vibrate->SetActive(false);
    settingsMenu->VibrateButton = vibrate;

    Element* band = Panel(layer, "TapToStartContainer", {0.f, -0.9f}, {1.f, -0.8f});
    AddImage(band, Theme::BAND, 0.f);
    menu->tapToStartContainer = band;
    LabelPanel(band, "TapToStartText", "TAP TO START", Theme::HEADING_SIZE, {0.05f, 0.15f}, {0.95f, 0.85f});
}

void BuildResultsMenu(engine::Scene& s, Refs& r) {
    Element* layer = s.CreateElement("ResultsMenu");
    r.results = AddCanvas(layer, 2, false);
    auto* menu = layer->AddComponent<ResultsMenuManager>();
    AddImage(Panel(layer, "ResultsPanel", {0.06f, 0.2f}, {0.94f, 0.8f}), Theme::WHITE, Theme::CARD_RADIUS,
             true);
    menu->title = LabelPanel(layer, "Title", "RESULTS", Theme::HEADING_SIZE, {0.1f, 0.7f}, {0.9f, 0.77f});
    menu->rowResultsParent = Panel(layer, "RowResults", {0.1f, 0.3f}, {0.9f, 0.68f});
    menu->winConfetti = AddBurst(layer, "Confetti");
    menu->tapToNext =
        LabelPanel(layer, "TapToNext", "TAP TO CONTINUE", Theme::BODY_SIZE, {0.1f, 0.22f}, {0.9f, 0.28f});
    menu->tapToNext->enabled = false;
}

void BuildWinMenu(engine::Scene& s, Refs& r) {
    Element* layer = s.CreateElement("WinMenu");
    r.win = AddCanvas(layer, 3, false);
    layer->AddComponent<engine::Animator>()->SetController(WinningController());
    auto* menu = layer->AddComponent<WinMenuManager>();
    AddImage(Panel(layer, "Dim", {0.f, 0.f}, {1.f, 1.f}), Theme::DIM, 0.f)->color.a = 0.68f;
    Element* panel = Panel(layer, "WinPanel", {0.08f, 0.3f}, {0.92f, 0.72f});
    AddImage(panel, Theme::WHITE, Theme::CARD_RADIUS, true);
    LabelPanel(panel, "Title", "YOU WIN !", Theme::TITLE_SIZE, {0.05f, 0.68f}, {0.95f, 0.92f});
    menu->Multiplicator =
        LabelPanel(panel, "Multiplicator", "x1", Theme::BODY_SIZE, {0.3f, 0.52f}, {0.7f, 0.64f});
    Element* diamond = Panel(panel, "DiamondImage", {0.3f, 0.24f}, {0.44f, 0.44f});
    AddImage(diamond, Theme::WHITE, 0.f)->sprite = engine::Resources::LoadSprite("Images/diamond");
    menu->countGift =
        LabelPanel(panel, "CountGift", "0", Theme::HEADING_SIZE, {0.46f, 0.24f}, {0.75f, 0.44f});
    menu->winConfetti = AddBurst(layer, "WinConfetti");
    Element* source = Panel(layer, "DiamondsReward", {0.45f, 0.45f}, {0.55f, 0.55f});
    auto* reward = source->AddComponent<DiamondsReward>();
    reward->DiamondImage = diamond;
    reward->WinMenu = r.win;
    reward->Amount = 10;
    menu->TapToContinue = LabelPanel(layer, "TapToContinue", "TAP TO CONTINUE", Theme::BODY_SIZE,
                                     {0.1f, 0.2f}, {0.9f, 0.26f}, Theme::WHITE);
    menu->TapToContinue->enabled = false;
}

void BuildLoseMenu(engine::Scene& s, Refs& r) {
    Element* layer = s.CreateElement("LoseMenu");
    r.lose = AddCanvas(layer, 3, false);
    auto* menu = layer->AddComponent<LoseMenuManager>();
    AddImage(Panel(layer, "Dim", {0.f, 0.f}, {1.f, 1.f}), Theme::DIM, 0.f)->color.a = 0.68f;
    Element* panel = Panel(layer, "LosePanel", {0.08f, 0.4f}, {0.92f, 0.62f});
    AddImage(panel, Theme::WHITE, Theme::CARD_RADIUS, true);
    LabelPanel(panel, "Title", "YOU LOSE !", Theme::TITLE_SIZE, {0.05f, 0.2f}, {0.95f, 0.8f});
    menu->TapToRetry = LabelPanel(layer, "TapToRetry", "TAP TO RETRY", Theme::BODY_SIZE, {0.1f, 0.3f},
                                  {0.9f, 0.36f}, Theme::WHITE);
    menu->TapToRetry->enabled = false;
}

AIController* AddBot(engine::Scene& s, const std::string& name, int index, const Refs& r) {
    auto* bot = s.CreateElement(name)->AddComponent<AIController>();
    bot->indexBot = index;
    bot->fastButtonController = r.fast;
    bot->answersController = r.answers;
    bot->timerController = r.timer;
    return bot;
}

}  // namespace

void BuildGameScene(engine::Scene& s) {
    Refs r;
    BuildInGameLayer(s, r);
    BuildMainMenu(s, r);
    BuildResultsMenu(s, r);
    BuildWinMenu(s, r);
    BuildLoseMenu(s, r);

    auto* gm = s.CreateElement("GameManager")->AddComponent<GameManager>();
    gm->bot1 = AddBot(s, "Bot1", 1, r);
    gm->bot2 = AddBot(s, "Bot2", 2, r);
    gm->mainMenuManager = r.mainMenu_;
    gm->drawingController = r.drawing;
    gm->answersController = r.answers;
    gm->raceBoardController = r.raceBoard;
    gm->resultRoundController = r.resultRound;
    gm->counterStart = r.counterStart;
    gm->WinMenu = r.win;
    gm->LoseMenu = r.lose;
    gm->MainMenu = r.mainMenu;
    gm->InGameMenu = r.inGame;
    gm->ResultsMenu = r.results;
    gm->tapToStart = r.tapToStart;
}

}  // namespace game::content
