// Each launch of the real program meets new opponents: without --seed the shared generator starts from
// fresh entropy and the seed is logged; the logged seed, given back with --seed, replays the same bots.
// Scripts without --seed keep playing the same game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "TracedEvents.h"

namespace {

struct Launch {
    std::vector<std::string> seedLines;  // the logged "random seed ..." lines
    std::string names;                   // the bot names of every `level` event, in order
};

// Runs doodle-derby headless with the trace on standard output and `extra` options.
Launch LaunchWith(const std::string& extra) {
    const std::filesystem::path bin = std::filesystem::path(DD_BINARY_DIR) / "doodle-derby";
    Launch out;
    const std::string cmd = bin.string() + " --headless --trace - " + extra + " 2>/dev/null";
    for (const auto& ev : testutil::TracedEvents(cmd)) {
        if (ev.value("ev", "") == "log" && ev.value("text", "").rfind("random seed ", 0) == 0)
            out.seedLines.push_back(ev["text"]);
        if (ev.value("ev", "") == "level") out.names += ev["names"].dump();
    }
    return out;
}

TEST(LaunchSeed, LaunchesWithoutASeedDifferAndTheLoggedSeedReplaysThem) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(DD_BINARY_DIR) / "doodle-derby"));
    const Launch a = LaunchWith(""), b = LaunchWith("");
    ASSERT_EQ(a.seedLines.size(), 1u);
    ASSERT_EQ(b.seedLines.size(), 1u);
    EXPECT_NE(a.seedLines[0], b.seedLines[0]);
    EXPECT_FALSE(a.names.empty());

    // "random seed N (replay with --seed N)": N given back plays the same opponents.
    const std::string n = a.seedLines[0].substr(12, a.seedLines[0].find(' ', 12) - 12);
    EXPECT_EQ(a.seedLines[0], "random seed " + n + " (replay with --seed " + n + ")");
    const Launch replay = LaunchWith("--seed " + n);
    EXPECT_EQ(replay.seedLines, a.seedLines);
    EXPECT_EQ(replay.names, a.names);

    const Launch c = LaunchWith("--seed 42"), d = LaunchWith("--seed 42");
    EXPECT_EQ(c.seedLines, std::vector<std::string>{"random seed 42 (replay with --seed 42)"});
    EXPECT_EQ(c.names, d.names);
}

TEST(LaunchSeed, ScriptsWithoutASeedPlayTheSameGame) {
    testutil::TempDir dir;
    const std::string script = (dir.path / "wait.script").string();
    testutil::WriteText(script, "wait 1\n");
    const Launch a = LaunchWith("--script " + script), b = LaunchWith("--script " + script);
    EXPECT_TRUE(a.seedLines.empty());
    EXPECT_FALSE(a.names.empty());
    EXPECT_EQ(a.names, b.names);
}

}  // namespace
