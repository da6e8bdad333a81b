// The ghost of a race from a code: shown at the recorded frame of each round, hidden between rounds.
#include "game/race/GhostController.h"

#include "engine/Engine.h"
#include "game/core/Player.h"
#include "game/race/RaceSession.h"
#include "game/results/PlayerContainer.h"
#include "platform/Trace.h"

namespace game {

// The sender is a racer of none of the race's three lanes, on a tint of its own.
GhostController::GhostController() : _sender(std::make_unique<Player>(RaceSession::GHOST_INDEX)) {}
// The header only forward-declares Player, so the destructor has to be defined here, where
// unique_ptr can see the whole type it deletes.
GhostController::~GhostController() = default;

void GhostController::Start() {
    if (ghost) ghost->SetActive(false);
    if (compareLine) compareLine->enabled = false;
    if (RaceSession::Kind() != RaceKind::Code) return;
    if (layOutButtons) layOutButtons();
    _sender->SetPseudo(RaceSession::GhostName());
    _sender->SetFlagType(RaceSession::GhostFlag());
}

void GhostController::Tick() {
    if (RaceSession::Kind() != RaceKind::Code) return;
    // Finished() stays true until the next scene begins, so _compared keeps the line and its trace
    // to a single write.
    if (!_compared && RaceSession::Finished()) {
        _compared = true;
        const std::string line = RaceSession::CompareLine();
        if (compareLine) {
            compareLine->text = line;
            compareLine->enabled = true;
        }
        if (platform::Trace::Enabled()) platform::Trace::Emit("friend", {{"line", line}});
    }
    const int round = RaceSession::CurrentRound();
    // CurrentRound is 0 between rounds, so the end of a round and the start of the next both come
    // through here and clear the card.
    if (round != _round) {
        Hide();
        _round = round;
    }
    if (round == 0 || _shownRound == round) return;
    auto pick = RaceSession::GhostPick(round);
    // Button 0 is a round without a pick; the range check also guards the four-entry slot arrays
    // that Show indexes with button - 1.
    if (!pick || pick->button < 1 || pick->button > 4) return;
    // A tick need not land on the recorded frame: a pick at 90, with ticks at 89 and 91, is shown
    // at 91.
    if (RaceSession::FramesSinceRoundStart() < pick->frame) return;
    Show(round, pick->button, pick->points);
}

void GhostController::Show(int round, int button, int points) {
    _shownRound = round;
    if (ghost) {
        ghost->rect.Stretch(slotMin[button - 1], slotMax[button - 1]);
        ghost->SetActive(true);
        if (card) {
            card->CreateGhost(*_sender);
            card->DisplayPointsContainer(points);
        }
    }
    if (platform::Trace::Enabled())
        platform::Trace::Emit("ghost", {{"round", round},
                                        {"button", button},
                                        {"points", points},
                                        {"frame", RaceSession::FramesSinceRoundStart()}});
}

void GhostController::Hide() {
    _shownRound = 0;
    if (ghost) ghost->SetActive(false);
}

}  // namespace game
