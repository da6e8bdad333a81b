// The sender's picks in a race from a code: a pale card with the sender's name and flag that appears
// inside the button they chose, at the moment they chose it, on a layer of its own above the answer panel
// (never among the panel's markers). At the end of the race it writes the comparison line.
#pragma once

#include <functional>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class AnswersController;
class Player;
class PlayerContainer;

class GhostController : public engine::Behaviour {
  public:
    // The ghost's place over each answer button (button order), as anchors of the ghost's parent.
    engine::Vec2 slotMin[4] = {}, slotMax[4] = {};
    // Makes room for the ghost inside each answer button, beside the word (wired by the scene's content);
    // called at the start of a code race.
    std::function<void()> layOutButtons;
    // The ghost card, placed over the button picked.
    engine::Element* ghost = nullptr;
    PlayerContainer* card = nullptr;
    // "Zed beat you by one round" under the end label; hidden outside code races.
    engine::Label* compareLine = nullptr;

    GhostController();
    ~GhostController() override;

    void Start() override;
    void Tick() override;
    bool IsShown() const { return _shownRound != 0; }

  private:
    void Show(int round, int button, int points);
    void Hide();

    std::unique_ptr<Player> _sender;
    int _round = 0;
    int _shownRound = 0;
    bool _compared = false;
};

}  // namespace game
