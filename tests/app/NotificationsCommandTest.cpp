// Reminders come due: once its time has passed a reminder counts as delivered and leaves what
// `doodle-derby --notifications` lists, while the next start of the game scene still replaces the five.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "../platform/TempDir.h"
#include "../reliability/GameRun.h"
#include "app/NotificationsCommand.h"
#include "game/menus/LoadingManager.h"
#include "platform/headless/FixedClock.h"
#include "platform/store/FileNotificationCenter.h"

namespace {

using platform::FixedClock;
using platform::LocalDateTime;
using testutil::TempDir;

std::string Listed(const std::filesystem::path& dir, LocalDateTime now) {
    FixedClock clock(now);
    std::ostringstream out;
    EXPECT_EQ(app::RunNotificationsCommand(dir, clock, out), 0);
    return out.str();
}

std::string Line(const char* at) {
    return std::string(at) + "  Win the race \u2014 Find the drawing before your opponents!\n";
}

TEST(RemindersComeDue, PastRemindersLeaveTheListAndTheNextSceneStartSchedulesFiveAgain) {
    TempDir dir;
    const LocalDateTime launch{2026, 3, 10, 9, 15, 0};
    reliability::GameRun run(dir.path);
    run.clock.Set(launch);
    ASSERT_TRUE(run.Open());

    struct Case {
        int daysLater;
        std::vector<const char*> listed;
    };
    const std::vector<Case> cases = {
        {0,
         {"2026-03-11T09:15:00", "2026-03-13T09:15:00", "2026-03-17T09:15:00", "2026-03-24T09:15:00",
          "2026-04-09T09:15:00"}},
        {1, {"2026-03-13T09:15:00", "2026-03-17T09:15:00", "2026-03-24T09:15:00", "2026-04-09T09:15:00"}},
        {14, {"2026-04-09T09:15:00"}},
        {40, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysLater);
        // The day itself has come at the launch's clock time: the reminder of that day is delivered.
        std::string expected = c.listed.empty() ? "No pending reminders.\n" : "";
        for (const char* at : c.listed) expected += Line(at);
        EXPECT_EQ(Listed(dir.path, launch.AddDays(c.daysLater)), expected);
    }
    // The running game sees the same through its own centre.
    run.clock.Set(launch.AddDays(40));
    EXPECT_TRUE(run.runner->Notifications().Pending().empty());

    // The next game scene start, 40 days on, cancels and schedules five counted from then.
    game::LoadingManager::GoToLoadingMenu();
    run.runner->Step(2);
    ASSERT_TRUE(run.runner->RunUntil(reliability::GameRun::MenuShown, 5.0));
    EXPECT_EQ(Listed(dir.path, launch.AddDays(40)),
              Line("2026-04-20T09:15:00") + Line("2026-04-22T09:15:00") + Line("2026-04-26T09:15:00") +
                  Line("2026-05-03T09:15:00") + Line("2026-05-19T09:15:00"));
    // Its save left the delivered ones out of the file.
    platform::FileNotificationCenter::State state;
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(platform::FileNotificationCenter::Parse(testutil::ReadText(dir.path / "notifications.json"),
                                                        state, error, skipped))
        << error;
    EXPECT_EQ(state.pending.size(), 5u);
}

// The program itself, on the system's clock: a reminder due yesterday is not listed, one due tomorrow is,
// and listing changes nothing on disk.
TEST(RemindersComeDue, TheCommandListsOnlyRemindersStillToCome) {
    TempDir dir;
    const LocalDateTime now = platform::SystemClock().Now();
    const std::string file =
        R"({"version":1,"nextId":3,"channels":[{"id":"doodlederbychannel"}],"pending":[)"
        R"({"id":1,"channel":"doodlederbychannel","title":"Win the race","text":"Yesterday","at":")" +
        now.AddDays(-1).ToIso() +
        R"("},{"id":2,"channel":"doodlederbychannel","title":"Win the race","text":"Tomorrow","at":")" +
        now.AddDays(1).ToIso() + R"("}]})";
    testutil::WriteText(dir.path / "notifications.json", file);

    std::string command = DD_BINARY_DIR;
    command += "/doodle-derby --notifications --data-dir " + dir.path.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, now.AddDays(1).ToIso() + "  Win the race \u2014 Tomorrow\n");
    EXPECT_EQ(testutil::ReadText(dir.path / "notifications.json"), file);
}

}  // namespace
