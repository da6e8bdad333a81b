// The race's announcements for a screen reader.
#include "game/services/Announcer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/core/DataLevel.h"
#include "game/core/Player.h"

namespace game::Announcer {

// Builds each spoken line from the race's records and hands it to the engine as one finished
// string, returning early when the engine isn't announcing. Names come from RacerName: index 0 is
// "You", and a racer with a null or empty pseudo is numbered from one, so index 2 becomes "Racer
// 3". Inner lowers "You" for use inside a sentence.
std::string RacerName(const Player& racer) {
    if (racer.index == 0) return "You";
    return racer.pseudo && !racer.pseudo->empty() ? *racer.pseudo
                                                  : "Racer " + std::to_string(racer.index + 1);
}

namespace {

// The name inside a sentence: "you" after its start.
std::string Inner(const Player& racer) {
    return racer.index == 0 ? "you" : RacerName(racer);
}

}  // namespace

void Question(const std::vector<std::string>& answers) {
    if (answers.empty()) return;
    if (!engine::Engine::Get().Announcing()) return;

    std::string line = "New drawing: ";
    for (size_t i = 0; i < answers.size(); ++i) {
        // Four answers get ", " before the second and third and " or " before the last; two get
        // only " or ".
        if (i > 0) line += i + 1 == answers.size() ? " or " : ", ";
        line += answers[i];
    }
    engine::Engine::Get().Announce(line + "?");
}

void Pick(const Player& racer, const std::string& word) {
    if (word.empty()) return;
    if (!engine::Engine::Get().Announcing()) return;

    engine::Engine::Get().Announce(RacerName(racer) + " picked " + word + ".");
}

void Reveal(const std::string& right, const DataLevel& level) {
    if (!engine::Engine::Get().Announcing()) return;
    std::string line = "It was " + right + ".";
    std::vector<const Player*> racers;
    for (const auto& racer : level.players)
        if (racer) racers.push_back(racer.get());
    for (size_t i = 0; i < racers.size(); ++i)
        line += std::string(i == 0 ? " " : ", ") + (i == 0 ? RacerName(*racers[i]) : Inner(*racers[i])) +
                " +" + std::to_string(racers[i]->points);
    if (!racers.empty()) line += ".";
    // Sorting waits until the gains are written, so those keep the level's order; ties keep it
    // too. Only the local pointers move, not level.players.
    std::stable_sort(racers.begin(), racers.end(),
                     [](const Player* a, const Player* b) { return a->totalPoints > b->totalPoints; });
    for (size_t i = 0; i < racers.size(); ++i)
        line += std::string(i == 0 ? " Race: " : ", ") + Inner(*racers[i]) + " " +
                std::to_string(racers[i]->totalPoints);
    if (!racers.empty()) line += ".";
    engine::Engine::Get().Announce(line);
}

void Outcome(const std::string& winner) {
    if (!engine::Engine::Get().Announcing()) return;
    // Relies on RacerName's exact "You"; changing it there alone would give "You wins the race."
    engine::Engine::Get().Announce(winner == "You" ? "You win the race!" : winner + " wins the race.");
}

}  // namespace game::Announcer
