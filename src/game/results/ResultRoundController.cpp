// Round results overlay: ranking, count-up, board moves, next round or end of the race.
#include "game/results/ResultRoundController.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "game/core/Constants.h"
#include "game/core/DataLevel.h"
#include "game/core/DataState.h"
#include "game/core/Player.h"
#include "game/menus/LoadingManager.h"
#include "game/race/RaceSession.h"
#include "game/results/PlayerContainer.h"
#include "game/results/RaceBoardController.h"
#include "game/services/PreferenceService.h"
#include "platform/AnalyticsKit.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace game {

using engine::Tweens::Alpha;
using engine::Tweens::AnchorMax;
using engine::Tweens::AnchorMin;
using Kestrune::Storage::PreferenceService;

namespace {

// Runs the overlay between rounds. Show ranks the racers by their round points, slides the panels
// in, then gives each row a count-up followed by a board move. The board answers through OnWin,
// OnLose or OnNextRound, which lead to a stored action in _onNextRound and to _canTapNext being
// set. Tick waits for a press, hides the overlay and runs that action: the caller's reset, or the
// way to the loading menu once the race is decided. ResetResultRound then clears the labels and
// points for another round.
constexpr float BACKGROUND_SHOWN_ALPHA = 0.68f;
constexpr float TITLE_SHOWN_ALPHA = 0.78f;
constexpr float TITLE_HIDDEN_ALPHA = 0.29f;
constexpr float COUNT_STEP_SECONDS = 0.1f;

std::string RoundText(int32_t round) {
    return "ROUND " + std::to_string(round);
}

// The level is read here, before the delayed StoreWin in DisplayEndLabel, so the report doesn't
// depend on what a win stores. RaceSession::Finish runs for wins and losses alike.
void ReportFinished(bool complete, int score) {
    std::string level = std::to_string(DataState::CurrentLevel);
    if (auto* kit = platform::GetServices().analytics) kit->GameFinished(complete, score, level, {});
    if (platform::Trace::Enabled())
        platform::Trace::Emit("analytics",
                              {{"op", "finish"}, {"level", level}, {"complete", complete}, {"score", score}});
    RaceSession::Finish(complete);
}

}  // namespace

ResultRoundController::ResultRoundController() = default;
ResultRoundController::~ResultRoundController() = default;

void ResultRoundController::Start() {
    const bool withGhost = RaceSession::Kind() == RaceKind::Code;
    if (withGhost) {
        // The controller owns the sender's Player because the cards keep only a raw pointer to it.
        _ghost = std::make_unique<Player>(RaceSession::GHOST_INDEX);
        _ghost->SetPseudo(RaceSession::GhostName());
        _ghost->SetFlagType(RaceSession::GhostFlag());
        if (raceBoardController && raceBoardController->ghostContainer)
            raceBoardController->ghostContainer->CreateGhost(*_ghost);
    }
    // Called with false too, so the layout is told about races without a sender.
    if (layOutForGhost) layOutForGhost(withGhost);
}

void ResultRoundController::Setup() {
    _roundText = roundTitle ? roundTitle->GetComponentInChildren<engine::Label>(true) : nullptr;
    if (_roundText) _roundText->text = RoundText(_currentRound);
}

std::vector<Player*> ResultRoundController::Rank(const DataLevel& dataLevel) {
    std::vector<Player*> sorted;
    for (auto& p : dataLevel.players)
        if (p) sorted.push_back(p.get());
    // A stable sort keeps the level's order on ties: points 3, 4, 3 for racers 0, 1, 2 rank them
    // 1, 0, 2. The rank also becomes the order of the board moves.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Player* a, const Player* b) { return a->points > b->points; });
    return sorted;
}

std::vector<PlayerContainer*> ResultRoundController::Rows() const {
    std::vector<PlayerContainer*> rows;
    if (!playersParent) return rows;
    // A child without a card still adds a null entry, so that row numbers keep matching the
    // children's positions.
    for (auto& child : playersParent->Children()) rows.push_back(child->GetComponent<PlayerContainer>());
    return rows;
}

void ResultRoundController::SetPlayersContainer(const std::vector<Player*>& players) {
    auto rows = Rows();
    for (size_t i = 0; i < players.size() && i < rows.size(); ++i) {
        if (!rows[i]) continue;
        // Without a sender _ghost.get() is null, which matches no entry, since Rank leaves null
        // players out.
        if (players[i] == _ghost.get())
            rows[i]->CreateGhost(*players[i]);
        else
            rows[i]->CreatePlayer(*players[i]);
    }
}

void ResultRoundController::Show(DataLevel& dataLevel, std::function<void()> onReset) {
    auto sorted = Rank(dataLevel);
    // The sender's row goes below every racer with as many points or more.
    std::vector<Player*> shown = sorted;
    size_t ghostRow = shown.size();
    if (_ghost) {
        _ghost->points = RaceSession::GhostRoundPoints(_currentRound);
        // With racers at 4, 3 and 0 and a sender at 3, the loop passes the first two and stops at
        // row 2, so the rows read 4, 3, sender, 0.
        ghostRow = 0;
        while (ghostRow < shown.size() && shown[ghostRow]->points >= _ghost->points) ++ghostRow;
        shown.insert(shown.begin() + std::ptrdiff_t(ghostRow), _ghost.get());
    }
    SetPlayersContainer(shown);

    engine::Element* title = roundTitle;
    Alpha(background ? background->GetElement() : nullptr, BACKGROUND_SHOWN_ALPHA, 0.25f).OnComplete([title] {
        Alpha(title, TITLE_SHOWN_ALPHA, 0.5f);
        AnchorMin(title, {0.2f, 0.8f}, 0.5f);
        AnchorMax(title, {0.8f, 0.87f}, 0.5f);
    });
    AnchorMin(recapPanel, {0.f, 0.45f}, 0.5f).SetDelay(0.5f);
    AnchorMax(recapPanel, {1.f, 0.75f}, 0.5f).SetDelay(0.5f);
    AnchorMin(raceBoard, {0.1f, 0.2f}, 0.5f).SetDelay(1.5f);
    // The board is the last panel to arrive, 2 s after Show, so counting starts from its
    // completion. The ranking and the sender's row are captured by value because Show has returned
    // by then.
    AnchorMax(raceBoard, {0.9f, 0.45f}, 0.5f)
        .SetDelay(1.5f)
        .OnComplete([this, sorted, ghostRow, onReset = std::move(onReset)] {
            // The three callbacks of this showing, shared by the three moves.
            auto onWin = [this] { OnWin(); };
            auto onLose = [this] { OnLose(); };
            auto onNext = [this, onReset] { OnNextRound(onReset); };
            auto rows = Rows();
            auto rowLabel = [&rows](size_t row) -> engine::Label* {
                return row < rows.size() && rows[row] ? rows[row]->points : nullptr;
            };
            for (size_t i = 0; i < sorted.size(); ++i) {
                Player* racer = sorted[i];
                // The racers keep their order among themselves; the sender's row only shifts theirs.
                engine::Label* label = rowLabel(_ghost && i >= ghostRow ? i + 1 : i);
                // The order is the rank among the racers, not the row shown. In the 4, 3, sender,
                // 0 case the last racer writes to row 3 but keeps order 2, the one the board waits
                // for before going on to the next round.
                int order = int(i);
                DisplayPoints(label, racer->points, [this, racer, onWin, onLose, onNext, order] {
                    if (raceBoardController)
                        raceBoardController->Forward(*racer, onWin, onLose, onNext, order);
                });
            }
            if (_ghost) {
                // The board gets the sender's total after this round, while the row counts up only
                // the round's points; MoveGhost computes a position, not a step.
                const int total = RaceSession::GhostPointsAfter(_currentRound);
                const int order = int(ghostRow);
                DisplayPoints(rowLabel(ghostRow), _ghost->points, [this, total, order] {
                    if (raceBoardController) raceBoardController->MoveGhost(total, order);
                });
            }
        });
}

void ResultRoundController::DisplayPoints(engine::Label* pointsText, int points,
                                          std::function<void()> action) {
    CountUp(pointsText, 0, points, std::move(action));
}

// Each step schedules the next, so 4 points show +1 to +4 over about 0.4 s and then run the
// action. With 0 points the action runs at once and the text stays as it was. A null label still
// counts, so the board move is never lost.
void ResultRoundController::CountUp(engine::Label* pointsText, int counter, int points,
                                    std::function<void()> action) {
    if (counter >= points) {
        if (action) action();
        return;
    }
    Invoke(COUNT_STEP_SECONDS, [this, pointsText, counter, points, action = std::move(action)]() mutable {
        int next = counter + 1;
        if (pointsText) pointsText->text = "+" + std::to_string(next);
        CountUp(pointsText, next, points, std::move(action));
    });
}

void ResultRoundController::OnWin() {
    // Set before anything else, so that an OnNextRound from a later move of the same round can't
    // arm the tap for another round.
    _outcomeReported = true;
    ReportFinished(true, 1);
    DisplayEndLabel(true);
}

void ResultRoundController::OnLose() {
    _outcomeReported = true;
    ReportFinished(false, 0);
    DisplayEndLabel(false);
}

void ResultRoundController::OnNextRound(const std::function<void()>& onReset) {
    // Once the race is decided, the tap only ever leaves the race.
    if (_outcomeReported) return;
    // A second call before the tap would advance _currentRound twice.
    if (_canTapNext) return;
    _onNextRound = onReset;
    if (tapToNext) tapToNext->enabled = true;
    _canTapNext = true;
    // Advanced only after Show has used the old number for the sender's points, and before the
    // tap, when Tick writes the new one into the title.
    ++_currentRound;
}

// The recap leaves to the right, then the end label slides in. The tap is armed only when the
// label has landed, about 0.9 s after the call, so an early press can't skip the result or the
// storing of a win.
void ResultRoundController::DisplayEndLabel(bool isWin) {
    std::string endText = isWin ? "YOU WIN !" : "YOU LOSE !";
    if (tapToNext) tapToNext->text = isWin ? "TAP TO NEXT" : "TAP TO RETRY";
    if (endLabel)
        if (auto* label = endLabel->GetComponentInChildren<engine::Label>(true)) label->text = endText;

    engine::Element* end = endLabel;
    AnchorMin(recapPanel, {1.f, 0.45f}, 0.2f).SetDelay(0.5f);
    AnchorMax(recapPanel, {2.f, 0.75f}, 0.2f).SetDelay(0.5f).OnComplete([this, end, isWin] {
        AnchorMin(end, {0.f, 0.45f}, 0.2f);
        AnchorMax(end, {1.f, 0.75f}, 0.2f).OnComplete([this, end, isWin] {
            if (tapToNext) tapToNext->enabled = true;
            if (isWin) {
                if (auto* burst = end ? end->GetComponentInChildren<engine::ParticleEffect>(true) : nullptr)
                    burst->Play();
                // A code or daily race is over here: its drawing order has nowhere further to go.
                if (!RaceSession::IsSpecial()) DataState::IncreaseIndexQuestion();
                DataState::StoreWin();
            }
            // Win or lose, the tap now goes to the loading menu instead of the round reset.
            _onNextRound = [] { LoadingManager::GoToLoadingMenu(); };
            _canTapNext = true;
        });
    });
}

// Sends both panels off the left edge and returns the title to its small, faint place once the
// background has faded, 0.5 s after the call. These tweens run on while Tick already calls the
// next action.
void ResultRoundController::Hide() {
    AnchorMin(recapPanel, {-1.f, 0.45f}, 0.5f);
    AnchorMax(recapPanel, {0.f, 0.75f}, 0.5f);
    AnchorMin(raceBoard, {-1.f, 0.2f}, 0.5f);
    AnchorMax(raceBoard, {-0.1f, 0.5f}, 0.5f);
    engine::Element* title = roundTitle;
    Alpha(background ? background->GetElement() : nullptr, 0.f, 0.25f).SetDelay(0.25f).OnComplete([title] {
        Alpha(title, TITLE_HIDDEN_ALPHA, 0.5f);
        AnchorMin(title, {0.3f, 0.88f}, 0.5f);
        AnchorMax(title, {0.7f, 0.95f}, 0.5f);
    });
    if (tapToNext) tapToNext->enabled = false;
}

// Points are zeroed through the rows' currentPlayer, so only racers put on a row by Show are
// reached. The tap is disarmed first, even when there are no rows.
void ResultRoundController::ResetResultRound() {
    _canTapNext = false;
    if (tapToNext) tapToNext->enabled = false;
    if (!playersParent) return;
    for (auto* card : playersParent->GetComponentsInChildren<PlayerContainer>(false)) {
        if (card->points) card->points->text = "+0";
        if (card->currentPlayer) card->currentPlayer->points = 0;
    }
}

void ResultRoundController::Tick() {
    if (!_canTapNext || !_onNextRound) return;
    if (!engine::Engine::Get().Input().primaryPressed) return;
    // Cleared before the action runs, so one press triggers it once.
    _canTapNext = false;
    Hide();
    if (_roundText) _roundText->text = RoundText(_currentRound);
    // The copy keeps the callable alive if the action leads to _onNextRound being assigned again.
    auto next = _onNextRound;
    next();
}

}  // namespace game
