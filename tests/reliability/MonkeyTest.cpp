// The monkey test: random taps, keys and typing, about 30 a second of game time, over hundreds of seeded
// races of the whole game headless, checking after each race that it had exactly one outcome, that the
// stored level rose by one on a win and stayed on a loss, that the question index moved as the rules
// say, that no racer ever had negative points and that the stored name stayed clean.
// DD_MONKEY_SEEDS sets how many seeded runs of three races each (default 100, 12 in sanitizer builds).
// A second case plays a few seeds drawn every frame as a window would and compares the kept picture with a
// full repaint every few frames (DD_MONKEY_DRAWN_SEEDS, default 2, 1 in sanitizer builds).
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>

#include "../app/KeptFrameCheck.h"
#include "GameRun.h"
#include "engine/Utf8.h"
#include "game/core/Constants.h"
#include "game/core/DataLevel.h"
#include "game/core/DataState.h"
#include "game/core/Player.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"
#include "platform/PreferenceStore.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;
using reliability::GameRun;

#if defined(__SANITIZE_ADDRESS__)
constexpr int DEFAULT_SEEDS = 12;
constexpr int DEFAULT_DRAWN_SEEDS = 1;
constexpr int CHECK_STRIDE = 16;
#else
constexpr int DEFAULT_SEEDS = 100;
constexpr int DEFAULT_DRAWN_SEEDS = 2;
constexpr int CHECK_STRIDE = 4;
#endif
constexpr int RACES_PER_SEED = 3;
constexpr double MAX_RACE_SECONDS = 900;  // of game time; far beyond any race

// Text a monkey types: letters, accents, emoji, right-to-left, control characters, broken UTF-8.
const char* const TYPED[] = {"a",
                             "Z",
                             " ",
                             "\u00e9",
                             "\U0001F680",
                             "\u05e9",
                             "\n",
                             "\t",
                             "\x7f",
                             "\x01",
                             "\xff",
                             "\xc3",
                             "\xe2\x82",
                             "\u202E",
                             "\U0001F468\u200D\U0001F469",
                             "0123456789abcdefghij"};
const char* const KEYS[] = {"1", "2", "3", "4", "F", "Space", "Enter", "Escape", "Backspace", "F11"};
const char* const ELEMENTS[] = {"answer1",     "answer2",        "answer3",       "answer4",   "fastButton",
                                "pseudoField", "SettingsButton", "VibrateButton", "tapToStart"};

class Monkey {
  public:
    // A clever monkey never touches a wrong answer: it picks only the right one, so that it wins races.
    Monkey(GameRun& run, uint32_t seed, bool clever) : _run(run), _rng(seed), _clever(clever) {}

    // One random action; each takes one or two frames, about 30 actions per second at 60 frames.
    void Act() {
        auto& r = *_run.runner;
        int roll = int(_rng() % 100);
        if (roll < 40) {
            r.Tap({Unit(), _clever ? 0.34f + 0.66f * Unit() : Unit()});
        } else if (roll < 50) {
            r.Tap({Unit(), _clever ? 0.34f : Unit() / 3.f});  // the start band and the lower answers
        } else if (roll < 62) {
            const char* key = KEYS[_rng() % std::size(KEYS)];
            if (_clever && key[1] == '\0' && key[0] >= '1' && key[0] <= '4') key = "F";
            r.Key(key);
        } else if (roll < 72) {
            std::string text;
            for (int n = 1 + int(_rng() % 3); n > 0; --n) text += TYPED[_rng() % std::size(TYPED)];
            r.Type(text);
        } else if (roll < 84) {
            const std::string name = ELEMENTS[_rng() % std::size(ELEMENTS)];
            if ((_clever && name.rfind("answer", 0) == 0) || !r.TapElement(name)) r.Step(2);
        } else if (roll < 90) {
            // The right answer now and then, so that races are won too.
            if (!_rightButton || !r.TapElement("answer" + std::to_string(_rightButton))) r.Step(2);
        } else if (roll < 95) {
            // A press held for a while and released elsewhere.
            r.Press({Unit(), Unit()});
            r.Step(int(_rng() % 20));
            r.Release({Unit(), Unit()});
        } else {
            r.Step();
        }
    }

    void SetRightButton(int button) { _rightButton = button; }

  private:
    float Unit() { return std::uniform_real_distribution<float>(0.f, 1.f)(_rng); }

    GameRun& _run;
    std::mt19937 _rng;
    bool _clever;
    int _rightButton = 0;
};

// What one race did, gathered from the traced events.
struct Race {
    int32_t levelBefore = 0, indexBefore = 0;
    int questions = 0, outcomes = 0, starts = 0;
    bool win = false;
    bool special = false;
    double startTime = 0;
};

bool CleanName(const std::string& s) {
    if (!engine::utf8::IsValid(s) || engine::utf8::Length(s) > 16) return false;
    return engine::utf8::Clean(s) == s;
}

struct Totals {
    int races = 0, wins = 0, rounds = 0;
    long long actions = 0;
    double gameSeconds = 0;
};

// Plays RACES_PER_SEED races with monkey input from a seeded start; returns the first broken invariant.
// With `drawn`, every frame is drawn at 540 x 960 and the kept picture is checked against a full repaint.
std::string PlaySeed(uint32_t seed, Totals& totals, bool drawn = false) {
    GameRun run({}, seed, false, drawn ? 540 : GameRun::WIDTH, drawn ? 960 : GameRun::HEIGHT);
    std::optional<keptframe::Checker> check;
    if (drawn) check.emplace(*run.runner, CHECK_STRIDE);
    const int32_t sequence = int32_t(game::DataState::GetSequence().size());
    // Seeds start from different levels and places in the question sequence.
    run.runner->Prefs().SetInt(Constants::CURRENT_LEVEL_KEY, 1 + int32_t(seed % 12));
    run.runner->Prefs().SetInt(Constants::QUESTION_INDEX_KEY, int32_t(seed % uint32_t(sequence)));
    std::deque<nlohmann::json> events;
    run.runner->AddTraceSink([&](const std::string& line) {
        static const char* const wanted[] = {"\"scene\"", "\"state\"", "\"question\"", "\"reveal\"",
                                             "\"outcome\""};
        for (const char* w : wanted)
            if (line.compare(6, std::strlen(w), w) == 0) {
                events.push_back(nlohmann::json::parse(line));
                return;
            }
    });
    Monkey monkey(run, seed * 7919u + 1, seed % 3 == 0);
    Race race;
    bool inRace = false;
    int done = 0;
    std::ostringstream why;
    auto& eng = engine::Engine::Get();
    run.runner->Start();
    auto stored = [](const std::string& key, int32_t fallback) {
        return PreferenceService::Get<int32_t>(key, fallback);
    };
    while (done < RACES_PER_SEED) {
        monkey.Act();
        ++totals.actions;
        if (check && check->First().frame >= 0)
            return "seed " + std::to_string(seed) + ", race " + std::to_string(done + 1) +
                   ": the kept picture differs from a full repaint at " + check->First().Describe();
        for (; !events.empty(); events.pop_front()) {
            const auto& e = events.front();
            const std::string ev = e["ev"];
            if (ev == "state" && e["value"] == "IN_GAME") {
                if (!inRace) {
                    inRace = true;
                    race = Race{};
                    race.levelBefore = stored(Constants::CURRENT_LEVEL_KEY, 1);
                    race.indexBefore = stored(Constants::QUESTION_INDEX_KEY, 0);
                    // The daily race (its button is on the menu too) leaves the progression alone.
                    race.special = game::RaceSession::IsSpecial();
                    race.startTime = eng.GameTime();
                }
                ++race.starts;
            } else if (ev == "question" && inRace) {
                ++race.questions;
                for (int i = 0; i < 4; ++i)
                    if (e["answers"][i] == e["draw"]) monkey.SetRightButton(i + 1);
            } else if (ev == "reveal") {
                for (const auto& s : e["scores"])
                    if (s.get<int>() < 0) why << "a negative round score in " << e.dump();
                if (auto* level = GameRun::Manager().GetDataLevel())
                    for (const auto& p : level->players)
                        if (p->points < 0 || p->pointsTmp < 0 || p->totalPoints < 0)
                            why << "racer " << p->index << " has negative points";
            } else if (ev == "outcome" && inRace) {
                ++race.outcomes;
                race.win = e["win"] == true;
            } else if (ev == "scene" && e["name"] == "Loading" && inRace) {
                const int32_t level = stored(Constants::CURRENT_LEVEL_KEY, 1);
                const int32_t index = stored(Constants::QUESTION_INDEX_KEY, 0);
                const bool advances = !race.special;
                const int32_t expectedIndex =
                    advances ? (race.indexBefore + race.questions - 1 + (race.win ? 1 : 0)) % sequence
                             : race.indexBefore;
                if (race.outcomes != 1) why << race.outcomes << " outcomes; ";
                if (race.starts != 1) why << race.starts << " starts; ";
                if (level != race.levelBefore + (race.win && advances ? 1 : 0))
                    why << (race.win ? "won" : "lost") << " from level " << race.levelBefore << " to "
                        << level << "; ";
                if (index != expectedIndex)
                    why << race.questions << " questions from index " << race.indexBefore << " left index "
                        << index << ", not " << expectedIndex << "; ";
                const std::string name =
                    PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "");
                if (!CleanName(name))
                    why << "stored name is not clean: "
                        << nlohmann::json(name).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)
                        << "; ";
                ++totals.races;
                totals.wins += race.win;
                totals.rounds += race.questions;
                totals.gameSeconds += eng.GameTime() - race.startTime;
                inRace = false;
                ++done;
            }
            if (!why.str().empty()) {
                return "seed " + std::to_string(seed) + ", race " + std::to_string(done + 1) + ": " +
                       why.str();
            }
        }
        if (inRace && eng.GameTime() - race.startTime > MAX_RACE_SECONDS)
            return "seed " + std::to_string(seed) + ", race " + std::to_string(done + 1) + ": no end after " +
                   std::to_string(int(MAX_RACE_SECONDS)) + " s";
        if (!inRace && eng.GameTime() > MAX_RACE_SECONDS * (done + 1))
            return "seed " + std::to_string(seed) + ": race " + std::to_string(done + 1) + " never started";
    }
    return "";
}

TEST(Monkey, RandomInputOverHundredsOfRacesKeepsEveryRaceRule) {
    const char* env = std::getenv("DD_MONKEY_SEEDS");
    const int seeds = env ? std::max(1, std::atoi(env)) : DEFAULT_SEEDS;
    Totals totals;
    const auto began = std::chrono::steady_clock::now();
    for (int s = 1; s <= seeds; ++s) {
        std::string broken = PlaySeed(uint32_t(s), totals);
        ASSERT_EQ(broken, "");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GT(totals.wins, 0);
    EXPECT_GT(totals.races - totals.wins, 0);
    std::cout << "[ NOTE     ] " << totals.races << " races (" << totals.wins << " won), " << totals.rounds
              << " rounds, " << totals.actions << " monkey actions in " << int(totals.gameSeconds)
              << " s of game time (" << (totals.gameSeconds > 0 ? totals.actions / totals.gameSeconds : 0)
              << " a second), " << wall << " s\n";
}

TEST(Monkey, RandomInputKeepsTheKeptPictureEqualToAFullRepaint) {
    const char* env = std::getenv("DD_MONKEY_DRAWN_SEEDS");
    const int seeds = env ? std::max(1, std::atoi(env)) : DEFAULT_DRAWN_SEEDS;
    Totals totals;
    for (int s = 1; s <= seeds; ++s) ASSERT_EQ(PlaySeed(uint32_t(1000 + s), totals, true), "");
    EXPECT_EQ(totals.races, seeds * RACES_PER_SEED);
}

}  // namespace
