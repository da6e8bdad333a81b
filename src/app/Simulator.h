// The balance simulator: whole races of the real game played headless (the same scenes and code) at a
// fixed 60 Hz step, by a simulated player that taps the answer buttons through the engine's input, with
// per-level figures gathered from the traced events. doodle-derby-sim, its tests and the benchmarks
// drive it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SimPolicy.h"

namespace app {

class HeadlessRunner;

struct SimOptions {
    int races = 100;  // per level
    int firstLevel = 1, lastLevel = 10;
    uint64_t seed = 1;
    PolicyKind policy = PolicyKind::Human;
    bool json = false;
    bool help = false;
};

// Parses doodle-derby-sim's command line; on a bad option returns nullopt with the reason in `error`.
std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error);
std::string SimUsageText();

// One bot's answers over a number of questions: exactly one of the first four per question.
struct BotTally {
    long long pickedAt3 = 0, pickedAt2 = 0, pickedAt1 = 0, notPicked = 0;
    long long right = 0;  // questions in which its pick scored
    BotTally& operator+=(const BotTally& o);
};

struct RaceRecord {
    bool win = false;
    int rounds = 0;
    double gameSeconds = 0;  // from the tap that starts the race to the moment it is decided
    std::array<BotTally, 2> bots;
};

struct LevelReport {
    int level = 0;
    int races = 0;
    int wins = 0;
    long long rounds = 0;
    double gameSeconds = 0;
    std::array<BotTally, 2> bots;

    void Add(const RaceRecord& race);
    double WinRate() const { return races ? double(wins) / races : 0.0; }
    double MeanRounds() const { return races ? double(rounds) / races : 0.0; }
    double MeanGameSeconds() const { return races ? gameSeconds / races : 0.0; }
};

struct SimReport {
    std::vector<LevelReport> levels;
    double racesPerSecond = 0;
};

// Plays races one after the other in one headless game: each race starts from the main menu of a freshly
// loaded game scene and ends when the outcome is shown and the result screen takes the tap that leaves.
class Simulator {
  public:
    // `fileStores`: the preferences, notifications and analytics are files in a temporary folder, as a
    // window keeps them (off: in memory, for speed).
    Simulator(uint64_t seed, PolicyKind policy, bool fileStores = false);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Plays one whole race at saved level `level` (or, after PlayUntil stopped inside a race, the rest of
    // that race; the level then applies to the next one). Throws std::runtime_error when the game stops
    // making progress (no menu, a start tap not taken, no outcome within an hour of game time).
    RaceRecord PlayRace(int level);
    // Plays on as the player would (starting the next race, at the level last given, whenever one is
    // decided) until `done` holds after a frame; false when `maxSeconds` of game time pass first. For
    // benchmarks and tests that need the game at a given moment.
    bool PlayUntil(const std::function<bool()>& done, double maxSeconds);
    HeadlessRunner& Runner();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Plays `races` races per level of the options' range and measures the speed.
SimReport RunSimulation(const SimOptions& options);

// One JSON object; apart from races_per_second a function of the options alone.
std::string ReportJson(const SimReport& report);
// A table for people.
std::string ReportText(const SimReport& report, const SimOptions& options);

}  // namespace app
