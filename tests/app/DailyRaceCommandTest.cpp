// The daily race from the command line and from the menu of a headless run: the day's race is the UTC
// date's under any time zone, and --daily DATE races the race of that day.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "TracedEvents.h"
#include "game/race/RaceCode.h"

namespace {

using testutil::TempDir;
using testutil::WriteText;

// The traced events of a headless run with `args`, in the environment `env`.
std::vector<nlohmann::json> RunGame(const std::string& env, const std::string& args) {
    const std::string cmd = env + " " + std::string(DD_BINARY_DIR) +
                            "/doodle-derby --headless --seed 3 --trace - " + args + " 2>/dev/null";
    return testutil::TracedEvents(cmd);
}

std::vector<std::string> Logged(const std::vector<nlohmann::json>& events, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.value("ev", "") == "log" && e.value("text", "").rfind(prefix, 0) == 0) out.push_back(e["text"]);
    return out;
}

std::string UtcDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Fourteen hours ahead of UTC the local date is tomorrow's for most of the day; the menu's daily race is
// still the UTC date's.
TEST(DailyRaceCommand, TheMenusDailyRaceIsTheUtcDatesFarEastOfUtc) {
    TempDir dir;
    WriteText(dir.path / "daily.script", "wait 2\ntap-element dailyButton\nwait 1\nquit\n");
    const std::time_t before = std::time(nullptr);
    auto events = RunGame("env TZ=Pacific/Kiritimati", "--script " + (dir.path / "daily.script").string());
    const std::time_t after = std::time(nullptr);
    auto daily = Logged(events, "daily race ");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_TRUE(daily[0] == "daily race " + UtcDate(before) || daily[0] == "daily race " + UtcDate(after))
        << daily[0];
}

TEST(DailyRaceCommand, DailyDateRacesThatDaysRace) {
    TempDir dir;
    WriteText(dir.path / "quit.script", "wait 1\nquit\n");
    auto events = RunGame("", "--daily 2026-12-26 --script " + (dir.path / "quit.script").string());
    // The saved level is 1: the day's race has a level of its own.
    ASSERT_NE(game::DailyRace({2026, 12, 26}).level, 1);
    int loop = 0;
    for (const auto& e : events)
        if (e.value("ev", "") == "level") loop = e["loop"];
    EXPECT_EQ(loop, game::DailyRace({2026, 12, 26}).level);
}

}  // namespace
