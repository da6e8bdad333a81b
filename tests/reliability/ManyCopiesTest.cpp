// Many copies of the game on one data folder, each a process of its own playing the real game over the
// folder's files: every win counts, every reveal judges the drawing its own copy showed, and a copy
// stopped while it holds a lock slows the others by a bounded wait, never hangs them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "game/core/Constants.h"
#include "game/core/DrawTypeHelper.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"

extern char** environ;

namespace {

using game::Constants;
using reliability::GameRun;
using testutil::LogCapture;
using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

// Runs `body` in `copies` child processes at once; the exit status of each (0 for success).
std::vector<int> InProcesses(int copies, const std::function<int(int copy)>& body) {
    std::vector<pid_t> children;
    for (int copy = 0; copy < copies; ++copy) {
        pid_t child = ::fork();
        if (child == 0) ::_exit(body(copy));
        children.push_back(child);
    }
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            codes.push_back(-1);
        } else {
            codes.push_back(WEXITSTATUS(status));
        }
    }
    return codes;
}

// One copy: plays `races` races picking the right answer; exit 0 when all were won and every reveal named
// the drawing its own question showed (each count is written to `report`).
int WinRaces(const std::filesystem::path& data, int copy, int races, const std::filesystem::path& report) {
    GameRun run(data, 1000 + copy);
    if (!run.Open()) return 10;
    int won = 0;
    for (int i = 0; i < races; ++i) won += run.PlayRace(true).win ? 1 : 0;
    auto questions = run.runner->EventsNamed("question");
    auto reveals = run.runner->EventsNamed("reveal");
    int judgedRight = 0;
    for (size_t i = 0; i < reveals.size() && i < questions.size(); ++i)
        judgedRight += reveals[i]["right"] == questions[i]["draw"] ? 1 : 0;
    std::ofstream(report) << won << " " << reveals.size() << " " << judgedRight << "\n";
    return won == races && judgedRight == int(reveals.size()) && reveals.size() == questions.size() ? 0 : 1;
}

TEST(ManyCopies, EightCopiesWinningFiveRacesEachCountEveryWinAndJudgeTheirOwnDrawings) {
    constexpr int COPIES = 8, RACES = 5;
    TempDir dir;
    const auto data = dir.path / "data";
    auto codes = InProcesses(COPIES, [&](int copy) {
        return WinRaces(data, copy, RACES, dir.path / ("copy" + std::to_string(copy)));
    });
    int reveals = 0;
    for (int copy = 0; copy < COPIES; ++copy) {
        EXPECT_EQ(codes[copy], 0) << "copy " << copy << ": "
                                  << ReadText(dir.path / ("copy" + std::to_string(copy)));
        std::istringstream in(ReadText(dir.path / ("copy" + std::to_string(copy))));
        int won = 0, seen = 0;
        in >> won >> seen;
        reveals += seen;
    }
    EXPECT_GE(reveals, COPIES * RACES * 3);
    std::cout << "[ NOTE     ] " << COPIES << " copies x " << RACES << " won races, " << reveals
              << " reveals, each judged against its own copy's drawing\n";
    EXPECT_EQ(platform::FilePreferenceStore(data).GetInt(Constants::CURRENT_LEVEL_KEY, 1),
              1 + COPIES * RACES);
    // Each copy's start replaced the reminders as one save: one set of five is left, whatever the order.
    platform::FixedClock clock(platform::LocalDateTime{2026, 3, 10, 9, 15, 0});  // the runs' clock
    EXPECT_EQ(platform::FileNotificationCenter(data, &clock).Pending().size(), 5u);
}

TEST(ManyCopies, AddsFromManyProcessesAllCountAndSaturateAtTheLargestTotal) {
    constexpr int COPIES = 6, ADDS = 40;
    TempDir dir;
    auto codes = InProcesses(COPIES, [&](int) {
        platform::FilePreferenceStore prefs(dir.path);
        for (int i = 0; i < ADDS; ++i) prefs.AddInt(Constants::MONEY_AMOUNT_KEY, 3, 0);
        return 0;
    });
    for (int code : codes) EXPECT_EQ(code, 0);
    platform::FilePreferenceStore prefs(dir.path);
    EXPECT_EQ(prefs.GetInt(Constants::MONEY_AMOUNT_KEY, 0), COPIES * ADDS * 3);

    // Another copy's add made while this one holds an old value still counts; the sum stops at INT_MAX.
    platform::FilePreferenceStore other(dir.path);
    prefs.SetInt(Constants::MONEY_AMOUNT_KEY, INT_MAX - 10);
    EXPECT_EQ(other.AddInt(Constants::MONEY_AMOUNT_KEY, 4, 0), INT_MAX - 6);
    EXPECT_EQ(prefs.AddInt(Constants::MONEY_AMOUNT_KEY, 1000, 0), INT_MAX);
    EXPECT_EQ(prefs.AddInt(Constants::CURRENT_LEVEL_KEY, -5, INT_MIN + 2), INT_MIN);
    EXPECT_EQ(platform::FilePreferenceStore(dir.path).GetInt(Constants::MONEY_AMOUNT_KEY, 0), INT_MAX);
}

// `flock -o FILE sleep 30`: a process holding the lock and doing nothing, as a stopped copy would (-o:
// the lock stays with flock itself, so that stopping it frees the lock).
class LockHolder {
  public:
    explicit LockHolder(const std::filesystem::path& lock) {
        std::string file = lock.string();
        std::vector<std::string> args = {"flock", "-o", file, "sleep", "30"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Its output goes nowhere, so that the sleeping child keeps no pipe of the test runner open.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        _started = posix_spawnp(&_pid, "flock", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // Until the lock is taken (flock creates the file, then locks it).
        for (int i = 0; _started && i < 200 && !Held(lock); ++i) ::usleep(10 * 1000);
    }
    ~LockHolder() { Stop(); }
    void Stop() {
        if (!_started) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _started = false;
    }
    bool Started() const { return _started; }

  private:
    static bool Held(const std::filesystem::path& lock) {
        platform::FileSlot probe(lock.parent_path() / lock.stem());
        std::string error;
        bool free = probe.Lock(error);
        probe.Unlock();
        return !free;
    }
    pid_t _pid = -1;
    bool _started = false;
};

TEST(StoppedCopy, AHeldLockRefusesThatSaveWithTheNoticeAndTheNextSaveGoesThrough) {
    TempDir dir;
    platform::FilePreferenceStore(dir.path).SetInt("kept", 1);
    LogCapture log;
    platform::FilePreferenceStore prefs(dir.path);
    LockHolder holder(dir.path / "prefs.json.lock");
    ASSERT_TRUE(holder.Started()) << "flock (util-linux) is needed";
    // Waits about a second, then refuses; later saves only try once for a while.
    EXPECT_FALSE(prefs.SetInt(Constants::CURRENT_LEVEL_KEY, 2));
    EXPECT_EQ(prefs.AddInt(Constants::MONEY_AMOUNT_KEY, 5, 0), 5);
    EXPECT_EQ(prefs.GetInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("prefs.json.lock for more than 1 s"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("progress cannot be saved"), std::string::npos) << log.lines[0];
    EXPECT_EQ(platform::FilePreferenceStore(dir.path).GetInt(Constants::CURRENT_LEVEL_KEY, 1), 1);

    holder.Stop();
    EXPECT_TRUE(prefs.SetString("name", "Ada"));
    platform::FilePreferenceStore after(dir.path);
    EXPECT_EQ(after.GetInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    EXPECT_EQ(after.GetInt(Constants::MONEY_AMOUNT_KEY, 0), 5);
    EXPECT_EQ(after.GetInt("kept", 0), 1);
    EXPECT_EQ(after.GetString("name", ""), "Ada");
}

// A cancel refused while the lock is held is not forgotten: the next save applies it before its own change.
TEST(StoppedCopy, ACancelRefusedUnderAHeldLockIsAppliedByTheNextSave) {
    TempDir dir;
    platform::FixedClock clock(platform::LocalDateTime{2027, 3, 10, 9, 15, 0});
    platform::Notification note;
    note.title = "Win the race";
    note.fireTime = {2027, 4, 1, 9, 0, 0};
    platform::FileNotificationCenter(dir.path, &clock).Schedule(note, "c");
    LogCapture log;
    platform::FileNotificationCenter center(dir.path, &clock);
    {
        LockHolder holder(dir.path / "notifications.json.lock");
        ASSERT_TRUE(holder.Started());
        center.CancelAll();
    }
    note.title = "Come back";
    center.Schedule(note, "c");
    auto pending = platform::FileNotificationCenter(dir.path, &clock).Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.title, "Come back");
}

// The real program on a folder whose both locks are held: it starts, plays and quits (exit 0) long before
// the holder lets go, and says once that it cannot save.
TEST(StoppedCopy, TheProgramPlaysOnWhileAnotherProcessHoldsBothLocks) {
    TempDir dir;
    const auto data = dir.path / "data";
    std::filesystem::create_directory(data);
    LockHolder prefsHolder(data / "prefs.json.lock");
    LockHolder notesHolder(data / "notifications.json.lock");
    ASSERT_TRUE(prefsHolder.Started() && notesHolder.Started());
    WriteText(dir.path / "script", "wait 2.5\ntap 0.5 0.15\nwait-for question 10\nwait 3\nquit\n");
    const std::string program = std::string(DD_BINARY_DIR) + "/doodle-derby";
    const std::string command = "env -u DD_QUIET timeout 25 " + program + " --headless --seed 3 --data-dir " +
                                data.string() + " --script " + (dir.path / "script").string() + " 2>" +
                                (dir.path / "err").string();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir.path / "err");
    // Not a timing assertion: the holder keeps its locks for 30 s, and an unbounded wait never ends before.
    EXPECT_LT(seconds, 25);
    const std::string err = ReadText(dir.path / "err");
    size_t notices = 0;
    for (size_t at = err.find("progress cannot be saved"); at != std::string::npos;
         at = err.find("progress cannot be saved", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1u) << err;
}

}  // namespace
