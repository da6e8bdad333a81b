// The desktop's analytics log stays bounded: it keeps the last 500 events, as the page's list does, and
// copies appending to it at once lose none of the events it keeps.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/store/FileAnalyticsKit.h"

using testutil::ReadText;
using testutil::TempDir;

namespace {

constexpr size_t KEPT = 500;
// The log is cut back once it passes 64 KiB.
constexpr size_t MOST_BYTES = 64 * 1024 + 256;

std::vector<nlohmann::json> Events(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

void Race(platform::FileAnalyticsKit& kit, const std::string& who, int n) {
    kit.GameFinished(n % 2 == 0, n % 5, "3", {{"who", who}, {"n", std::to_string(n)}});
}

}  // namespace

TEST(AnalyticsLog, KeepsTheLastEventsOnceItPassesItsBound) {
    struct Case {
        const char* name;
        int oldLines;  // lines of an earlier, unbounded log
        int events;    // then appended
    };
    for (const Case& c : {Case{"a new log", 0, 3000}, Case{"an old log far past the bound", 20000, 1}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            platform::FileAnalyticsKit kit(dir.path);
            for (int i = 0; i < c.oldLines; ++i) Race(kit, "old", i);
        }
        platform::FileAnalyticsKit kit(dir.path);
        for (int i = 0; i < c.events; ++i) Race(kit, "new", i);

        const auto events = Events(kit.FilePath());
        EXPECT_LE(std::filesystem::file_size(kit.FilePath()), MOST_BYTES);
        ASSERT_GE(events.size(), c.oldLines + c.events > int(KEPT) ? KEPT : size_t(c.oldLines + c.events));
        // The last ones, in order, up to the one just appended.
        EXPECT_EQ(events.back()["properties"]["who"], "new");
        EXPECT_EQ(events.back()["properties"]["n"], std::to_string(c.events - 1));
        for (size_t i = 1; i < events.size(); ++i) {
            if (events[i]["properties"]["who"] != events[i - 1]["properties"]["who"]) continue;
            ASSERT_EQ(std::stoi(events[i]["properties"]["n"].get<std::string>()),
                      std::stoi(events[i - 1]["properties"]["n"].get<std::string>()) + 1);
        }
    }
}

TEST(AnalyticsLog, CopiesAppendingAtOnceLoseNoneOfTheKeptEvents) {
    TempDir dir;
    constexpr int COPIES = 3, EACH = 1500;
    std::vector<pid_t> children;
    for (int copy = 0; copy < COPIES; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::FileAnalyticsKit kit(dir.path);
            for (int i = 0; i < EACH; ++i) Race(kit, std::to_string(copy), i);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto events = Events(dir.path / "analytics.jsonl");
    EXPECT_LE(std::filesystem::file_size(dir.path / "analytics.jsonl"), MOST_BYTES);
    EXPECT_GE(events.size(), KEPT);
    // Each copy's kept events run without a gap up to its last: an append that went into a file a trim
    // had just replaced would leave one.
    std::map<std::string, std::vector<int>> byCopy;
    for (const auto& e : events)
        byCopy[e["properties"]["who"].get<std::string>()].push_back(
            std::stoi(e["properties"]["n"].get<std::string>()));
    for (const auto& [copy, ns] : byCopy) {
        SCOPED_TRACE("copy " + copy);
        for (size_t i = 1; i < ns.size(); ++i) ASSERT_EQ(ns[i], ns[i - 1] + 1);
    }
    int lastKept = 0;
    for (const auto& [copy, ns] : byCopy) lastKept += ns.back() == EACH - 1;
    EXPECT_GE(lastKept, 1) << "the last event appended is kept";
}
