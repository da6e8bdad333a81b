// The drawing screen's scene: the word step, the card with its timer ring and tools, and the send step.
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/content/SceneBuilder.h"
#include "game/content/StrokeDrawing.h"
#include "game/content/Theme.h"
#include "game/draw/DrawScreen.h"

namespace game {
namespace {

using content::AddBackdrop;
using content::AddCanvas;
using content::AddImage;
using content::AddLabel;
using content::AddPaper;
using content::LabelPanel;
using content::Panel;
using engine::Element;
using engine::Vec2;

// The round timer's blues.
constexpr engine::Color RING = engine::Color::FromBytes(41, 87, 153, 255);
// Lies over RING as the elapsed share of the drawing time, so the lighter blue gradually covers
// the darker one.
constexpr engine::Color RING_FILL = engine::Color::FromBytes(101, 150, 204, 255);

// A chunky pill button with a white word.
std::pair<engine::Button*, engine::Label*> AddPillButton(Element* parent, const std::string& name, Vec2 min,
                                                         Vec2 max, engine::Color color,
                                                         const std::string& text,
                                                         float size = Theme::BODY_SIZE) {
    // Image and button share this one element and the word is its child, so deactivating the
    // button's element hides the whole pill, which is how DrawScreen::ShowStep removes one.
    Element* e = Panel(parent, name, min, max);
    AddImage(e, color, Theme::PILL, true)->bottomEdge = 8.f;
    auto* button = e->AddComponent<engine::Button>();
    engine::Label* label =
        LabelPanel(e, name + "Text", text, size, {0.06f, 0.1f}, {0.94f, 0.92f}, Theme::WHITE);
    return {button, label};
}

// Builds the widgets of all the steps at once; DrawScreen::ShowStep then chooses which panels are
// active. Each step's panel spans the whole layer, so anchors inside it are fractions of the same
// area as those of the title, note and card outside it, and positions can be compared directly.
void BuildDrawScene(engine::Scene& s) {
    Element* layer = s.CreateElement("DrawCanvas");
    AddCanvas(layer, 0, true);
    AddPaper(layer, false);
    // DrawScreen::Start adds its listeners through the pointers filled in below, so they have to
    // be set before it runs; a pointer left null just drops that widget's behaviour.
    auto* screen = layer->AddComponent<DrawScreen>();
    screen->title = LabelPanel(layer, "DrawTitle", "PICK A WORD TO DRAW", Theme::HEADING_SIZE, {0.06f, 0.89f},
                               {0.94f, 0.96f});
    // Kept outside the step panels because each step writes to it. Its band from 0.13 to 0.18 fits
    // between the menu button's top at 0.09 and the send button's foot at 0.2.
    screen->note = LabelPanel(layer, "DrawNote", "", Theme::SMALL_SIZE, {0.06f, 0.13f}, {0.94f, 0.18f});
    screen->menuButton = AddPillButton(layer, "menuButton", {0.3f, 0.03f}, {0.7f, 0.09f}, Theme::NAVY, "MENU",
                                       Theme::SMALL_SIZE)
                             .first;

    // The word step: three words of the catalogue, or one of the player's own.
    Element* words = Panel(layer, "WordPanel", {0.f, 0.f}, {1.f, 1.f});
    screen->wordPanel = words;
    for (int i = 0; i < 3; ++i) {
        // Tops fall at 0.8, 0.69 and 0.58; at 0.08 high the buttons leave gaps of 0.03, and the
        // last ends at 0.5, clear of the title below.
        float top = 0.8f - 0.11f * float(i);
        auto [button, label] =
            AddPillButton(words, "wordButton" + std::to_string(i + 1), {0.15f, top - 0.08f}, {0.85f, top},
                          i == 0   ? Theme::CORAL
                          : i == 1 ? Theme::SKY
                                   : Theme::MINT,
                          "");
        // Button and label share the index that DrawScreen uses for the offered row, so a press
        // draws the word its own label shows.
        screen->wordButtons[i] = button;
        screen->wordLabels[i] = label;
    }
    LabelPanel(words, "TypeTitle", "OR TYPE YOUR OWN", Theme::SMALL_SIZE, {0.1f, 0.4f}, {0.9f, 0.44f});
    Element* field = Panel(words, "wordField", {0.08f, 0.31f}, {0.62f, 0.38f});
    screen->wordField = field->AddComponent<engine::InputField>();
    screen->wordField->color = Theme::WHITE;
    screen->wordField->textColor = Theme::NAVY;
    screen->wordField->fontSize = Theme::BODY_SIZE;
    screen->wordField->placeholder = "your word";
    screen->typedButton = AddPillButton(words, "typedButton", {0.65f, 0.31f}, {0.92f, 0.38f}, Theme::NAVY,
                                        "DRAW IT", Theme::SMALL_SIZE)
                              .first;

    // The card, where the question's drawing would be, with the ink on the drawings' square grid.
    Element* cardFrame = Panel(layer, "DrawCard", {0.06f, 0.40f}, {0.94f, 0.75f});
    AddImage(cardFrame, Theme::WHITE, Theme::CARD_RADIUS, true);
    Element* inkArea = Panel(cardFrame, "DrawInk", {0.04f, 0.04f}, {0.96f, 0.96f});
    // The inner area, not the frame, is the card: pointer positions are mapped against the same
    // rectangle that shows the ink. ShowStep hides the frame through this element's parent, so the
    // nesting matters too.
    screen->card = inkArea;
    screen->ink = inkArea->AddComponent<StrokeDrawing>();

    // The drawing step: the round's timer ring and the tools.
    Element* drawing = Panel(layer, "DrawPanel", {0.f, 0.f}, {1.f, 1.f});
    screen->drawPanel = drawing;
    Element* timer = drawing->CreateChild("DrawTimer");
    // With both anchors on one point the size comes from sizeDelta alone, which keeps the timer
    // square and its ring round on a screen of any shape.
    timer->rect.anchorMin = timer->rect.anchorMax = {0.5f, 0.81f};
    timer->rect.sizeDelta = {176.f, 176.f};
    AddImage(Panel(timer, "TimerFace", {0.f, 0.f}, {1.f, 1.f}), Theme::WHITE, Theme::PILL, true)->shape =
        engine::ImageShape::Circle;
    engine::Image* ring = AddImage(Panel(timer, "TimerRing", {0.f, 0.f}, {1.f, 1.f}), RING);
    ring->shape = engine::ImageShape::Ring;
    ring->ringThickness = 0.2f;
    // Same rectangle and thickness as the ring beneath, so the fill covers it exactly; ShowTimer
    // sets the amount, 0.5 at half the limit.
    screen->timerFill = AddImage(Panel(timer, "TimerFill", {0.f, 0.f}, {1.f, 1.f}), RING_FILL);
    screen->timerFill->shape = engine::ImageShape::Ring;
    screen->timerFill->ringThickness = 0.2f;
    screen->timerFill->fillMethod = engine::FillMethod::Radial360;
    screen->timerFill->SetFillAmount(0.f);
    screen->timerLabel = LabelPanel(timer, "TimerText", "20 S", 38.f, {0.13f, 0.3f}, {0.87f, 0.7f});
    // The three tools stay below the card's foot at 0.40. TakeSamples starts strokes only on the
    // card, so pressing a tool leaves no ink.
    screen->undoButton = AddPillButton(drawing, "undoButton", {0.05f, 0.27f}, {0.33f, 0.35f}, Theme::SKY,
                                       "UNDO", Theme::SMALL_SIZE)
                             .first;
    screen->clearButton = AddPillButton(drawing, "clearButton", {0.36f, 0.27f}, {0.64f, 0.35f}, Theme::CORAL,
                                        "CLEAR", Theme::SMALL_SIZE)
                              .first;
    screen->doneButton = AddPillButton(drawing, "doneButton", {0.67f, 0.27f}, {0.95f, 0.35f}, Theme::MINT,
                                       "DONE", Theme::SMALL_SIZE)
                             .first;

    // After a doodle: another one, or the race sent.
    Element* next = Panel(layer, "NextPanel", {0.f, 0.f}, {1.f, 1.f});
    // ShowStep shows these two separately: another doodle only while there is room for one,
    // sending only when something was drawn.
    screen->nextPanel = next;
    screen->anotherButton =
        AddPillButton(next, "anotherButton", {0.1f, 0.29f}, {0.9f, 0.36f}, Theme::SKY, "DRAW ANOTHER").first;
    screen->sendButton =
        AddPillButton(next, "sendButton", {0.1f, 0.2f}, {0.9f, 0.27f}, Theme::CORAL, "SEND").first;
}

}  // namespace

// Loads the drawing scene by its name, so RegisterDrawScene must have run before the button is
// pressed. The negative lower anchor lets the button hang over the card's bottom edge by 3% of the
// card's height.
engine::Button* AddDrawButton(engine::Element* card) {
    // Low enough on the card to stay clear of its doodle, high enough that its shadow keeps off the
    // tap-to-start band on a tall phone.
    auto [button, label] = AddPillButton(card, "drawButton", {0.3f, -0.03f}, {0.7f, 0.12f}, Theme::NAVY,
                                         "DRAW", Theme::SMALL_SIZE);
    button->onClick.AddListener([] { engine::Engine::Get().LoadScene(DrawScreen::SCENE); });
    return button;
}

void RegisterDrawScene() {
    engine::Engine::Get().RegisterScene(DrawScreen::SCENE, BuildDrawScene);
}

}  // namespace game
