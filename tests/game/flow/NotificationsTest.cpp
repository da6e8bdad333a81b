// Reminder notifications: the game scene's five reminders, replaced at every start, and the plans'
// schedules, cancellation and channel rules.
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/menus/LoadingManager.h"
#include "game/services/NotificationService.h"
#include "platform/headless/FixedClock.h"

namespace {

using Kestrune::Notification::NotificationService;
using Kestrune::Notification::Models::NotificationStrategy;
using Kestrune::Notification::Models::NotificationStrategyTypes;
using platform::LocalDateTime;

// Keeps the order in which the center lists its pending notifications, so comparing the result
// with a list checks order and count as well as dates. An empty center gives an empty list.
std::vector<std::string> FireTimes(const platform::NotificationCenter& center) {
    std::vector<std::string> out;
    for (const auto& p : center.Pending()) out.push_back(p.notification.fireTime.ToIso());
    return out;
}

class NotificationsTest : public FlowFixture {};

// The reminders fall 1, 3, 7, 14 and 30 days after the scene's start, at the same time of day:
// from 10 March, 30 days on is day 40 of a 31-day month, so 9 April.
TEST_F(NotificationsTest, EveryGameSceneStartReplacesTheFiveReminders) {
    Open();
    auto& center = Notifications();
    EXPECT_EQ(FireTimes(center),
              (std::vector<std::string>{"2026-03-11T09:15:00", "2026-03-13T09:15:00", "2026-03-17T09:15:00",
                                        "2026-03-24T09:15:00", "2026-04-09T09:15:00"}));
    for (const auto& p : center.Pending()) {
        EXPECT_EQ(p.notification.title, "Win the race");
        EXPECT_EQ(p.notification.text, "Find the drawing before your opponents!");
        EXPECT_EQ(p.channelId, "doodlederbychannel");
    }
    const auto channels = center.Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, "DoodleDerbyChannel");
    EXPECT_EQ(channels[0].description, "DoodleDerby notifications");
    EXPECT_EQ(channels[0].importance, 3);
    EXPECT_EQ(channels[0].lockScreenVisibility, 0);
    EXPECT_EQ(runner->EventsNamed("notify").size(), 6u);  // cancel_all, then five reminders

    // An hour later the game scene starts again (through the loading scene).
    clock.Set({2026, 3, 10, 10, 15, 0});
    game::LoadingManager::GoToLoadingMenu();
    // Two frames take the game through the loading scene and back into the game scene.
    runner->Step(2);
    ASSERT_EQ(SceneName(), "MainSceneLevel");
    // Five dates, not ten: the second start dropped the first set before scheduling its own,
    // counted from the new time.
    EXPECT_EQ(FireTimes(center),
              (std::vector<std::string>{"2026-03-11T10:15:00", "2026-03-13T10:15:00", "2026-03-17T10:15:00",
                                        "2026-03-24T10:15:00", "2026-04-09T10:15:00"}));
    // Both counters run over the two starts: the second start found the channel in place, while
    // each start cancelled once.
    EXPECT_EQ(center.registrations, 1);
    EXPECT_EQ(center.cancellations, 2);
}

// The type is a plain number, cast to the enum when the plan is built, so a case can also hold -1,
// for which nothing is scheduled.
struct PlanCase {
    int type;
    bool cancelExisting;
    std::vector<std::string> expected;  // pending fire dates after the plan, one earlier reminder before it
};

TEST(NotificationServiceTest, PlansScheduleTheirDayOffsetsAndCancelOnlyWhenAsked) {
    // Pending already, due later on the day of the plan.
    const std::string old = "2026-03-10T20:00:00";
    // Day offsets from 10 March: type 0 gives 1, 3, 7; type 1 gives 3, 7, 30; type 2 gives 1, 3,
    // 7, 14, 30; type 3 adds none and only cancels.
    const std::vector<PlanCase> cases = {
        {0, true, {"2026-03-11T09:15:00", "2026-03-13T09:15:00", "2026-03-17T09:15:00"}},
        {1, true, {"2026-03-13T09:15:00", "2026-03-17T09:15:00", "2026-04-09T09:15:00"}},
        {2,
         false,
         {old, "2026-03-11T09:15:00", "2026-03-13T09:15:00", "2026-03-17T09:15:00", "2026-03-24T09:15:00",
          "2026-04-09T09:15:00"}},
        {3, true, {}},
        {-1, false, {old}},
    };
    platform::FixedClock clock({2026, 3, 10, 9, 15, 0});
    auto& services = platform::GetServices();
    // A copy, while `services` refers to the global set. It has to be put back at the end, because
    // the center and clock set below are locals that die before the next test.
    auto saved = services;
    for (const auto& c : cases) {
        // A new center for each case, so pending reminders and counters start from nothing.
        platform::MemoryNotificationCenter center;
        services.notifications = &center;
        services.clock = &clock;
        platform::Notification n;
        LocalDateTime::FromIso(old, n.fireTime);
        // Scheduled on the center directly, not through the service, so the registration counted
        // below is the service's own.
        center.Schedule(n, "x");
        NotificationStrategy plan;
        plan.Type = NotificationStrategyTypes(c.type);
        plan.CancelExisting = c.cancelExisting;
        plan.Title = "T";
        plan.Text = "B";
        NotificationService::CreateFromStrategy(plan);
        EXPECT_EQ(FireTimes(center), c.expected) << "type " << c.type;
        // The channel is registered even by a plan that schedules nothing, such as types 3 and -1.
        EXPECT_EQ(center.registrations, 1) << "type " << c.type;
    }
    services = saved;
}

TEST(NotificationServiceTest, AChannelAlreadyRegisteredUnderTheIdIsKeptAsItIs) {
    platform::FixedClock clock({2026, 3, 10, 9, 15, 0});
    platform::MemoryNotificationCenter center(std::make_shared<platform::MemorySlot::Shared>(), &clock);
    platform::NotificationChannel existing;
    existing.id = "doodlederbychannel";
    existing.name = "Old name";
    existing.importance = 5;
    center.RegisterChannel(existing);
    // Ids compare exactly: another case is another channel.
    platform::NotificationChannel other;
    other.id = "DoodleDerbychannel";
    center.RegisterChannel(other);
    // Forgets the two registrations made by the test itself, leaving only those of the service to
    // count.
    center.registrations = 0;

    auto& services = platform::GetServices();
    auto saved = services;
    services.notifications = &center;
    NotificationService::CancelAll();
    NotificationService::CreateNotification("T", "B", {2030, 1, 2, 3, 4, 5});
    // Restored before the checks, since a failed ASSERT leaves the test at once and would keep the
    // global pointer on a dead center.
    services = saved;
    EXPECT_EQ(center.registrations, 0);
    ASSERT_EQ(center.Channels().size(), 2u);
    EXPECT_EQ(center.Channels()[0].name, "Old name");
    ASSERT_EQ(center.Pending().size(), 1u);
    EXPECT_EQ(center.Pending()[0].channelId, "doodlederbychannel");
    EXPECT_EQ(center.Pending()[0].notification.fireTime.ToIso(), "2030-01-02T03:04:05");
}

}  // namespace
