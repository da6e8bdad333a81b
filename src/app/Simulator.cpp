// The balance simulator: the race loop, the player's taps, the tallies from traced events and the reports.
#include "app/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "game/content/Content.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHandlers.h"
#include "game/menus/MainMenuManager.h"
#include "game/results/ResultRoundController.h"
#include "game/round/AnswersController.h"
#include "game/round/DrawingController.h"
#include "game/round/TimerController.h"
#include "platform/AnalyticsKit.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/JavaBridge.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"
#include "platform/headless/FixedClock.h"
#include "platform/headless/MemoryAnalyticsKit.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingJavaBridge.h"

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
    CommandLine line;
    line.Value("--races", "a number from 1 to 1000000",
               [&](const std::string& v) { return ParseNumber(v, o.races, 1, 1000000); });
    line.Value("--levels", "A-B with 0 <= A <= B (or one level)", [&](const std::string& v) {
        return ParseLevels(v, o.firstLevel, o.lastLevel) && o.firstLevel >= 0 && o.lastLevel <= 1000000 &&
               o.firstLevel <= o.lastLevel;
    });
    line.Value("--seed", "a whole number", [&](const std::string& v) { return ParseNumber(v, o.seed); });
    line.Value("--policy", "perfect, human, random or idle", [&](const std::string& v) {
        auto kind = PolicyByName(v);
        if (kind) o.policy = *kind;
        return kind.has_value();
    });
    line.Flag({"--json"}, o.json);
    line.Flag({"--help", "-h"}, o.help);
    if (!line.Parse(argc, argv, error)) return std::nullopt;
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
    Impl(uint64_t seed, PolicyKind kind, bool fileStores) {
        // A fresh process state for every simulator; listeners of the caller's stay.
        engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
        RunnerConfig config;
        config.width = 1080;
        config.height = 1920;
        config.seed = seed;
        config.memoryStores = !fileStores;
        config.keepEvents = false;
        runner = std::make_unique<HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        runner->AddTraceEventSink(
            [this](std::string_view ev, const nlohmann::json& fields) { OnEvent(ev, fields); });
        game::RegisterContent();
        policy = MakePolicy(kind, seed ^ POLICY_SEED_MIX);
    }
    ~Impl() {
        runner.reset();
        engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
    }

    // Where the player stands between two frames.
    enum class Phase {
        Closed,    // nothing loaded yet
        Leaving,   // a decided race's result screen waits for the tap that leaves
        Menu,      // waiting for the main menu, then tapping to start
        Starting,  // the start tap is in; waiting for the first question
        Racing,    // answering questions and tapping on after each round's results
        Decided,   // the race's outcome is shown and the result screen takes the tap that leaves
    };

    void OnEvent(std::string_view ev, const nlohmann::json& fields);
    // One frame of the game with what the player does on it.
    void Frame();
    void Race();
    void Press(engine::Vec2 px);
    void Enter(Phase next);
    float InkShown(const game::DrawingController& drawing);
    void DrainRecorders();
    void Fail(const std::string& why) const {
        throw std::runtime_error("race " + std::to_string(racesPlayed + 1) + ": " + why);
    }

    platform::FixedClock clock{platform::LocalDateTime{2026, 1, 5, 10, 0, 0}};
    std::unique_ptr<HeadlessRunner> runner;
    std::unique_ptr<Policy> policy;
    RaceState race;
    Phase phase = Phase::Closed;
    double phaseStart = 0;
    double tapAt = -1;  // when the pending start or continue tap is due, -1 for none
    bool releasePending = false;
    engine::Vec2 pressedAt{0, 0};
    double raceStart = -1;
    double lastAct = 0;
    int questionSeen = 0;
    long long racesPlayed = 0;
    // The drawing on screen and its animator, looked up once per drawing.
    engine::ElementId inkElement;
    engine::Animator* inkAnimator = nullptr;
};

// The tallies come from the traced events, taken as they are emitted.
void Simulator::Impl::OnEvent(std::string_view ev, const nlohmann::json& e) {
    if (ev == "question") {
        ++race.question;
        race.right = 0;
        const auto& answers = e["answers"];
        for (size_t i = 0; i < 4 && i < answers.size(); ++i)
            if (answers[i] == e["draw"]) race.right = int(i) + 1;
        race.playerPick = 0;
        race.botPoints = {0, 0};
    } else if (ev == "pick") {
        const int racer = e.value("racer", -1);
        if (racer == 0) race.playerPick = e.value("button", 0);
        if (racer == 1 || racer == 2) race.botPoints[size_t(racer - 1)] = e.value("points", 0);
    } else if (ev == "reveal") {
        ++race.record.rounds;
        const auto& scores = e["scores"];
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
            if (scores.size() > b + 1 && scores[b + 1].get<int>() > 0) ++t.right;
        }
    } else if (ev == "outcome") {
        if (!race.decided) {
            race.decided = true;
            race.win = e.value("win", false);
            race.decidedAt = engine::Engine::Get().GameTime();
        }
    }
}

// A tap lasts one frame: pressed on this frame, released on the next.
void Simulator::Impl::Press(engine::Vec2 px) {
    engine::Engine::Get().PointerDown(px);
    pressedAt = px;
    releasePending = true;
    runner->Step();
}

void Simulator::Impl::Enter(Phase next) {
    phase = next;
    phaseStart = engine::Engine::Get().GameTime();
    tapAt = -1;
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

// The headless devices record every sound, vibration and analytics call; nothing reads them here, so
// they are emptied after each race to keep a long run's memory flat.
void Simulator::Impl::DrainRecorders() {
    runner->Audio().played.clear();
    runner->Bridge().calls.clear();
    if (auto* kit = dynamic_cast<platform::MemoryAnalyticsKit*>(&runner->Analytics())) kit->events.clear();
}

void Simulator::Impl::Frame() {
    auto& eng = engine::Engine::Get();
    if (releasePending) {
        releasePending = false;
        eng.PointerUp(pressedAt);
        runner->Step();
        if (phase == Phase::Starting && raceStart < 0) raceStart = eng.GameTime();
        return;
    }
    const engine::Vec2 screen{float(eng.ScreenWidth()), float(eng.ScreenHeight())};
    const double now = eng.GameTime();
    // A start or continue tap comes after the player's pause.
    auto tapDue = [&] {
        if (tapAt < 0) tapAt = now + policy->TapDelay();
        return now >= tapAt - 1e-9;
    };
    switch (phase) {
        case Phase::Closed:
        case Phase::Decided:
            runner->Step();
            return;
        case Phase::Leaving:
            if (tapDue()) {
                Enter(Phase::Menu);
                Press(CONTINUE_POINT * screen);
                return;
            }
            break;
        case Phase::Menu: {
            if (now - phaseStart > MENU_LIMIT_SECONDS) Fail("the main menu did not show");
            auto* menu = game::MainMenuManager::Instance();
            if (menu && menu->IsTotallyShow() && game::GameManager::Instance() && tapDue()) {
                race = RaceState{};
                raceStart = -1;
                questionSeen = 0;
                Enter(Phase::Starting);
                Press(START_POINT * screen);
                return;
            }
            break;
        }
        case Phase::Starting:
            if (race.question > 0) {
                Enter(Phase::Racing);
                lastAct = now;
                Frame();
                return;
            }
            if (now - phaseStart > START_LIMIT_SECONDS) Fail("the tap to start was not taken");
            break;
        case Phase::Racing: {
            if (now - raceStart > RACE_LIMIT_SECONDS) Fail("no outcome within an hour of game time");
            game::GameManager* gm = game::GameManager::Instance();
            game::AnswersController* answers = gm ? gm->answersController : nullptr;
            game::TimerController* timer = answers ? answers->timerController : nullptr;
            game::ResultRoundController* results = gm ? gm->resultRoundController : nullptr;
            if (!timer || !results || !gm->drawingController) Fail("the game scene lacks its round parts");
            if (results->CanTapNext()) {
                if (race.decided) {
                    Enter(Phase::Decided);
                    return;
                }
                if (tapDue()) {
                    tapAt = -1;
                    Press(CONTINUE_POINT * screen);
                    return;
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
            if (policy->WatchesInk()) seen.ink = InkShown(*gm->drawingController);
            lastAct = now;
            const int tap = policy->Act(seen);
            engine::Button* buttons[4] = {answers->answer1, answers->answer2, answers->answer3,
                                          answers->answer4};
            if (tap >= 1 && tap <= 4 && buttons[tap - 1]) {
                Press(eng.ScreenCenter(buttons[tap - 1]->GetElement()));
                return;
            }
            break;
        }
    }
    runner->Step();
}

// Plays on until the race in play is decided, opening the game or leaving a decided race first.
void Simulator::Impl::Race() {
    if (phase == Phase::Closed) {
        runner->Start();
        Enter(Phase::Menu);
    } else if (phase == Phase::Decided) {
        Enter(Phase::Leaving);
    }
    while (phase != Phase::Decided) Frame();
}

Simulator::Simulator(uint64_t seed, PolicyKind policy, bool fileStores)
    : _impl(std::make_unique<Impl>(seed, policy, fileStores)) {}
Simulator::~Simulator() = default;

RaceRecord Simulator::PlayRace(int level) {
    Impl& s = *_impl;
    // Read when the next game scene is set up: on opening, or after the tap that leaves a decided race.
    s.runner->Prefs().SetInt(game::Constants::CURRENT_LEVEL_KEY, level);
    s.Race();
    ++s.racesPlayed;
    s.DrainRecorders();
    RaceRecord record = s.race.record;
    record.win = s.race.win;
    record.gameSeconds = s.race.decidedAt - s.raceStart;
    return record;
}

bool Simulator::PlayUntil(const std::function<bool()>& done, double maxSeconds) {
    Impl& s = *_impl;
    auto& eng = engine::Engine::Get();
    const double end = eng.GameTime() + maxSeconds;
    if (s.phase == Impl::Phase::Closed) {
        s.runner->Start();
        s.Enter(Impl::Phase::Menu);
    }
    while (!done()) {
        if (eng.GameTime() > end) return false;
        if (s.phase == Impl::Phase::Decided) {
            ++s.racesPlayed;
            s.DrainRecorders();
            s.Enter(Impl::Phase::Leaving);
        }
        s.Frame();
    }
    return true;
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
