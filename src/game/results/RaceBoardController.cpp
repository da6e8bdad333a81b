// Race board moves and the race's outcome.
#include "game/results/RaceBoardController.h"

#include "engine/Components.h"
#include "engine/Tween.h"
#include "game/core/DataLevel.h"
#include "game/core/Player.h"
#include "game/draw/DoodleRace.h"
#include "game/race/RaceSession.h"
#include "game/results/PlayerContainer.h"
#include "platform/Trace.h"

namespace game {

namespace {
// Slides the cards along the road by tweening their anchors, and settles the race from where they
// land. Forward adds a round's points to the card's present anchor, so the anchors themselves hold
// the racers' standings, while MoveGhost places the sender's card from a running total and reports
// no outcome. When a Forward move completes, it reports a result at the finish unless isEnd is
// already set; short of it, only the move of order 2 goes on to a next round or to the end of a
// doodle race.
constexpr float MOVE_SECONDS = 0.75f;
constexpr float ORDER_DELAY = 0.5f;
// Positions are sums of float ninths and may land a hair under 1, which the x >= 1 test after the
// move would miss. The last stop before the finish, 8/9 or about 0.89, stays well below the snap.
// Overshoot is cut as well: 7/9 plus 4/9 becomes 1.
constexpr float FINISH_SNAP = 0.99f;
constexpr float LANE_Y = 0.5f;
}  // namespace

void RaceBoardController::DisplayPlayers(DataLevel& dataLevel) {
    for (auto& p : dataLevel.players) {
        if (!p) continue;
        PlayerContainer* card = p->index == 0   ? playerContainer1
                                : p->index == 1 ? playerContainer2
                                : p->index == 2 ? playerContainer3
                                                : nullptr;
        if (card) card->CreatePlayer(*p);
    }
}

engine::Element* RaceBoardController::GetRoadPlayer(int index) const {
    PlayerContainer* card = index == 0   ? playerContainer1
                            : index == 1 ? playerContainer2
                            : index == 2 ? playerContainer3
                                         : nullptr;
    return card ? card->GetElement() : nullptr;
}

void RaceBoardController::MoveGhost(int points, int order) {
    engine::Element* road = ghostContainer ? ghostContainer->GetElement() : nullptr;
    if (!road || !road->ActiveSelf()) return;
    float x = float(points) / float(totalPoint);
    if (x >= FINISH_SNAP) x = 1.f;
    if (platform::Trace::Enabled())
        platform::Trace::Emit("move", {{"racer", "ghost"}, {"order", order}, {"x", x}});
    // The sender's card keeps the height of its own lane; the racers' cards are tweened to LANE_Y.
    const float y = road->rect.anchorMin.y;
    const float delay = float(order) * ORDER_DELAY;
    engine::Tweens::AnchorMin(road, {x, y}, MOVE_SECONDS).SetDelay(delay);
    engine::Tweens::AnchorMax(road, {x, y}, MOVE_SECONDS).SetDelay(delay);
}

void RaceBoardController::Forward(Player& player, std::function<void()> onWin, std::function<void()> onLose,
                                  std::function<void()> onNextRound, int order) {
    engine::Element* road = GetRoadPlayer(player.index);
    if (!road) return;
    float step = 1.f / float(totalPoint) * float(player.points);
    // Starts from the anchor as it is now, so the card's previous move must have ended. With
    // totalPoint 9, a card at 2/9 that earned 4 points goes to 6/9.
    float x = road->rect.anchorMin.x + step;
    if (x >= FINISH_SNAP) x = 1.f;
    if (platform::Trace::Enabled())
        platform::Trace::Emit("move", {{"racer", player.index}, {"order", order}, {"x", x}});

    float delay = float(order) * ORDER_DELAY;
    engine::Tweens::AnchorMin(road, {x, LANE_Y}, MOVE_SECONDS).SetDelay(delay);
    int index = player.index;
    // Both anchors share one delay and duration, so a single completion on this tween stands for
    // the whole move.
    engine::Tweens::AnchorMax(road, {x, LANE_Y}, MOVE_SECONDS)
        .SetDelay(delay)
        .OnComplete([this, road, x, index, order, onWin = std::move(onWin), onLose = std::move(onLose),
                     onNextRound = std::move(onNextRound)] {
            if (x >= 1.f) {
                if (isEnd) return;
                if (platform::Trace::Enabled())
                    platform::Trace::Emit("outcome", {{"win", index == 0}, {"racer", index}});
                if (index == 0) {
                    if (onWin) onWin();
                } else if (onLose) {
                    onLose();
                }
                isEnd = true;
                if (auto* burst = road->GetComponentInChildren<engine::ParticleEffect>(true)) burst->Play();
            } else if (order == 2) {
                // A doodle race ends with its last doodle: the card furthest along wins (the player on a
                // tie).
                if (DoodleRace::IsLastRound(RaceSession::CurrentRound()) && !isEnd) {
                    int leader = 0;
                    for (int i = 1; i < 3; ++i) {
                        engine::Element* a = GetRoadPlayer(i);
                        engine::Element* b = GetRoadPlayer(leader);
                        // The strict comparison keeps the lower index on a tie: cards at 5/9, 5/9
                        // and 3/9 leave the player as leader.
                        if (a && b && a->rect.anchorMin.x > b->rect.anchorMin.x) leader = i;
                    }
                    if (platform::Trace::Enabled())
                        platform::Trace::Emit("outcome", {{"win", leader == 0}, {"racer", leader}});
                    isEnd = true;
                    if (leader == 0) {
                        if (onWin) onWin();
                    } else if (onLose) {
                        onLose();
                    }
                } else if (onNextRound) {
                    onNextRound();
                }
            }
        });
}

}  // namespace game
