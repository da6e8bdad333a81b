// The round results screen: an overlay that ranks the racers by the points of the question, counts
// them up, has the race board move the cards, and then either waits for a tap that starts the next
// round or ends the race (analytics, end label, the stored level on a win) and waits for a tap that
// leaves for the loading scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class DataLevel;
class Player;
class RaceBoardController;

class ResultRoundController : public engine::Behaviour {
  public:
    // Full-screen dimming layer (alpha animated).
    engine::Image* background = nullptr;
    // The round banner: an image (alpha animated) and, inside, the "ROUND n" label.
    engine::Element* roundTitle = nullptr;
    // The panel of the three result rows.
    engine::Element* recapPanel = nullptr;
    // The race board's rectangle.
    engine::Element* raceBoard = nullptr;
    engine::Element* roundPanel = nullptr;
    // The end-of-race label with its particle effect.
    engine::Element* endLabel = nullptr;
    // The tap prompt, shown by enabling it; starts hidden.
    engine::Label* tapToNext = nullptr;
    RaceBoardController* raceBoardController = nullptr;
    // Child i carries the PlayerContainer of result row i; the fourth row shows the sender of a code race.
    engine::Element* playersParent = nullptr;
    // Lays the rows and the race board out for three racers or for three and the sender's card (wired by
    // the scene's content).
    std::function<void(bool withGhost)> layOutForGhost;

    ResultRoundController();
    ~ResultRoundController() override;

    void Setup() override;
    void Start() override;
    void Tick() override;

    // Shows the results of the question just played; `onReset` starts the next round after the tap.
    void Show(DataLevel& dataLevel, std::function<void()> onReset);
    // Fills row i with the racer of rank i (highest points first, ties in level order).
    void SetPlayersContainer(const std::vector<Player*>& players);
    // Counts "+1".."+points" on `pointsText`, one every 0.1 s, then calls `action`.
    void DisplayPoints(engine::Label* pointsText, int points, std::function<void()> action);
    // Slides the recap out and the end label in, then arms the tap to leave the race.
    void DisplayEndLabel(bool isWin);
    // Back to the hidden placement.
    void Hide();
    // Clears the round points and the tap for the next question.
    void ResetResultRound();

    // The racers in rank order: a stable sort by round points, highest first.
    static std::vector<Player*> Rank(const DataLevel& dataLevel);
    int CurrentRound() const { return _currentRound; }
    bool CanTapNext() const { return _canTapNext; }

  private:
    // The row cards under playersParent, in child order.
    std::vector<class PlayerContainer*> Rows() const;
    void CountUp(engine::Label* pointsText, int counter, int points, std::function<void()> action);
    void OnWin();
    void OnLose();
    void OnNextRound(const std::function<void()>& onReset);

    // The sender of a code race, as a racer of its own on the rows and the board; null otherwise.
    std::unique_ptr<Player> _ghost;
    engine::Label* _roundText = nullptr;
    bool _canTapNext = false;
    int32_t _currentRound = 1;
    std::function<void()> _onNextRound;
    // Set by the first win or lose report of the race; from then on the next-round callback is ignored.
    bool _outcomeReported = false;
};

}  // namespace game
