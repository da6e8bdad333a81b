// The balance simulator: the race loop, the player's taps, the tallies from traced events and the reports.
#include "app/Simulator.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "game/content/Content.h"
#include "engine/Animator.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatics.h"
#include "game/core/LevelHandlers.h"
#include "game/menus/MainMenuManager.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AnswersController.h"
#include "game/round/DrawingController.h"
#include "game/round/TimerController.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

namespace app {
namespace {

// Where the player taps: the tap-to-start band in the lower third, and the middle of the drawing card
// to continue after the round results (a tap anywhere does).
constexpr engine::Vec2 START_POINT{0.5f, 0.15f};
constexpr engine::Vec2 CONTINUE_POINT{0.5f, 0.6f};
constexpr double MENU_LIMIT_SECONDS = 10.0;
constexpr double START_LIMIT_SECONDS = 5.0;
constexpr double RACE_LIMIT_SECONDS = 3600.0;
// Mixed into the seed for the player's own generator, so that its stream differs from the game's.
constexpr uint64_t POLICY_SEED_MIX = 0x9E3779B97F4A7C15ULL;

template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

double Rounded(double v, double scale) {
    return std::round(v * scale) / scale;
}

// Parses "A-B" or "A" into a level range.
bool ParseLevels(const std::string& v, int& first, int& last) {
    auto dash = v.find('-', 1);
    if (dash == std::string::npos) {
        if (!ParseNumber(std::string_view(v), first)) return false;
        last = first;
        return true;
    }
    return ParseNumber(std::string_view(v).substr(0, dash), first) &&
           ParseNumber(std::string_view(v).substr(dash + 1), last);
}

}  // namespace

BotTally& BotTally::operator+=(const BotTally& o) {
    pickedAt3 += o.pickedAt3;
    pickedAt2 += o.pickedAt2;
    pickedAt1 += o.pickedAt1;
    notPicked += o.notPicked;
    right += o.right;
    return *this;
}

void LevelReport::Add(const RaceRecord& race) {
    ++races;
    if (race.win) ++wins;
    rounds += race.rounds;
    gameSeconds += race.gameSeconds;
    for (size_t i = 0; i < bots.size(); ++i) bots[i] += race.bots[i];
}

std::string SimUsageText() {
    return "usage: doodle-derby-sim [options]\n"
           "  --races N        races per level (default 100)\n"
           "  --levels A-B     saved levels to play, A to B (default 1-10)\n"
           "  --seed S         seed of the game's generator and of the player's (default 1)\n"
           "  --policy NAME    perfect, human (default), random or idle\n"
           "  --json           print the report as one JSON object\n"
           "  --help\n";
}

std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error) {
    SimOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        auto value = [&] {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        if (a == "--races") {
            if (!value()) return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.races) || o.races < 1 || o.races > 1000000)
                return error = "--races needs a number from 1 to 1000000, got '" + v + "'", std::nullopt;
        } else if (a == "--levels") {
            if (!value()) return std::nullopt;
            if (!ParseLevels(v, o.firstLevel, o.lastLevel) || o.firstLevel < 0 || o.lastLevel > 1000000 ||
                o.firstLevel > o.lastLevel)
                return error = "--levels needs A-B with 0 <= A <= B (or one level), got '" + v + "'",
                       std::nullopt;
        } else if (a == "--seed") {
            if (!value()) return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.seed))
                return error = "--seed needs a whole number, got '" + v + "'", std::nullopt;
        } else if (a == "--policy") {
            if (!value()) return std::nullopt;
            auto kind = PolicyByName(v);
            if (!kind)
                return error = "--policy needs perfect, human, random or idle, got '" + v + "'", std::nullopt;
            o.policy = *kind;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

// What the traced events of the race in play have told so far.
struct RaceState {
    int question = 0;                    // questions opened in this race
    int right = 0;                       // button carrying the drawn word in the current question
    int playerPick = 0;                  // button of the player's marker in the current question
    std::array<int, 2> botPoints{0, 0};  // points of each bot's pick in the current question, 0 for none
    bool decided = false;
    bool win = false;
    double decidedAt = 0;
    RaceRecord record;
};

struct Simulator::Impl {
    Impl(uint64_t seed, PolicyKind kind) {
        game::GameStatics::Reset();
        RunnerConfig config;
        config.width = 1080;
        config.height = 1920;
        config.seed = seed;
        config.memoryStores = true;
        config.keepEvents = false;
        runner = std::make_unique<HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        runner->AddTraceSink([this](const std::string& line) { OnTrace(line); });
        game::RegisterContent();
        policy = MakePolicy(kind, seed ^ POLICY_SEED_MIX);
    }
    ~Impl() {
        runner.reset();
        game::GameStatics::Reset();
    }

    void OnTrace(const std::string& line);
    void PressAndRelease(engine::Vec2 px);
    void StepFor(double seconds);
    float InkShown(const game::DrawingController& drawing);
    RaceRecord PlayRace(int level);
    void Fail(const std::string& why) const {
        throw std::runtime_error("race " + std::to_string(racesPlayed + 1) + ": " + why);
    }

    platform::FixedClock clock{platform::LocalDateTime{2026, 1, 5, 10, 0, 0}};
    std::unique_ptr<HeadlessRunner> runner;
    std::unique_ptr<Policy> policy;
    RaceState race;
    bool started = false;
    long long racesPlayed = 0;
    // The drawing on screen and its animator, looked up once per drawing.
    engine::ElementId inkElement;
    engine::Animator* inkAnimator = nullptr;
};

// Only the events the tallies need are parsed; the name sits at the start of every line.
void Simulator::Impl::OnTrace(const std::string& line) {
    auto is = [&line](std::string_view ev) {
        return line.size() > ev.size() + 8 && line.compare(7, ev.size(), ev) == 0 &&
               line[7 + ev.size()] == '"';
    };
    if (is("question")) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        ++race.question;
        race.right = 0;
        for (int i = 0; i < 4; ++i)
            if (e["answers"][size_t(i)] == e["draw"]) race.right = i + 1;
        race.playerPick = 0;
        race.botPoints = {0, 0};
    } else if (is("pick")) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        int racer = e.value("racer", -1);
        if (racer == 0) race.playerPick = e.value("button", 0);
        if (racer == 1 || racer == 2) race.botPoints[size_t(racer - 1)] = e.value("points", 0);
    } else if (is("reveal")) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        ++race.record.rounds;
        for (size_t b = 0; b < 2; ++b) {
            BotTally& t = race.record.bots[b];
            // A bot answers after the drop to 3 at the earliest, so its picks are worth 3, 2 or 1.
            switch (race.botPoints[b]) {
                case 0:
                    ++t.notPicked;
                    break;
                case 1:
                    ++t.pickedAt1;
                    break;
                case 2:
                    ++t.pickedAt2;
                    break;
                default:
                    ++t.pickedAt3;
                    break;
            }
            if (e["scores"][b + 1].get<int>() > 0) ++t.right;
        }
    } else if (is("outcome")) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!race.decided) {
            race.decided = true;
            race.win = e.value("win", false);
            race.decidedAt = engine::Engine::Get().GameTime();
        }
    }
}

// A tap lasting one frame: pressed on this frame, released on the next.
void Simulator::Impl::PressAndRelease(engine::Vec2 px) {
    auto& eng = engine::Engine::Get();
    eng.PointerDown(px);
    runner->Step();
    eng.PointerUp(px);
    runner->Step();
}

void Simulator::Impl::StepFor(double seconds) {
    const double end = engine::Engine::Get().GameTime() + seconds - 1e-9;
    while (engine::Engine::Get().GameTime() < end) runner->Step();
}

// The share of the drawing's ink on screen: its animator's progress through the clip.
float Simulator::Impl::InkShown(const game::DrawingController& drawing) {
    engine::Element* e = drawing.CurrentDrawing();
    if (!e || e->IsDestroyed()) return 0.f;
    if (e->Id() != inkElement) {
        inkElement = e->Id();
        inkAnimator = e->GetComponent<engine::Animator>();
    }
    return inkAnimator ? std::clamp(inkAnimator->NormalizedTime(), 0.f, 1.f) : 0.f;
}

RaceRecord Simulator::Impl::PlayRace(int level) {
    auto& eng = engine::Engine::Get();
    const engine::Vec2 screen{float(eng.ScreenWidth()), float(eng.ScreenHeight())};
    runner->Prefs().SetInt(game::Constants::CURRENT_LEVEL_KEY, level);
    if (!started) {
        started = true;
        runner->Start();
    } else {
        // The last race's result screen waits for the tap that leaves for the loading scene.
        StepFor(policy->TapDelay());
        PressAndRelease(CONTINUE_POINT * screen);
    }
    bool menu = runner->RunUntil(
        [] {
            auto* m = game::MainMenuManager::Instance();
            return m && m->IsTotallyShow() && game::GameManager::Instance();
        },
        MENU_LIMIT_SECONDS);
    if (!menu) Fail("the main menu did not show");

    race = RaceState{};
    StepFor(policy->TapDelay());
    PressAndRelease(START_POINT * screen);
    const double raceStart = eng.GameTime();
    if (!runner->RunUntil([this] { return race.question > 0; }, START_LIMIT_SECONDS))
        Fail("the tap to start was not taken");

    game::GameManager* gm = game::GameManager::Instance();
    game::AnswersController* answers = gm->answersController;
    game::TimerController* timer = answers ? answers->timerController : nullptr;
    game::ResultRoundController* results = gm->resultRoundController;
    if (!answers || !timer || !results || !gm->drawingController)
        Fail("the game scene lacks its round parts");
    engine::Button* buttons[4] = {answers->answer1, answers->answer2, answers->answer3, answers->answer4};

    int questionSeen = 0;
    double lastAct = eng.GameTime();
    double continueAt = -1;
    while (true) {
        const double now = eng.GameTime();
        if (now - raceStart > RACE_LIMIT_SECONDS) Fail("no outcome within an hour of game time");
        if (results->CanTapNext()) {
            if (race.decided) break;
            if (continueAt < 0) continueAt = now + policy->TapDelay();
            if (now >= continueAt - 1e-9) {
                continueAt = -1;
                PressAndRelease(CONTINUE_POINT * screen);
                continue;
            }
        }
        if (race.question != questionSeen) {
            questionSeen = race.question;
            policy->OnQuestion(race.right);
        }
        Observation seen;
        seen.dt = float(now - lastAct);
        seen.points = timer->GetCurrentPoints();
        seen.canTap = answers->CanClick() && seen.points > 0;
        seen.pick = race.playerPick;
        seen.ink = InkShown(*gm->drawingController);
        lastAct = now;
        const int tap = policy->Act(seen);
        if (tap >= 1 && tap <= 4 && buttons[tap - 1]) {
            PressAndRelease(eng.ScreenCenter(buttons[tap - 1]->GetElement()));
            continue;
        }
        runner->Step();
    }
    ++racesPlayed;
    race.record.win = race.win;
    race.record.gameSeconds = race.decidedAt - raceStart;
    return race.record;
}

Simulator::Simulator(uint64_t seed, PolicyKind policy) : _impl(std::make_unique<Impl>(seed, policy)) {}
Simulator::~Simulator() = default;

RaceRecord Simulator::PlayRace(int level) {
    return _impl->PlayRace(level);
}
HeadlessRunner& Simulator::Runner() {
    return *_impl->runner;
}

SimReport RunSimulation(const SimOptions& options) {
    SimReport report;
    Simulator sim(options.seed, options.policy);
    const auto begin = std::chrono::steady_clock::now();
    long long total = 0;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        LevelReport lr;
        lr.level = level;
        for (int i = 0; i < options.races; ++i) lr.Add(sim.PlayRace(level));
        total += lr.races;
        report.levels.push_back(lr);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    report.racesPerSecond = seconds > 0 ? double(total) / seconds : 0.0;
    return report;
}

std::string ReportJson(const SimReport& report) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelReport& lr : report.levels) {
        nlohmann::ordered_json bots = nlohmann::ordered_json::array();
        for (const BotTally& t : lr.bots)
            bots.push_back({{"picked_at_3", t.pickedAt3},
                            {"picked_at_2", t.pickedAt2},
                            {"picked_at_1", t.pickedAt1},
                            {"not_picked", t.notPicked},
                            {"right", t.right}});
        levels.push_back({{"level", lr.level},
                          {"races", lr.races},
                          {"win_rate", Rounded(lr.WinRate(), 1e4)},
                          {"mean_rounds", Rounded(lr.MeanRounds(), 1e3)},
                          {"mean_game_seconds", Rounded(lr.MeanGameSeconds(), 1e2)},
                          {"bots", bots}});
    }
    nlohmann::ordered_json out = {{"races_per_second", Rounded(report.racesPerSecond, 10)},
                                  {"levels", levels}};
    return out.dump() + "\n";
}

std::string ReportText(const SimReport& report, const SimOptions& options) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "policy %s, %d races per level, seed %llu\n", PolicyName(options.policy),
                  options.races, (unsigned long long)options.seed);
    out += line;
    out += "bot columns: share of questions picked at 3 / 2 / 1 points, not picked, and right\n\n";
    out += "                                            | bot 1                     | bot 2\n";
    out +=
        "level  bots   races  win rate  rounds  game s |  @3   @2   @1  none right |  @3   @2   @1  none "
        "right\n";
    auto pct = [](long long n, long long of) { return of ? 100.0 * double(n) / double(of) : 0.0; };
    for (const LevelReport& lr : report.levels) {
        auto strengths = game::LevelHandlers::GetBotStrengths(game::LevelHandlers::GetLoopLevel(lr.level));
        std::snprintf(line, sizeof line, "%5d  %2d/%-2d %6d  %7.1f%%  %6.2f  %6.1f", lr.level, strengths[0],
                      strengths[1], lr.races, 100.0 * lr.WinRate(), lr.MeanRounds(), lr.MeanGameSeconds());
        out += line;
        for (const BotTally& t : lr.bots) {
            long long q = t.pickedAt3 + t.pickedAt2 + t.pickedAt1 + t.notPicked;
            std::snprintf(line, sizeof line, " | %3.0f%% %3.0f%% %3.0f%% %4.0f%% %4.0f%%",
                          pct(t.pickedAt3, q), pct(t.pickedAt2, q), pct(t.pickedAt1, q), pct(t.notPicked, q),
                          pct(t.right, q));
            out += line;
        }
        out += '\n';
    }
    std::snprintf(line, sizeof line, "\n%.1f races per second\n", report.racesPerSecond);
    out += line;
    return out;
}

}  // namespace app
