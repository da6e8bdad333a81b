// The balance simulator: its options, seeded runs that repeat byte for byte, players that behave as
// named, the JSON report's shape, and a long run's steady frames and peak memory.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "app/Runner.h"
#include "app/Simulator.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/round/AnswersController.h"
#include "game/round/TimerController.h"
#include "platform/Log.h"

namespace {

using app::PolicyKind;

class SimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::Log::SetQuietStderr(true); }
    void TearDown() override { platform::Log::SetQuietStderr(false); }

    static app::SimReport Run(PolicyKind policy, int first, int last, int races, uint64_t seed = 3) {
        app::SimOptions o;
        o.policy = policy;
        o.firstLevel = first;
        o.lastLevel = last;
        o.races = races;
        o.seed = seed;
        return app::RunSimulation(o);
    }

    // The JSON report without its one figure that depends on the machine.
    static std::string JsonWithoutSpeed(app::SimReport report) {
        report.racesPerSecond = 0;
        return app::ReportJson(report);
    }
};

std::optional<app::SimOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "doodle-derby-sim");
    return app::ParseSimOptions(int(args.size()), args.data(), error);
}

TEST(SimOptionsTest, ReadsTheDocumentedOptionsAndNamesTheBadOne) {
    std::string error;
    auto o =
        Parse({"--races", "25", "--levels", "3-7", "--seed", "99", "--policy", "random", "--json"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->races, 25);
    EXPECT_EQ(o->firstLevel, 3);
    EXPECT_EQ(o->lastLevel, 7);
    EXPECT_EQ(o->seed, 99u);
    EXPECT_EQ(o->policy, PolicyKind::Random);
    EXPECT_TRUE(o->json);

    auto defaults = Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->races, 100);
    EXPECT_EQ(defaults->firstLevel, 1);
    EXPECT_EQ(defaults->lastLevel, 10);
    EXPECT_EQ(defaults->policy, PolicyKind::Human);
    EXPECT_FALSE(defaults->json);

    auto single = Parse({"--levels", "4"}, error);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->firstLevel, 4);
    EXPECT_EQ(single->lastLevel, 4);

    const std::vector<std::pair<std::vector<const char*>, std::string>> bad = {
        {{"--races", "0"}, "--races"},          {{"--races", "many"}, "--races"},
        {{"--races"}, "--races needs a value"}, {{"--levels", "5-2"}, "--levels"},
        {{"--levels", "1-"}, "--levels"},       {{"--seed", "-1"}, "--seed"},
        {{"--policy", "lucky"}, "--policy"},    {{"--fast"}, "unknown option '--fast'"},
    };
    for (const auto& [args, expected] : bad) {
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST_F(SimulatorTest, TheSameSeedGivesTheSameReportByteForByte) {
    const std::string first = JsonWithoutSpeed(Run(PolicyKind::Human, 1, 3, 4, 42));
    const std::string second = JsonWithoutSpeed(Run(PolicyKind::Human, 1, 3, 4, 42));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, JsonWithoutSpeed(Run(PolicyKind::Human, 1, 3, 4, 43)));
}

TEST_F(SimulatorTest, PlayersWinAsTheirNamesSay) {
    app::SimReport perfect = Run(PolicyKind::Perfect, 1, 1, 20);
    ASSERT_EQ(perfect.levels.size(), 1u);
    EXPECT_GE(perfect.levels[0].WinRate(), 0.95);
    // Four points a question on a nine-point road: three questions.
    EXPECT_DOUBLE_EQ(perfect.levels[0].MeanRounds(), 3.0);

    app::SimReport idle = Run(PolicyKind::Idle, 1, 10, 2);
    for (const auto& level : idle.levels) {
        EXPECT_EQ(level.wins, 0) << "level " << level.level;
        // A bot that has not answered by the drop to one point answers then: every question has its pick.
        for (const auto& bot : level.bots) EXPECT_EQ(bot.notPicked, 0) << "level " << level.level;
    }

    const double human = Run(PolicyKind::Human, 1, 1, 20).levels[0].WinRate();
    const double random = Run(PolicyKind::Random, 1, 1, 20).levels[0].WinRate();
    EXPECT_GE(human, 0.8);
    EXPECT_LE(random, 0.5);
    EXPECT_GT(human, random);
}

TEST_F(SimulatorTest, TheHumanTapsLaterThanThePerfectPlayerAndSometimesChangesItsPick) {
    app::Simulator sim(5, PolicyKind::Human);
    std::vector<std::vector<int>> picks;  // the player's pick points, per question
    sim.Runner().AddTraceEventSink([&](std::string_view ev, const nlohmann::json& e) {
        if (ev == "question") picks.emplace_back();
        if (ev == "pick" && e["racer"] == 0 && !picks.empty()) picks.back().push_back(e["points"].get<int>());
    });
    for (int i = 0; i < 15; ++i) sim.PlayRace(5);
    int atFour = 0, later = 0, changed = 0;
    for (const auto& q : picks) {
        if (q.empty()) continue;
        (q.front() == 4 ? atFour : later) += 1;
        if (q.size() > 1) ++changed;
    }
    EXPECT_GT(atFour, 0);
    EXPECT_GT(later, 0);
    EXPECT_GT(changed, 0);
}

TEST_F(SimulatorTest, JsonReportHasTheDocumentedShape) {
    app::SimReport report = Run(PolicyKind::Random, 2, 3, 3);
    auto doc = nlohmann::ordered_json::parse(app::ReportJson(report));
    auto keys = [](const nlohmann::ordered_json& o) {
        std::vector<std::string> k;
        for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
        return k;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(doc), (Keys{"races_per_second", "levels"}));
    EXPECT_TRUE(doc["races_per_second"].is_number());
    ASSERT_EQ(doc["levels"].size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& level = doc["levels"][i];
        EXPECT_EQ(keys(level),
                  (Keys{"level", "races", "win_rate", "mean_rounds", "mean_game_seconds", "bots"}));
        EXPECT_EQ(level["level"], int(i) + 2);
        EXPECT_EQ(level["races"], 3);
        EXPECT_GE(level["win_rate"].get<double>(), 0.0);
        EXPECT_LE(level["win_rate"].get<double>(), 1.0);
        EXPECT_GT(level["mean_game_seconds"].get<double>(), 0.0);
        const long long questions = std::llround(level["mean_rounds"].get<double>() * 3);
        ASSERT_EQ(level["bots"].size(), 2u);
        for (const auto& bot : level["bots"]) {
            EXPECT_EQ(keys(bot), (Keys{"picked_at_3", "picked_at_2", "picked_at_1", "not_picked", "right"}));
            for (const auto& [key, value] : bot.items()) EXPECT_TRUE(value.is_number_integer()) << key;
            // Exactly one of the four per question.
            EXPECT_EQ(bot["picked_at_3"].get<long long>() + bot["picked_at_2"].get<long long>() +
                          bot["picked_at_1"].get<long long>() + bot["not_picked"].get<long long>(),
                      questions);
            EXPECT_LE(bot["right"].get<long long>(), questions);
        }
    }
}

// The middle of a question: the perfect player has picked, the bots have made their first attempt, and
// nothing changes but the drawing, the timer's fill and the fast-draw button's idle pulse.
TEST_F(SimulatorTest, SteadyFramesInTheMiddleOfAQuestionAllocateNothing) {
    if (!testsupport::CountsAllocations()) GTEST_SKIP() << "sanitizer builds do not count allocations";
    app::Simulator sim(8, PolicyKind::Perfect);
    auto timer = [] { return game::GameManager::Instance()->answersController->timerController; };
    for (int question = 0; question < 4; ++question) {
        // On past the last question's 3-point step, then to the middle of the next one's.
        ASSERT_TRUE(sim.PlayUntil(
            [&] { return !game::GameManager::Instance() || timer()->GetCurrentPoints() != 3; }, 120.0));
        ASSERT_TRUE(sim.PlayUntil(
            [&] {
                auto* gm = game::GameManager::Instance();
                return gm && timer()->GetCurrentPoints() == 3 && timer()->fillTimer->FillAmount() >= 0.5f;
            },
            120.0));
        const long long before = testsupport::AllocationCount();
        int frames = 0;
        while (timer()->fillTimer->FillAmount() < 0.95f) {
            sim.Runner().Step();
            ++frames;
        }
        EXPECT_GT(frames, 100);
        EXPECT_EQ(testsupport::AllocationCount() - before, 0) << "question " << question;
    }
}

// Peak and resident memory in kB from /proc/self/status.
std::map<std::string, long> MemoryStatus() {
    std::map<std::string, long> out;
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:" || key == "VmRSS:") in >> out[key.substr(0, key.size() - 1)];
        std::getline(in, key);
    }
    return out;
}

// A thousand races in one process, a scene reload each: after the first races the peak stays put.
TEST_F(SimulatorTest, PeakMemoryStaysFlatOverAThousandRaces) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's quarantine holds freed memory on purpose";
#endif
#ifdef NDEBUG
    constexpr int RACES = 1000;
#else
    constexpr int RACES = 200;  // unoptimised builds run several times slower
#endif
    constexpr int WARM_UP = 30;
    app::Simulator sim(21, PolicyKind::Human);
    for (int i = 0; i < WARM_UP; ++i) sim.PlayRace(i % 10 + 1);
    const auto warm = MemoryStatus();
    ASSERT_GT(warm.at("VmHWM"), 0);
    for (int i = WARM_UP; i < RACES; ++i) sim.PlayRace(i % 10 + 1);
    const auto end = MemoryStatus();
    // A little room for the allocator's own bookkeeping; a leak of one element tree per race is far more.
    EXPECT_LE(end.at("VmHWM") - warm.at("VmHWM"), 256) << "kB after " << RACES << " races";
    EXPECT_LE(end.at("VmRSS") - warm.at("VmRSS"), 256) << "kB after " << RACES << " races";
}

}  // namespace
