// The drawing screen: the player picks one of three words from the catalogue or types their own, draws
// it on a card of the question card's shape within the round's 20 s (UNDO takes the last stroke back,
// CLEAR all of them, DONE or the end of the time keeps the doodle), then draws another or sends the race
// of up to three doodles as a link. Every pointer sample of a stroke counts; a stroke is smoothed and
// simplified onto the drawings' grid when the pen comes up.
#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/content/StrokeDrawing.h"
#include "game/draw/Doodle.h"

namespace game {

class DrawScreen : public engine::Behaviour {
  public:
    static inline const std::string SCENE = "Draw";
    static constexpr float LIMIT_SECONDS = 20.f;
    // How far (grid units) a kept stroke may stray from the pen's smoothed path.
    static constexpr float TOLERANCE = 0.5f;

    // The word step.
    engine::Element* wordPanel = nullptr;
    engine::Button* wordButtons[3] = {};
    engine::Label* wordLabels[3] = {};
    engine::InputField* wordField = nullptr;
    engine::Button* typedButton = nullptr;
    // The drawing step.
    engine::Element* drawPanel = nullptr;
    engine::Element* card = nullptr;  // the ink's rectangle
    StrokeDrawing* ink = nullptr;
    engine::Image* timerFill = nullptr;
    engine::Label* timerLabel = nullptr;
    engine::Button* undoButton = nullptr;
    engine::Button* clearButton = nullptr;
    engine::Button* doneButton = nullptr;
    // After a doodle.
    engine::Element* nextPanel = nullptr;
    engine::Button* anotherButton = nullptr;
    engine::Button* sendButton = nullptr;
    engine::Button* menuButton = nullptr;
    engine::Label* title = nullptr;
    engine::Label* note = nullptr;

    void Start() override;
    void Tick() override;

    // The steps, as the buttons call them.
    void OfferWords();
    void StartDrawing(int row, const std::string& typedWord);
    void Undo();
    void Clear();
    void Done();
    void Send();

  private:
    enum class Step { Word, Drawing, Next };
    void ShowStep(Step step);
    void TakeSamples();
    engine::Vec2 ToGrid(engine::Vec2 px) const;
    void ShowInk();
    void ShowTimer();

    Step _step = Step::Word;
    int _offered[3] = {0, 1, 2};
    int _row = 0;
    std::string _word;
    float _elapsed = 0.f;
    float _firstDown = -1.f, _lastUp = 0.f;
    bool _inStroke = false;
    // The frame the drawing starts in holds the tap that chose the word: its samples are no stroke.
    bool _skipSamples = false;
    std::vector<engine::Vec2> _current;           // the stroke being drawn, raw samples
    std::vector<std::vector<engine::Vec2>> _raw;  // the strokes drawn, raw samples
    std::vector<DoodleStroke> _kept;              // the same strokes simplified
};

// Registers the drawing screen's scene.
void RegisterDrawScene();
// The main menu's DRAW button (element "drawButton"), on the bottom edge of the showcase `card`: opens the
// drawing screen.
engine::Button* AddDrawButton(engine::Element* card);

}  // namespace game
