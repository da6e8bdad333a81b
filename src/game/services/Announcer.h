// What the game says to a screen reader as the race goes: the lines are made here, from the race's own
// records, and handed to the engine, which paces them (engine::Engine::Announce).
#pragma once

#include <string>
#include <vector>

namespace game {

class Player;
class DataLevel;

namespace Announcer {

// "You" for the player, else the racer's name.
std::string RacerName(const Player& racer);
// A new question: "New drawing: Dog, Car, Bear or House?"
void Question(const std::vector<std::string>& answers);
// A racer's pick as it lands: "SunShoot picked Dog".
void Pick(const Player& racer, const std::string& word);
// The reveal and the standings: "It was Dog. SunShoot +3, you +0, Zed +0. Race: SunShoot 7, you 4, Zed 2."
void Reveal(const std::string& right, const DataLevel& level);
// The end of the race: "You win the race!" or "SunShoot wins the race."
// `winner` is RacerName of the racer that reached the finish first.
void Outcome(const std::string& winner);

}  // namespace Announcer
}  // namespace game
