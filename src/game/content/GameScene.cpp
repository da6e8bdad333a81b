// The game scene "MainSceneLevel": the in-game layer (timer, drawing, fast-draw button, answers and the
// round results overlay with the race board), the main menu, the results, win and lose layers, and the
// behaviours that run them. Each layer's builder takes what it is wired to and returns what it made.
#include "game/content/GameScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Animator.h"
#include "engine/Components.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/content/ConfettiShower.h"
#include "game/content/HideUnderBanner.h"
#include "game/content/MenuDoodle.h"
#include "game/content/OutcomeStyle.h"
#include "game/content/RaceRoad.h"
#include "game/content/RoundTemplates.h"
#include "game/content/SceneBuilder.h"
#include "game/content/StrokeDrawing.h"
#include "game/content/Theme.h"
#include "game/core/DrawType.h"
#include "game/core/GameManager.h"
#include "game/draw/DoodleEndLine.h"
#include "game/draw/DrawScreen.h"
#include "game/effects/AnimationScript.h"
#include "game/effects/CircleHighlight.h"
#include "game/effects/Rotate.h"
#include "game/menus/DiamondsReward.h"
#include "game/menus/LoseMenuManager.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/ResultsMenuManager.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SettingsMenuItem.h"
#include "game/menus/WinMenuManager.h"
#include "game/race/GhostController.h"
#include "game/race/RaceMenu.h"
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

using game::DrawType;

// The round banner's alpha above a question.
constexpr float ROUND_BANNER_REST_ALPHA = 0.29f;
// The main menu's settings column: its left edge and button size, and how far from each side the logo
// keeps (the column's right edge and a gap), in layout units.
constexpr float SETTINGS_LEFT = 24.f;
constexpr float SETTINGS_BUTTON = 120.f;
constexpr float SETTINGS_COLUMN_CLEARANCE = SETTINGS_LEFT + SETTINGS_BUTTON + 16.f;

// Where the ghost of a code race starts inside an answer button, as a share of the button's width.
constexpr float GHOST_SLOT_LEFT = 0.62f;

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

// Confetti colours: the racers' three colours and the game's accents.
std::vector<engine::Color> ConfettiPalette() {
    return {PlayerContainer::ColorForIndex(0),
            PlayerContainer::ColorForIndex(1),
            PlayerContainer::ColorForIndex(2),
            Theme::MINT,
            Theme::WHITE,
            Theme::CORAL};
}

// A gentle, endless pulse of the element's scale up to `peak` and back (a prompt asking for a tap).
void AddPulse(Element* e, float peak) {
    auto* pulse = e->AddComponent<AnimationScript>();
    pulse->isAnimated = true;
    pulse->isScaling = true;
    pulse->startScale = {1.f, 1.f, 1.f};
    pulse->endScale = {peak, peak, 1.f};
    pulse->scaleSpeed = 3.f;
    pulse->scaleRate = 0.5f;
}

// A tap prompt: white text on a dark plate that hugs it and shows with it (so that it reads over
// anything behind), gently pulsing. The layouts start it hidden.
engine::Label* AddPrompt(Element* parent, const std::string& name, const std::string& text, Vec2 min,
                         Vec2 max) {
    Element* e = Panel(parent, name, min, max);
    auto* plate = AddBackdrop(e, Theme::NAVY.WithAlpha(0.9f));
    plate->hugText = true;
    auto* label = AddLabel(e, text, Theme::BODY_SIZE, Theme::WHITE);
    label->enabled = false;
    AddPulse(e, 1.06f);
    return label;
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

// Particle bursts in the game's three moods. Each fills `parent` and bursts from its centre.
enum class BurstKind { Stars, Sparkles, Confetti };

engine::ParticleEffect* AddBurst(Element* parent, const std::string& name, BurstKind kind) {
    Element* e = Panel(parent, name, {0.f, 0.f}, {1.f, 1.f});
    auto* burst = e->AddComponent<engine::ParticleEffect>();
    switch (kind) {
        case BurstKind::Stars:  // the right answer
            burst->shape = engine::ParticleShape::Star;
            burst->palette = {Theme::GOLD, Theme::WHITE, Theme::GOLD,
                              engine::Color::FromBytes(255, 236, 150)};
            burst->burstCount = 26;
            burst->speed = 760.f;
            burst->size = 46.f;
            burst->lifetime = 1.0f;
            burst->gravity = -800.f;
            break;
        case BurstKind::Sparkles:  // a card reaching the finish
            burst->shape = engine::ParticleShape::Star;
            burst->palette = {Theme::GOLD, Theme::WHITE, Theme::SKY, Theme::CORAL};
            burst->burstCount = 26;
            burst->speed = 480.f;
            burst->size = 26.f;
            burst->lifetime = 1.0f;
            burst->gravity = -500.f;
            break;
        case BurstKind::Confetti:  // a won race
            burst->shape = engine::ParticleShape::Confetti;
            burst->palette = ConfettiPalette();
            burst->burstCount = 70;
            burst->speed = 1150.f;
            burst->size = 34.f;
            burst->lifetime = 2.0f;
            burst->gravity = -950.f;
            break;
    }
    return burst;
}

// A sunburst that the Rotate behaviour turns slowly, filling (min, max) of `parent`, cut at its edges.
engine::Sunburst* AddSunburst(Element* parent, const std::string& name, engine::Color rays,
                              float degreesPerSecond, Vec2 min, Vec2 max, float radius) {
    Element* e = Panel(parent, name, min, max);
    auto* burst = e->AddComponent<engine::Sunburst>();
    burst->color = rays;
    burst->rays = 16;
    burst->rayShare = 0.45f;
    burst->innerRadius = 30.f;
    burst->outerRadius = radius;
    burst->glow = rays;
    burst->glowRadius = radius * 0.75f;
    auto* spin = e->AddComponent<Rotate>();
    spin->speed = 1.f;
    spin->eulerAngles = {0.f, 0.f, degreesPerSecond};
    return burst;
}

TimerController* BuildTimer(Element* layer) {
    Element* timer = layer->CreateChild("Timer");
    timer->rect.anchorMin = timer->rect.anchorMax = {0.5f, 0.81f};
    timer->rect.sizeDelta = {176.f, 176.f};
    auto* controller = timer->AddComponent<TimerController>();

    // A dotted circle turning slowly around the ring.
    Element* highlight = Panel(timer, "TimerHighlight", {0.f, 0.f}, {1.f, 1.f});
    highlight->AddComponent<engine::LineRenderer>();
    auto* circle = highlight->AddComponent<CircleHighlight>();
    circle->segments = 40;
    // Close around the ring, so that the dots clear the drawing card and the round banner at 3:4 too.
    circle->xradius = circle->yradius = 94.f;
    auto* dots = highlight->AddComponent<engine::LineGraphic>();
    dots->dots = true;
    dots->width = 9.f;
    dots->color = controller->color2.WithAlpha(0.55f);
    auto* spin = highlight->AddComponent<Rotate>();
    spin->speed = 1.f;
    spin->eulerAngles = {0.f, 0.f, -12.f};

    Element* face = Panel(timer, "TimerFace", {0.f, 0.f}, {1.f, 1.f});
    AddImage(face, Theme::WHITE, Theme::PILL, true)->shape = engine::ImageShape::Circle;
    Element* ring = Panel(timer, "ParentTimer", {0.f, 0.f}, {1.f, 1.f});
    controller->parentTimer = AddImage(ring, controller->color1);
    controller->parentTimer->shape = engine::ImageShape::Ring;
    controller->parentTimer->ringThickness = 0.2f;
    Element* fill = Panel(timer, "FillTimer", {0.f, 0.f}, {1.f, 1.f});
    controller->fillTimer = AddImage(fill, controller->color2);
    controller->fillTimer->shape = engine::ImageShape::Ring;
    controller->fillTimer->ringThickness = 0.2f;
    controller->fillTimer->fillMethod = engine::FillMethod::Radial360;
    controller->fillTimer->SetFillAmount(0.f);
    controller->pointsTimer = LabelPanel(timer, "PointsTimer", "4 PTS", 38.f, {0.13f, 0.3f}, {0.87f, 0.7f});
    return controller;
}

DrawingController* BuildDrawing(Element* layer, TimerController* timer) {
    Element* card = Panel(layer, "DrawingCard", {0.06f, 0.40f}, {0.94f, 0.75f});
    AddImage(card, Theme::WHITE, Theme::CARD_RADIUS, true);
    Element* drawing = Panel(card, "Drawing", {0.04f, 0.04f}, {0.96f, 0.96f});
    auto* controller = drawing->AddComponent<DrawingController>();
    controller->timerController = timer;
    controller->pointsQuestion = timer->pointsTimer;
    return controller;
}

FastButtonController* BuildFastButton(Element* layer, DrawingController* drawing) {
    Element* button = Panel(layer, "fastButton", {0.66f, 0.345f}, {0.94f, 0.39f});
    AddImage(button, Theme::NAVY, Theme::PILL, true)->bottomEdge = 8.f;
    button->AddComponent<engine::Button>();
    button->AddComponent<engine::Animator>()->SetController(IdlePulseController());
    button->localScale = {0.f, 0.f, 0.f};
    auto* controller = button->AddComponent<FastButtonController>();
    controller->drawingController = drawing;
    Element* icon = Panel(button, "Icon", {0.07f, 0.2f}, {0.27f, 0.86f});
    controller->childImage = AddSprite(icon, "Images/icon-fast-play", Theme::GOLD);
    controller->buttonText =
        LabelPanel(button, "Text", "FAST", Theme::SMALL_SIZE, {0.29f, 0.1f}, {0.93f, 0.96f}, Theme::WHITE);
    // Its key cap waits beside the pill, on its left.
    AddKeyCap(button, platform::Key::F, "F", {0.f, 0.5f}, {1.f, 0.5f}, {-16.f, 0.f}, Theme::KEY_CAP_SIZE);
    return controller;
}

AnswersController* BuildAnswers(Element* layer, TimerController* timer, FastButtonController* fast) {
    Element* panel = Panel(layer, "AnswerPanel", {0.05f, 0.06f}, {0.95f, 0.33f});
    auto* answers = panel->AddComponent<AnswersController>();
    answers->fastButtonController = fast;
    answers->timerController = timer;
    answers->answerParent = panel;
    const Vec2 cells[4][2] = {{{0.f, 0.52f}, {0.49f, 1.f}},
                              {{0.51f, 0.52f}, {1.f, 1.f}},
                              {{0.f, 0.f}, {0.49f, 0.48f}},
                              {{0.51f, 0.f}, {1.f, 0.48f}}};
    engine::Button** slots[4] = {&answers->answer1, &answers->answer2, &answers->answer3, &answers->answer4};
    const platform::Key KEYS[4] = {platform::Key::Num1, platform::Key::Num2, platform::Key::Num3,
                                   platform::Key::Num4};
    for (int i = 0; i < 4; ++i) {
        // Each button holds its image, its word, its burst and nothing else (markers come and go).
        Element* b = Panel(panel, "answer" + std::to_string(i + 1), cells[i][0], cells[i][1]);
        AddImage(b, Theme::ANSWER_DEFAULT, Theme::CARD_RADIUS, true)->bottomEdge = Theme::BUTTON_EDGE;
        *slots[i] = b->AddComponent<engine::Button>();
        b->localScale = {0.f, 0.f, 0.f};
        engine::Label* word = LabelPanel(b, "Label", "", Theme::BODY_SIZE, {0.05f, 0.5f}, {0.95f, 0.95f});
        AddBurst(b, "Burst", BurstKind::Stars);
        // The key cap sits in the top-left corner, at the start of the word's line: once it shows, the
        // word keeps clear of it.
        AddKeyCap(b, KEYS[i], std::to_string(i + 1), {0.f, 1.f}, {0.f, 1.f}, {16.f, -14.f},
                  Theme::KEY_CAP_SIZE);
        word->keyCapRoom = Theme::KEY_CAP_SIZE + 8.f;
    }
    return answers;
}

// A racer card behind the start line in its own lane: its right edge (the nose) is the card's place on
// the road, so it touches the start line at x 0 and the chequers at x 1.
PlayerContainer* AddRoadCard(Element* board, int index) {
    auto card =
        BuildPlayerCard(index < 3 ? "RoadPlayer" + std::to_string(index) : "RoadGhost", CardStyle::Road);
    card->rect.anchorMin = card->rect.anchorMax = {0.f, 0.5f};
    card->rect.pivot = {1.f, 0.5f};
    card->rect.sizeDelta = Theme::ROAD_CARD_SIZE;
    card->rect.anchoredPosition = {0.f, index < 3 ? Theme::LANE_OFFSETS[index] : 0.f};
    Element* e = board->AddChild(std::move(card));
    AddBurst(e, "Arrival", BurstKind::Sparkles);
    return e->GetComponent<PlayerContainer>();
}

RaceBoardController* BuildRaceBoard(Element* raceBoard) {
    raceBoard->AddComponent<RaceRoad>();
    // The board element spans from the start line to the finish, as the road draws them.
    Element* board = Panel(raceBoard, "Board", {0.f, 0.f}, {Theme::ROAD_FINISH, 1.f});
    board->rect.sizeDelta.x = -Theme::ROAD_START_UNITS;
    board->rect.anchoredPosition.x = Theme::ROAD_START_UNITS * 0.5f;
    auto* controller = board->AddComponent<RaceBoardController>();
    controller->playerContainer1 = AddRoadCard(board, 0);
    controller->playerContainer2 = AddRoadCard(board, 1);
    controller->playerContainer3 = AddRoadCard(board, 2);
    // The sender of a code race, in a fourth lane below the others (laid out by LayOutForGhost).
    controller->ghostContainer = AddRoadCard(board, 3);
    controller->ghostContainer->GetElement()->SetActive(false);
    return controller;
}

// A code race: four lanes on the road, the sender's card in the last, and four result rows with a rank
// disc each. Otherwise the three racers' layout stays as it was built.
void LayOutForGhost(ResultRoundController* rr, Element* recap, bool withGhost) {
    if (!withGhost) return;
    RaceBoardController* board = rr->raceBoardController;
    if (board) {
        Element* boardElement = board->GetElement();
        if (auto* road = boardElement->Parent()->GetComponent<RaceRoad>()) {
            road->lanes = 4;
            road->laneHeight = Theme::GHOST_LANE_HEIGHT;
        }
        PlayerContainer* cards[4] = {board->playerContainer1, board->playerContainer2,
                                     board->playerContainer3, board->ghostContainer};
        for (int i = 0; i < 4; ++i) {
            if (!cards[i]) continue;
            Element* e = cards[i]->GetElement();
            // As long as on three lanes, so that a name reads as well; only lower.
            e->rect.sizeDelta = {Theme::ROAD_CARD_SIZE.x,
                                 Theme::ROAD_CARD_SIZE.y * Theme::GHOST_LANE_CARD_SCALE};
            e->rect.anchoredPosition.y = (1.5f - float(i)) * Theme::GHOST_LANE_HEIGHT;
        }
        board->ghostContainer->GetElement()->SetActive(true);
    }
    const auto& rows = rr->playersParent->Children();
    for (size_t i = 0; i < rows.size(); ++i) {
        float top = 1.f - float(i) / 4.f;
        rows[i]->rect.Stretch({0.f, top - 0.25f + 0.03f}, {1.f, top - 0.03f});
        rows[i]->SetActive(true);
    }
    for (int i = 0; i < 4; ++i) {
        Element* medal = recap->FindChild("Rank" + std::to_string(i + 1), true);
        if (!medal) continue;
        float middle = 0.04f + (1.f - (float(i) + 0.5f) / 4.f) * 0.92f;
        medal->rect.Stretch({0.08f, middle - 0.08f}, {0.175f, middle + 0.08f});
        medal->SetActive(true);
    }
}

void BuildRecap(Element* overlay, ResultRoundController* rr) {
    Element* recap = Panel(overlay, "RecapPanel", {-1.f, 0.45f}, {0.f, 0.75f});
    rr->recapPanel = recap;
    AddImage(Panel(recap, "RecapCard", {0.04f, 0.02f}, {0.96f, 0.98f}), Theme::PAPER, Theme::CARD_RADIUS,
             true);
    // Rank medals beside the rows: row i always shows the racer of rank i.
    const engine::Color medals[4] = {Theme::GOLD, Theme::SILVER, Theme::BRONZE, Theme::WHITE};
    for (int i = 0; i < 4; ++i) {
        // Level with row i, whose middle lies at (i + 0.5) / 3 from the top of the rows' box below.
        float middle = 0.04f + (1.f - (float(i) + 0.5f) / 3.f) * 0.92f;
        // A disc in the box left of the rows, as wide as the box or as tall, whichever is less.
        Element* medal =
            Panel(recap, "Rank" + std::to_string(i + 1), {0.07f, middle - 0.1f}, {0.185f, middle + 0.1f});
        AddImage(medal, medals[i], Theme::PILL, true)->shape = engine::ImageShape::Circle;
        LabelPanel(medal, "RankText", std::to_string(i + 1), Theme::HEADING_SIZE, {0.f, 0.f}, {1.f, 1.f});
        // The fourth rank is the sender's of a code race, shown only then.
        if (i == 3) medal->SetActive(false);
    }
    Element* rows = Panel(recap, "Players", {0.2f, 0.04f}, {0.93f, 0.96f});
    rr->playersParent = rows;
    for (int i = 0; i < 4; ++i) {
        auto row = BuildPlayerCard("Row" + std::to_string(i), CardStyle::Row);
        float top = 1.f - float(i) / 3.f;
        row->rect.Stretch({0.f, top - 1.f / 3.f + 0.05f}, {1.f, top - 0.05f});
        Element* e = rows->AddChild(std::move(row));
        if (auto* card = e->GetComponent<PlayerContainer>(); card && card->pointsContainer)
            card->pointsContainer->GetElement()->SetActive(true);
        if (i == 3) e->SetActive(false);
    }
    rr->layOutForGhost = [rr, recap](bool withGhost) { LayOutForGhost(rr, recap, withGhost); };
}

void BuildEndLabel(Element* overlay, ResultRoundController* rr) {
    Element* end = Panel(overlay, "EndLabel", {-1.f, 0.45f}, {0.f, 0.75f});
    rr->endLabel = end;
    auto* style = end->AddComponent<OutcomeStyle>();
    style->rays =
        AddSunburst(end, "Sunburst", Theme::GOLD.WithAlpha(0.5f), 14.f, {0.f, -0.05f}, {1.f, 1.12f}, 400.f);
    Element* ribbon = Panel(end, "Ribbon", {0.07f, 0.36f}, {0.93f, 0.64f});
    style->ribbon = AddImage(ribbon, Theme::GOLD, Theme::PILL, true);
    style->ribbon->bottomEdge = Theme::BUTTON_EDGE;
    style->text = LabelPanel(ribbon, "EndText", "YOU WIN !", 104.f, {0.07f, 0.1f}, {0.93f, 0.92f});
    engine::ParticleEffect* confetti = AddBurst(end, "EndBurst", BurstKind::Confetti);
    // More confetti rains over the label once the burst above goes off.
    auto* shower = ScreenPanel(end, "Shower")->AddComponent<ConfettiShower>();
    shower->source = confetti;
    shower->palette = ConfettiPalette();
}

// The ghost of a race from a code: a half-transparent card over the answer panel, on a layer of its own
// (never among the panel's markers).
GhostController* BuildGhost(Element* layer) {
    Element* ghosts = Panel(layer, "GhostLayer", {0.05f, 0.06f}, {0.95f, 0.33f});
    auto* controller = ghosts->AddComponent<GhostController>();
    const Vec2 cells[4][2] = {{{0.f, 0.52f}, {0.49f, 1.f}},
                              {{0.51f, 0.52f}, {1.f, 1.f}},
                              {{0.f, 0.f}, {0.49f, 0.48f}},
                              {{0.51f, 0.f}, {1.f, 0.48f}}};
    for (int i = 0; i < 4; ++i) {
        // Inside the button's top-right corner, above the markers along its bottom; the word moves left of
        // it for a code race (below).
        Vec2 min = cells[i][0], max = cells[i][1];
        Vec2 size = max - min;
        controller->slotMin[i] = {min.x + GHOST_SLOT_LEFT * size.x, min.y + 0.5f * size.y};
        controller->slotMax[i] = {max.x - 0.03f * size.x, max.y - 0.05f * size.y};
    }
    Element* ghost = ghosts->AddChild(BuildPlayerCard("Ghost", CardStyle::Marker));
    controller->ghost = ghost;
    controller->card = ghost->GetComponent<PlayerContainer>();
    return controller;
}

}  // namespace

RoundPlay BuildRoundPlay(Element* layer) {
    RoundPlay round;
    round.timer = BuildTimer(layer);
    round.drawing = BuildDrawing(layer, round.timer);
    round.fast = BuildFastButton(layer, round.drawing);
    round.answers = BuildAnswers(layer, round.timer, round.fast);
    return round;
}

ResultsOverlay BuildResultsOverlay(Element* layer) {
    Element* overlay = Panel(layer, "ResultRound", {0.f, 0.f}, {1.f, 1.f});
    auto* rr = overlay->AddComponent<ResultRoundController>();

    Element* dim = ScreenPanel(overlay, "Background");
    rr->background = AddImage(dim, Theme::DIM, 0.f);
    rr->background->color.a = 0.f;

    // The round banner: faint above the question, strong over the results.
    Element* title = Panel(overlay, "RoundTitle", {0.3f, 0.88f}, {0.7f, 0.95f});
    auto* banner = AddImage(title, Theme::GOLD, Theme::PILL, true);
    banner->color.a = ROUND_BANNER_REST_ALPHA;
    LabelPanel(title, "RoundText", "ROUND 1", Theme::HEADING_SIZE, {0.08f, 0.12f}, {0.92f, 0.88f});
    rr->roundTitle = title;

    BuildRecap(overlay, rr);

    Element* board = Panel(overlay, "RaceBoard", {-1.f, 0.2f}, {-0.1f, 0.5f});
    rr->raceBoard = board;
    rr->raceBoardController = BuildRaceBoard(board);

    rr->roundPanel = Panel(overlay, "RoundPanel", {0.f, 0.f}, {1.f, 1.f});

    BuildEndLabel(overlay, rr);

    rr->tapToNext = AddPrompt(overlay, "TapToNext", "TAP TO CONTINUE", {0.05f, 0.085f}, {0.95f, 0.145f});
    return {rr, rr->raceBoardController};
}

TutorialController* BuildTutorial(Element* layer) {
    Element* tutorial = Panel(layer, "Tutorial", {0.f, 0.f}, {1.f, 1.f});
    auto* controller = tutorial->AddComponent<TutorialController>();
    controller->tutorialDisclaimer = Panel(tutorial, "TutorialDisclaimer", {0.1f, 0.36f}, {0.9f, 0.4f});
    AddLabel(controller->tutorialDisclaimer, "", Theme::SMALL_SIZE);
    controller->tutorialDisclaimer->SetActive(false);
    Element* hand1 = Panel(tutorial, "HandStep1", {0.2f, 0.14f}, {0.32f, 0.21f});
    AddSprite(hand1, "Images/hand", Theme::WHITE)->color.a = 0.f;
    controller->handStep1 = hand1;
    Element* hand2 = Panel(tutorial, "HandStep2", {0.68f, 0.14f}, {0.8f, 0.21f});
    AddSprite(hand2, "Images/hand", Theme::WHITE);
    hand2->SetActive(false);
    controller->handStep2 = hand2;
    return controller;
}

InGameLayer BuildInGameLayer(engine::Scene& s) {
    InGameLayer inGame;
    Element* layer = s.CreateElement("InGameMenu");
    inGame.canvas = AddCanvas(layer, 0, false);
    inGame.round = BuildRoundPlay(layer);
    inGame.counterStart =
        LabelPanel(layer, "CounterStart", "", Theme::TITLE_SIZE, {0.3f, 0.5f}, {0.7f, 0.6f});
    BuildTutorial(layer);
    // Over the answer buttons, under the results overlay.
    GhostController* ghost = BuildGhost(layer);
    inGame.results = BuildResultsOverlay(layer);
    // The enlarged round banner lies across the timer: the timer's dial goes while the banner is big.
    Element* timer = inGame.round.timer->GetElement();
    auto* hide = timer->AddComponent<HideUnderBanner>();
    hide->banner = inGame.results.resultRound->roundTitle->GetComponent<engine::Image>();
    hide->restAlpha = ROUND_BANNER_REST_ALPHA;
    for (const auto& piece : timer->Children()) hide->pieces.push_back(piece.get());
    // White on a dark plate that hugs it and shows with it, so that it reads over the dimming.
    Element* compare =
        Panel(inGame.results.resultRound->endLabel, "CompareLine", {0.06f, 0.16f}, {0.94f, 0.3f});
    AddBackdrop(compare, Theme::NAVY.WithAlpha(0.9f))->hugText = true;
    ghost->compareLine = AddLabel(compare, "", Theme::BODY_SIZE, Theme::WHITE);
    AnswersController* answers = inGame.round.answers;
    ghost->layOutButtons = [answers] {
        for (engine::Button* button :
             {answers->answer1, answers->answer2, answers->answer3, answers->answer4})
            if (Element* word = button ? button->GetElement()->FindChild("Label", true) : nullptr)
                word->rect.anchorMax.x = GHOST_SLOT_LEFT - 0.02f;
    };
    DoodleEndLine::Build(inGame.results.resultRound->endLabel);
    return inGame;
}

namespace {

// A round button for an icon: a white disc with a shadow and the icon inside it. The icon is the
// element's own image.
Element* AddIconButton(Element* parent, const std::string& name, Vec2 min, Vec2 max,
                       const std::string& icon) {
    Element* e = Panel(parent, name, min, max);
    AddBackdrop(e, Theme::WHITE);
    AddSprite(e, icon, Theme::NAVY, 30.f);
    e->AddComponent<engine::Button>();
    e->AddComponent<SettingsMenuItem>();
    return e;
}

// The two lines of the logo, centred, keep clear of the settings column at the left on every width: on a
// narrow phone they shrink rather than run under its buttons.
void BuildLogo(Element* player) {
    engine::Label* lines[2] = {
        LabelPanel(player, "Logo", "Doodle", Theme::LOGO_SIZE, {0.f, 0.735f}, {1.f, 0.825f}),
        LabelPanel(player, "LogoDerby", "Derby", Theme::LOGO_SIZE, {0.f, 0.645f}, {1.f, 0.735f},
                   Theme::CORAL)};
    for (engine::Label* line : lines) line->GetElement()->rect.sizeDelta.x = -2.f * SETTINGS_COLUMN_CLEARANCE;
}

void BuildShowcase(Element* player) {
    Element* card = Panel(player, "Showcase", {0.2f, 0.235f}, {0.8f, 0.45f});
    AddImage(card, Theme::WHITE, Theme::CARD_RADIUS, true);
    Element* ink = Panel(card, "ShowcaseInk", {0.1f, 0.1f}, {0.9f, 0.84f});
    auto* doodle = ink->AddComponent<MenuDoodle>();
    doodle->ink = ink->AddComponent<StrokeDrawing>();
    doodle->ink->fitToInk = true;
    doodle->drawings = {DrawType::CAR,   DrawType::ROCKET,   DrawType::DOG,
                        DrawType::HOUSE, DrawType::AIRPLANE, DrawType::BEAR};
    // A tag on the card's top edge asks the game's question.
    Element* tag = Panel(card, "ShowcaseTag", {0.22f, 0.9f}, {0.78f, 1.07f});
    AddImage(tag, Theme::CORAL, Theme::PILL, true);
    LabelPanel(tag, "ShowcaseTagText", "WHAT IS IT?", Theme::SMALL_SIZE, {0.08f, 0.12f}, {0.92f, 0.9f},
               Theme::WHITE);
    AddDrawButton(card);
}

void BuildTapToStartBand(Element* layer, MainMenuManager* menu) {
    Element* band = Panel(layer, "TapToStartContainer", {0.f, -0.9f}, {1.f, -0.8f});
    AddImage(band, Theme::BAND, 0.f);
    menu->tapToStartContainer = band;
    // Chequered edges, like a start line.
    for (int i = 0; i < 2; ++i) {
        Element* edge = Panel(band, i == 0 ? "TopEdge" : "BottomEdge", {0.f, i == 0 ? 0.88f : 0.f},
                              {1.f, i == 0 ? 1.f : 0.12f});
        auto* checks = edge->AddComponent<engine::Checkerboard>();
        checks->color = Theme::NAVY;
        checks->other = Theme::WHITE;
        checks->cell = 11.5f;
    }
    // The hint bobs and pulses. Its own z axis points up the screen, so the bob along it moves the hint
    // up and down.
    Element* hint = Panel(band, "TapToStartHint", {0.f, 0.12f}, {1.f, 0.88f});
    hint->localRotation = engine::EulerToQuat({-90.f, 0.f, 0.f});
    auto* bob = hint->AddComponent<AnimationScript>();
    bob->isAnimated = true;
    bob->isFloating = true;
    bob->floatSpeed = 0.4f;
    bob->floatRate = 0.45f;
    bob->isScaling = true;
    bob->startScale = {1.f, 1.f, 1.f};
    bob->endScale = {1.08f, 1.08f, 1.f};
    bob->scaleSpeed = 3.f;
    bob->scaleRate = 0.45f;
    LabelPanel(hint, "TapToStartText", "TAP TO START", Theme::HEADING_SIZE, {0.23f, 0.1f}, {0.92f, 0.9f});
    AddSprite(Panel(hint, "TapToStartHand", {0.1f, 0.05f}, {0.21f, 0.95f}), "Images/hand", Theme::WHITE);
}

// Under the tap-to-start band, sliding with it: the daily race and, after a race, the share control.
RaceMenu* BuildRaceControls(Element* band) {
    auto* controls = band->AddComponent<RaceMenu>();
    auto pill = [band](const std::string& name, float left, float right, engine::Color color,
                       const std::string& text) {
        Element* e = Panel(band, name, {left, -0.75f}, {right, -0.15f});
        AddImage(e, color, Theme::PILL, true)->bottomEdge = 8.f;
        auto* button = e->AddComponent<engine::Button>();
        engine::Label* label = LabelPanel(e, name + "Text", text, Theme::SMALL_SIZE, {0.06f, 0.1f},
                                          {0.94f, 0.92f}, Theme::WHITE);
        return std::pair{button, label};
    };
    std::tie(controls->dailyButton, controls->dailyLabel) =
        pill("dailyButton", 0.06f, 0.47f, Theme::CORAL, RaceMenu::DAILY_TEXT);
    auto [share, shareLabel] = pill("shareButton", 0.53f, 0.94f, Theme::NAVY, RaceMenu::SHARE_TEXT);
    controls->shareButton = share;
    controls->shareLabel = shareLabel;
    share->GetElement()->SetActive(false);
    return controls;
}

}  // namespace

MainMenuLayer BuildMainMenu(engine::Scene& s) {
    MainMenuLayer main;
    Element* layer = s.CreateElement("MainMenu");
    main.canvas = AddCanvas(layer, 1, true);
    auto* menu = layer->AddComponent<MainMenuManager>();
    main.manager = menu;
    AddPaper(layer, true);

    // Beneath the panels: the name field and the settings controls above it take their own taps.
    Element* tap = ScreenPanel(layer, "tapToStart");
    main.tapToStart = tap->AddComponent<engine::Button>();

    // Every panel starts where the hide animation leaves it, so the show animation slides it in.
    Element* level = Panel(layer, "LevelContainer", {-0.8f, 0.85f}, {-0.2f, 0.925f});
    AddImage(level, Theme::SKY, Theme::PILL, true)->bottomEdge = 10.f;
    menu->levelContainer = level;
    menu->LevelText = LabelPanel(level, "LevelText", "Level 1", Theme::HEADING_SIZE, {0.08f, 0.14f},
                                 {0.92f, 0.92f}, Theme::WHITE);

    Element* player = Panel(layer, "PlayerContainer", {-1.f, 0.f}, {0.f, 1.f});
    menu->playerContainer = player;
    BuildLogo(player);
    LabelPanel(player, "NameTitle", "YOUR NAME", Theme::SMALL_SIZE, {0.2f, 0.585f}, {0.8f, 0.62f});
    Element* field = Panel(player, "pseudoField", {0.15f, 0.5f}, {0.85f, 0.575f});
    menu->pseudoField = field->AddComponent<engine::InputField>();
    menu->pseudoField->color = Theme::WHITE;
    menu->pseudoField->textColor = Theme::NAVY;
    menu->pseudoField->fontSize = Theme::BODY_SIZE;
    menu->pseudoField->characterLimit = Theme::NAME_CHARACTER_LIMIT;
    BuildShowcase(player);

    // The settings column hangs from the top-left corner: the gear level with the level pill, then the
    // vibration switch and the sound switch under it. It stays left of the level pill (which starts at a
    // fifth of the width) and of the logo (kept clear of it) at every shape.
    Element* settings = layer->CreateChild("SettingsContainer");
    settings->rect.anchorMin = settings->rect.anchorMax = {0.f, 2.f};
    settings->rect.pivot = {0.f, 1.f};
    settings->rect.sizeDelta = {SETTINGS_BUTTON, 435.f};
    settings->rect.anchoredPosition = {SETTINGS_LEFT, -95.f};
    menu->settingsContainer = settings;
    auto* settingsMenu = settings->AddComponent<SettingsMenu>();
    // From the top of the column: the gear 55 to 175 units down, the switches 185 to 305 and 315 to 435.
    menu->SettingsButton =
        AddIconButton(settings, "SettingsButton", {0.f, 0.598f}, {1.f, 0.874f}, "Images/gear");
    AddKeyCap(menu->SettingsButton, platform::Key::G, "G", {0.85f, 0.15f}, {0.5f, 0.5f}, {0.f, 0.f},
              Theme::KEY_CAP_SIZE);
    Element* vibrate =
        AddIconButton(settings, "VibrateButton", {0.f, 0.299f}, {1.f, 0.575f}, "Images/icon-vibrate-on");
    vibrate->SetActive(false);
    settingsMenu->VibrateButton = vibrate;
    Element* sound =
        AddIconButton(settings, "SoundButton", {0.f, 0.f}, {1.f, 0.276f}, "Images/icon-sound-on");
    sound->SetActive(false);
    settingsMenu->SoundButton = sound;

    BuildTapToStartBand(layer, menu);
    RaceMenu* raceControls = BuildRaceControls(menu->tapToStartContainer);
    // Inside the level pill, under its title: a code or daily race leaves the saved level alone.
    Element* note = Panel(level, "RaceNote", {0.08f, 0.06f}, {0.92f, 0.4f});
    raceControls->note = AddLabel(note, "", Theme::CARD_TEXT_SIZE, Theme::WHITE);
    raceControls->note->enabled = false;
    raceControls->title = menu->LevelText;
    return main;
}

engine::Canvas* BuildResultsMenu(engine::Scene& s) {
    Element* layer = s.CreateElement("ResultsMenu");
    auto* canvas = AddCanvas(layer, 2, false);
    auto* menu = layer->AddComponent<ResultsMenuManager>();
    AddPaper(layer, false);
    AddImage(Panel(layer, "ResultsPanel", {0.06f, 0.2f}, {0.94f, 0.8f}), Theme::WHITE, Theme::CARD_RADIUS,
             true);
    menu->title = LabelPanel(layer, "Title", "RESULTS", Theme::TITLE_SIZE, {0.1f, 0.68f}, {0.9f, 0.77f});
    menu->rowResultsParent = Panel(layer, "RowResults", {0.1f, 0.3f}, {0.9f, 0.66f});
    menu->winConfetti = AddBurst(layer, "Confetti", BurstKind::Confetti);
    menu->tapToNext = AddPrompt(layer, "TapToNext", "TAP TO CONTINUE", {0.1f, 0.22f}, {0.9f, 0.28f});
    return canvas;
}

engine::Canvas* BuildWinMenu(engine::Scene& s) {
    Element* layer = s.CreateElement("WinMenu");
    auto* canvas = AddCanvas(layer, 3, false);
    layer->AddComponent<engine::Animator>()->SetController(WinningController());
    auto* menu = layer->AddComponent<WinMenuManager>();
    AddPaper(layer, false);
    AddImage(ScreenPanel(layer, "Dim"), Theme::DIM, 0.f)->color.a = 0.8f;
    AddSunburst(layer, "Sunburst", Theme::GOLD.WithAlpha(0.45f), 12.f, {0.f, 0.02f}, {1.f, 1.f}, 760.f);
    Element* panel = Panel(layer, "WinPanel", {0.1f, 0.33f}, {0.9f, 0.69f});
    AddImage(panel, Theme::WHITE, Theme::CARD_RADIUS, true)->bottomEdge = Theme::BUTTON_EDGE;
    LabelPanel(panel, "Title", "YOU WIN !", Theme::TITLE_SIZE, {0.06f, 0.68f}, {0.94f, 0.92f});
    menu->Multiplicator = LabelPanel(panel, "Multiplicator", "x1", Theme::BODY_SIZE, {0.3f, 0.52f},
                                     {0.7f, 0.65f}, Theme::CORAL);
    Element* diamond = Panel(panel, "DiamondImage", {0.26f, 0.14f}, {0.44f, 0.46f});
    AddSprite(diamond, "Images/diamond", Theme::WHITE);
    menu->countGift = LabelPanel(panel, "CountGift", "0", Theme::TITLE_SIZE, {0.46f, 0.16f}, {0.78f, 0.44f});
    menu->countGift->align = platform::TextAlign::Left;
    menu->winConfetti = AddBurst(layer, "WinConfetti", BurstKind::Confetti);
    Element* source = Panel(layer, "DiamondsReward", {0.45f, 0.45f}, {0.55f, 0.55f});
    auto* reward = source->AddComponent<DiamondsReward>();
    reward->DiamondImage = diamond;
    reward->WinMenu = canvas;
    reward->Amount = 10;
    menu->TapToContinue = AddPrompt(layer, "TapToContinue", "TAP TO CONTINUE", {0.1f, 0.2f}, {0.9f, 0.26f});
    return canvas;
}

engine::Canvas* BuildLoseMenu(engine::Scene& s) {
    Element* layer = s.CreateElement("LoseMenu");
    auto* canvas = AddCanvas(layer, 3, false);
    auto* menu = layer->AddComponent<LoseMenuManager>();
    AddPaper(layer, false);
    AddImage(ScreenPanel(layer, "Dim"), Theme::DIM, 0.f)->color.a = 0.8f;
    Element* panel = Panel(layer, "LosePanel", {0.1f, 0.4f}, {0.9f, 0.62f});
    AddImage(panel, Theme::CORAL, Theme::CARD_RADIUS, true)->bottomEdge = Theme::BUTTON_EDGE;
    LabelPanel(panel, "Title", "YOU LOSE !", Theme::TITLE_SIZE, {0.06f, 0.42f}, {0.94f, 0.86f}, Theme::WHITE);
    LabelPanel(panel, "Subtitle", "So close! Try the level again", Theme::SMALL_SIZE, {0.08f, 0.14f},
               {0.92f, 0.36f}, Theme::WHITE);
    menu->TapToRetry = AddPrompt(layer, "TapToRetry", "TAP TO RETRY", {0.1f, 0.3f}, {0.9f, 0.36f});
    return canvas;
}

Bots AddBots(engine::Scene& s, const RoundPlay& round) {
    Bots bots;
    AIController** slots[2] = {&bots.bot1, &bots.bot2};
    for (int i = 0; i < 2; ++i) {
        auto* bot = s.CreateElement("Bot" + std::to_string(i + 1))->AddComponent<AIController>();
        bot->indexBot = i + 1;
        bot->fastButtonController = round.fast;
        bot->answersController = round.answers;
        bot->timerController = round.timer;
        *slots[i] = bot;
    }
    return bots;
}

void BuildGameScene(engine::Scene& s) {
    const InGameLayer inGame = BuildInGameLayer(s);
    const MainMenuLayer main = BuildMainMenu(s);
    engine::Canvas* results = BuildResultsMenu(s);
    engine::Canvas* win = BuildWinMenu(s);
    engine::Canvas* lose = BuildLoseMenu(s);

    // The game manager's set-up comes before the bots': they read the level it rebuilds.
    auto* gm = s.CreateElement("GameManager")->AddComponent<GameManager>();
    const Bots bots = AddBots(s, inGame.round);
    gm->bot1 = bots.bot1;
    gm->bot2 = bots.bot2;
    gm->mainMenuManager = main.manager;
    gm->drawingController = inGame.round.drawing;
    gm->answersController = inGame.round.answers;
    gm->raceBoardController = inGame.results.raceBoard;
    gm->resultRoundController = inGame.results.resultRound;
    gm->counterStart = inGame.counterStart;
    gm->WinMenu = win;
    gm->LoseMenu = lose;
    gm->MainMenu = main.canvas;
    gm->InGameMenu = inGame.canvas;
    gm->ResultsMenu = results;
    gm->tapToStart = main.tapToStart;

    // Space and Enter tap the lower band of the screen: the start band on the main menu, and anywhere
    // a tap continues.
    auto* tapKeys = s.CreateElement("TapKeys")->AddComponent<engine::KeyShortcut>(platform::Key::Space,
                                                                                  platform::Key::Enter);
    tapKeys->screenPoint = Vec2{0.5f, 0.125f};
}

}  // namespace game::content
