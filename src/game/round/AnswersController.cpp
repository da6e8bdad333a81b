// Answer panel: labels, picks and markers, the reveal and the reset.
#include "game/round/AnswersController.h"

#include "engine/Components.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/core/DataLevel.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/LevelHandlers.h"
#include "game/draw/DoodleRace.h"
#include "game/race/RaceSession.h"
#include "game/results/PlayerContainer.h"
#include "game/round/FastButtonController.h"
#include "game/round/TimerController.h"
#include "game/services/VibrateHelper.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace game {
namespace {

// Runs the answer panel through one question: DisplayAnswers writes the labels and opens the
// buttons, picks come in, DisplayResults scores them, and ResetAnswers clears up for the next
// question. Human taps and bot decisions both end in SelectAnswer, which takes the timer's current
// points and moves the racer's marker to the picked button. The markers under the buttons are the
// record of who chose what, and the reveal reads them back to award points. The right button is
// found by comparing label text, so the labels must be written before a bot picks or the results
// are shown.
constexpr engine::Vec3 PUNCH{0.25f, 0.25f, 0.25f};

// Depth-first, the element itself first; skips inactive and destroyed elements and whole markers.
engine::Label* FindOwnLabel(const engine::Element& e) {
    if (!e.ActiveSelf() || e.IsDestroyed() || e.GetComponent<PlayerContainer>()) return nullptr;
    if (auto* label = e.GetComponent<engine::Label>()) return label;
    for (const auto& child : e.Children())
        if (auto* label = FindOwnLabel(*child)) return label;
    return nullptr;
}

// Uses the same DoodleRace::Label conversion as SetAnswerText. The text comparisons in the bot
// picks and the reveal work only while both sides go through it.
std::string RightLabel(const DataLevel& dataLevel) {
    return DoodleRace::Label(dataLevel.GetQuestion().currentDraw);
}

}  // namespace

// FindOwnLabel checks each element's own active flag on the way down; the hierarchy check here
// adds the ancestors, so a button on a hidden panel yields null.
engine::Label* AnswersController::ButtonLabel(const engine::Element* button) {
    return button && button->ActiveInHierarchy() ? FindOwnLabel(*button) : nullptr;
}

std::vector<PlayerContainer*> AnswersController::MarkersUnder(const engine::Element* parent) {
    std::vector<PlayerContainer*> markers;
    if (!parent) return markers;
    // A destroyed marker can still be found in the tree, so it is filtered out here. Otherwise a
    // pick just removed would still count as held.
    for (PlayerContainer* marker : parent->GetComponentsInChildren<PlayerContainer>())
        if (!marker->GetElement()->IsDestroyed()) markers.push_back(marker);
    return markers;
}

std::vector<engine::Button*> AnswersController::PanelButtons() const {
    std::vector<engine::Button*> buttons;
    // Without a panel element the four wired buttons stand in, with unset ones left out.
    if (!answerParent) {
        for (engine::Button* b : Answers())
            if (b) buttons.push_back(b);
        return buttons;
    }
    for (const auto& child : answerParent->Children())
        if (child->ActiveSelf() && !child->IsDestroyed())
            if (auto* b = child->GetComponent<engine::Button>()) buttons.push_back(b);
    return buttons;
}

int AnswersController::ButtonNumber(const engine::Button* button) const {
    auto answers = Answers();
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i] && answers[i] == button) return int(i) + 1;
    return 0;
}

void AnswersController::DisplayAnswers(DataLevel& dataLevel) {
    SetAnswerText(dataLevel);
    Show({answer1, answer2, answer3, answer4});
    auto answers = Answers();
    for (size_t i = 0; i < answers.size(); ++i) {
        engine::Button* button = answers[i];
        if (!button) continue;
        // Listener ids are kept per button position, so showing a new question swaps the binding
        // instead of adding a second one.
        if (_tapListeners[i]) button->onClick.RemoveListener(_tapListeners[i]);
        // The lambda holds dataLevel by reference, so the level must outlive this binding, which
        // stays until the next DisplayAnswers. The 0 is the human's position in the players list.
        _tapListeners[i] = button->onClick.AddListener([this, button, &dataLevel] {
            if (_canClick) SelectAnswer(button, 0, dataLevel);
        });
    }
}

void AnswersController::SetAnswerText(const DataLevel& dataLevel) {
    const std::vector<DrawType> choices = dataLevel.GetQuestion().GetAnswers();
    auto answers = Answers();
    // Stops at the shorter of the two lists: with three choices, the fourth label would keep its
    // previous text.
    for (size_t i = 0; i < answers.size() && i < choices.size(); ++i)
        if (engine::Label* label = answers[i] ? ButtonLabel(answers[i]->GetElement()) : nullptr)
            label->text = DoodleRace::Label(choices[i]);
}

void AnswersController::Show(const std::vector<engine::Button*>& answers) {
    for (size_t i = 0; i < answers.size(); ++i) {
        if (!answers[i]) continue;
        engine::Tween& grow = engine::Tweens::Scale(answers[i]->GetElement(), {1.f, 1.f, 1.f}, 0.5f);
        // Only the tween of the last entry opens the panel for taps; for four buttons that is i =
        // 3.
        if (i + 1 == answers.size()) grow.OnComplete([this] { _canClick = true; });
    }
}

void AnswersController::OnClickAnswer(engine::Button* answer, DataLevel& dataLevel) {
    if (_canClick) SelectAnswer(answer, 0, dataLevel);
}

void AnswersController::SelectAnswer(engine::Button* answer, int index, DataLevel& dataLevel) {
    if (!answer || !timerController) return;
    const int points = timerController->GetCurrentPoints();
    if (points <= 0) return;
    if (index < 0 || index >= int(dataLevel.players.size()) || !dataLevel.players[size_t(index)]) return;
    Player& player = *dataLevel.players[size_t(index)];
    engine::Element* button = answer->GetElement();
    // Tested before any feedback or change, so picking the same button again keeps the first
    // value: chosen at 3 points and tapped again at 2, it still counts 3. The test takes
    // Player::index, whereas `index` is the position in the list.
    if (AlreadySelected(button, player.index)) return;

    if (index == 0) {
        if (fastButtonController) fastButtonController->Show();
        VibrateHelper::Vibrate(75);
    }
    // Must come before the new marker is created, because it removes every marker of this racer
    // under the panel. It keeps a racer to one marker when the pick moves to another button, which
    // is then worth the points of that moment.
    RemovePlayerContainer(player.index);

    const std::string markerPath =
        "Prefabs/PlayerAnswerContainer/PlayerAnswerContainer" + std::to_string(index);
    if (const engine::Template* markerTemplate = engine::Resources::LoadTemplate(markerPath)) {
        if (engine::Element* copy = engine::Instantiate(*markerTemplate, button)) {
            engine::Tweens::Scale(copy, {1.f, 1.f, 1.f}, 0.5f);
            if (auto* marker = copy->GetComponentInChildren<PlayerContainer>(true)) {
                marker->CreatePlayer(player);
                marker->DisplayPointsContainer(points);
            }
        }
    }
    // Provisional only: the round points are set in DisplayResults, and only for a marker on the
    // right button.
    player.SetPointsTmp(points);
    if (index == 0) RaceSession::HumanPicked(ButtonNumber(answer), points);

    engine::Tween& punch = engine::Tweens::PunchScale(button, PUNCH, 0.5f, 10, 2.f);
    if (index == 0) {
        // The callback keeps the id rather than the pointer, because the button may be gone when
        // the punch ends; the lookup then gives null and nothing is touched.
        engine::ElementId buttonId = button->Id();
        punch.OnComplete([buttonId] {
            if (engine::Element* b = engine::Element::Find(buttonId)) b->localScale = {1.f, 1.f, 1.f};
        });
    }

    if (platform::Trace::Enabled()) {
        engine::Label* label = ButtonLabel(button);
        platform::Trace::Emit("pick", {{"racer", index},
                                       {"button", ButtonNumber(answer)},
                                       {"label", label ? label->text : ""},
                                       {"points", points}});
    }
}

// The right button is recognised by its own label only: a marker showing the word cannot stand in for it.
void AnswersController::SelectGoodAnswer(int indexBot) {
    DataLevel& dataLevel = LevelHandlers::GetDataLevel();
    const std::string right = RightLabel(dataLevel);
    // If no label matches, the loop ends without a pick.
    for (engine::Button* button : PanelButtons()) {
        engine::Label* label = ButtonLabel(button->GetElement());
        if (label && label->text == right) {
            SelectAnswer(button, indexBot, dataLevel);
            return;
        }
    }
}

std::vector<engine::Button*> AnswersController::WrongCandidates() const {
    std::vector<engine::Button*> candidates;
    if (!answerParent || !answerParent->ActiveInHierarchy()) return candidates;
    const std::string right = RightLabel(LevelHandlers::GetDataLevel());
    for (engine::Label* label : answerParent->GetComponentsInChildren<engine::Label>()) {
        engine::Element* e = label->GetElement();
        if (!label->enabled || label->text == right) continue;
        // The nearest button at or above the label; a label inside a destroyed marker no longer counts.
        engine::Button* button = nullptr;
        bool destroyed = false;
        // Climbs from the label towards the panel and stops at the first button or at answerParent
        // itself. The destroyed flag accumulates on the way, so one destroyed element between the
        // label and its button, or the button itself, rules the label out.
        for (; e && e != answerParent && !button; e = e->Parent()) {
            destroyed = destroyed || e->IsDestroyed();
            button = e->GetComponent<engine::Button>();
        }
        if (button && !destroyed) candidates.push_back(button);
    }
    return candidates;
}

// Every label under the panel that does not read the right word is one candidate: a wrong button's own
// label, and each label of every marker placed, on whichever button. A marker on the right button thus
// gives a wrong decision its chances of landing there.
void AnswersController::SelectWrongAnswer(int indexBot) {
    DataLevel& dataLevel = LevelHandlers::GetDataLevel();
    const std::vector<engine::Button*> candidates = WrongCandidates();
    if (candidates.empty()) return;
    // The upper bound is exclusive, so k is a valid index. With no markers there are three
    // entries, a chance of 1/3 per wrong button; a marker with two labels on the right button
    // makes five, and the right button is drawn with 2/5.
    int k = engine::Random::Range(0, int(candidates.size()));
    SelectAnswer(candidates[size_t(k)], indexBot, dataLevel);
}

bool AnswersController::AlreadySelected(const engine::Element* parent, int index) const {
    for (PlayerContainer* marker : MarkersUnder(parent))
        if (marker->currentPlayer && marker->currentPlayer->index == index) return true;
    return false;
}

void AnswersController::RemovePlayerContainer(int index) {
    // MarkersUnder returns a separate list, so destroying elements does not disturb the loop.
    for (PlayerContainer* marker : MarkersUnder(answerParent))
        if (marker->currentPlayer && marker->currentPlayer->index == index)
            engine::Destroy(marker->GetElement());
}

void AnswersController::RemoveAllPlayerContainer() {
    for (PlayerContainer* marker : MarkersUnder(answerParent)) engine::Destroy(marker->GetElement());
}

void AnswersController::DisplayResults(DataLevel& dataLevel) {
    platform::Log::Write("DISPLAY RESULTS");
    const std::string right = RightLabel(dataLevel);
    if (answerParent) {
        for (const auto& child : answerParent->Children()) {
            engine::Element* button = child.get();
            if (button->IsDestroyed()) continue;
            engine::Label* label = ButtonLabel(button);
            engine::Color tint = _wrongAnswer;
            if (label && label->text == right) {
                if (auto* particles = button->GetComponentInChildren<engine::ParticleEffect>())
                    particles->Play();
                tint = _rightAnswer;
                // Each marker is matched to its racer by Player::index, and its provisional points
                // become the round points: a marker of racer 2 holding 3 gives racer 2 three
                // points. Racers without a marker here are not touched, so their points stay as
                // they were before the reveal.
                for (PlayerContainer* marker : MarkersUnder(button)) {
                    if (!marker->currentPlayer) continue;
                    for (auto& racer : dataLevel.players)
                        if (racer && racer->index == marker->currentPlayer->index)
                            racer->SetPoints(marker->currentPlayer->pointsTmp);
                }
            }
            engine::Tweens::ColorTo(button, tint, 0.5f);
            engine::Tweens::PunchScale(button, PUNCH, 0.5f, 10, 2.f);
        }
    }
    if (fastButtonController) fastButtonController->Hide();

    if (platform::Trace::Enabled()) {
        nlohmann::json scores = nlohmann::json::array();
        // An empty slot is written as 0 so that each score keeps its racer's position.
        for (auto& racer : dataLevel.players) scores.push_back(racer ? racer->points : 0);
        platform::Trace::Emit("reveal", {{"right", right}, {"scores", scores}});
    }
}

void AnswersController::ResetAnswers() {
    for (engine::Button* button : Answers())
        if (button)
            if (auto* image = button->GetElement()->GetComponent<engine::Image>())
                image->color = _defaultAnswer;
    // A marker left over would make AlreadySelected refuse that racer's pick on the same button in
    // the next question, and would add its labels to WrongCandidates.
    RemoveAllPlayerContainer();
    for (engine::Button* button : Answers())
        if (button) engine::Tweens::Scale(button->GetElement(), {0.f, 0.f, 0.f}, 0.1f);
    // The tap listeners stay bound, so this flag is what makes taps on the shrinking buttons do
    // nothing until Show has grown them again. Bot picks do not consult it; they are held back by
    // the timer standing at 0 points.
    _canClick = false;
    if (fastButtonController) fastButtonController->ResetFastButton();
}

}  // namespace game
