// The answer panel: four answer buttons, the racers' picks shown as answer markers (player cards) on the
// picked buttons, and the reveal that tints the buttons and scores the racers on the right one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/content/Theme.h"

namespace game {

class DataLevel;
class FastButtonController;
class PlayerContainer;
class TimerController;

class AnswersController : public engine::Behaviour {
  public:
    FastButtonController* fastButtonController = nullptr;
    TimerController* timerController = nullptr;
    // Its direct children are exactly the four answer buttons.
    engine::Element* answerParent = nullptr;
    engine::Button* answer1 = nullptr;
    engine::Button* answer2 = nullptr;
    engine::Button* answer3 = nullptr;
    engine::Button* answer4 = nullptr;

    // Writes the four labels, makes the buttons appear and binds their taps to the human player's pick.
    void DisplayAnswers(DataLevel& dataLevel);
    // Grows the buttons to full size in 0.5 s; the human may pick once the last one has appeared.
    void Show(const std::vector<engine::Button*>& answers);
    // The human player's tap, taken only once the buttons have appeared.
    void OnClickAnswer(engine::Button* answer, DataLevel& dataLevel);
    // The pick of `answer` by the racer at position `index` of the level, worth the timer's points now.
    // Ignored at 0 points, for a racer the level does not have, and on the button the racer already holds.
    void SelectAnswer(engine::Button* answer, int index, DataLevel& dataLevel);
    // A bot picks the right button.
    void SelectGoodAnswer(int indexBot);
    // A bot that decided on a wrong answer picks the button of one of WrongCandidates, drawn uniformly.
    void SelectWrongAnswer(int indexBot);
    // For each active label under answerParent whose text is not the right word, in depth-first order,
    // the nearest button at or above it: the three wrong buttons once each, and one entry per label of
    // every marker placed, for the button that holds it (the right one included).
    std::vector<engine::Button*> WrongCandidates() const;
    // True when `parent` holds a marker of the racer with Player.index `index`.
    bool AlreadySelected(const engine::Element* parent, int index) const;
    // Removes the markers of one racer, or of every racer.
    void RemovePlayerContainer(int index);
    void RemoveAllPlayerContainer();
    // The reveal: tints, particles and the round points of the racers whose marker is on the right button.
    void DisplayResults(DataLevel& dataLevel);
    // Back to the empty panel: default tints, no markers, buttons shrinking away, normal drawing speed.
    void ResetAnswers();

    bool CanClick() const { return _canClick; }
    // The button's own label (never one inside a marker), or null.
    static engine::Label* ButtonLabel(const engine::Element* button);
    // The live markers under `parent`, in depth-first order.
    static std::vector<PlayerContainer*> MarkersUnder(const engine::Element* parent);

  private:
    void SetAnswerText(const DataLevel& dataLevel);
    std::array<engine::Button*, 4> Answers() const { return {answer1, answer2, answer3, answer4}; }
    // The answer buttons under answerParent, in child order.
    std::vector<engine::Button*> PanelButtons() const;
    // 1..4 for answer1..answer4, 0 for anything else.
    int ButtonNumber(const engine::Button* button) const;

    engine::Color _defaultAnswer = Theme::ANSWER_DEFAULT;
    engine::Color _wrongAnswer = Theme::ANSWER_WRONG;
    engine::Color _rightAnswer = Theme::ANSWER_RIGHT;
    bool _canClick = false;
    // The tap bindings of the last DisplayAnswers, replaced by the next one so that a tap picks once.
    std::array<int, 4> _tapListeners{};
};

}  // namespace game
