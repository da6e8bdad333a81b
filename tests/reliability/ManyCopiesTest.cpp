// Many copies of the game on one data folder, each a process of its own playing the real game over the
// folder's files: every win counts, every reveal judges the drawing its own copy showed, and a copy
// stopped while it holds a lock slows the others' frames by one bounded wait; their last saves wait for
// it at exit, so that no win is lost.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "Spawn.h"
#include "game/core/Constants.h"
#include "game/core/DrawTypeHelper.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"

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
        // Its output goes nowhere, so that the sleeping child keeps no pipe of the test runner open.
        _pid = reliability::Spawn({"flock", "-o", lock.string(), "sleep", "30"});
        _started = _pid > 0;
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

// The real program, its standard error going to a file, as a process of its own.
class Program {
  public:
    Program(const std::vector<std::string>& options, const std::filesystem::path& err) : _err(err) {
        std::vector<std::string> args = {std::string(DD_BINARY_DIR) + "/doodle-derby"};
        args.insert(args.end(), options.begin(), options.end());
        _pid = reliability::Spawn(args, "/dev/null", err.string(), true);
        _started = _pid > 0;
    }
    ~Program() {
        if (_started) ::kill(_pid, SIGKILL), Wait();
    }
    bool Started() const { return _started; }
    // Until its standard error holds `text`; false when it ended first.
    bool WaitForError(const std::string& text) {
        for (;;) {
            if (ReadText(_err).find(text) != std::string::npos) return true;
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _started = false;
                _status = status;
                return ReadText(_err).find(text) != std::string::npos;
            }
            ::usleep(20 * 1000);
        }
    }
    void Signal(int sig) { ::kill(_pid, sig); }
    // The exit code, or -1 when it did not exit normally.
    int Wait() {
        if (_started) {
            ::waitpid(_pid, &_status, 0);
            _started = false;
        }
        return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
    }

  private:
    std::filesystem::path _err;
    pid_t _pid = -1;
    bool _started = false;
    int _status = 0;
};

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The real program on a folder whose both locks another process holds: it plays its race (no frame waits
// for the lock), says once that it cannot save now, then waits at exit, saying so once a second, and
// saves the win once the holder lets go: exit 0, and the level on disk.
TEST(StoppedCopy, TheProgramPlaysOnThenWaitsAtExitAndSavesTheWinOnceTheLockIsFree) {
    TempDir dir;
    const auto data = dir.path / "data";
    std::filesystem::create_directory(data);
    LockHolder prefsHolder(data / "prefs.json.lock");
    LockHolder notesHolder(data / "notifications.json.lock");
    ASSERT_TRUE(prefsHolder.Started() && notesHolder.Started());
    Program game(
        {"--headless", "--seed", "5", "--data-dir", data.string(), "--script",
         std::string(DD_SOURCE_DIR) + "/tools/demo.script", "--trace", (dir.path / "trace").string()},
        dir.path / "err");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForError("Waiting for another copy of the game to let go of"))
        << ReadText(dir.path / "err");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
    prefsHolder.Stop();
    notesHolder.Stop();
    EXPECT_EQ(game.Wait(), 0) << ReadText(dir.path / "err");
    const std::string err = ReadText(dir.path / "err");
    EXPECT_EQ(Occurrences(err, "progress cannot be saved"), 1u) << err;
    EXPECT_EQ(Occurrences(err, "Lost:"), 0u) << err;
    EXPECT_EQ(platform::FilePreferenceStore(data).GetInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    // The trace acknowledges the level once it is on disk.
    const std::string trace = ReadText(dir.path / "trace");
    EXPECT_NE(trace.find(R"("key":"CurrentLevel","kind":"int","value":2)"), std::string::npos) << trace;
}

// SIGTERM while the program waits at exit ends the wait: what cannot be saved is named as lost, and the
// run fails instead of exiting 0.
TEST(StoppedCopy, ASignalDuringTheWaitAtExitEndsItWithALostLineAndAFailure) {
    TempDir dir;
    const auto data = dir.path / "data";
    std::filesystem::create_directory(data);
    LockHolder prefsHolder(data / "prefs.json.lock");
    ASSERT_TRUE(prefsHolder.Started());
    WriteText(dir.path / "script", "wait 2.5\ntap-element pseudoField\ntype Ada\nkey Enter\nwait 1\nquit\n");
    Program game({"--headless", "--seed", "3", "--data-dir", data.string(), "--script",
                  (dir.path / "script").string()},
                 dir.path / "err");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForError("Waiting for another copy")) << ReadText(dir.path / "err");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 1) << ReadText(dir.path / "err");
    const std::string err = ReadText(dir.path / "err");
    EXPECT_EQ(Occurrences(err, "Lost: preferences"), 1u) << err;
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    // The reminders' lock was free: they were saved all the same.
    EXPECT_TRUE(std::filesystem::exists(data / "notifications.json"));
}

// A value kept in memory by a refused save is traced when a later save writes it, not before, and the
// run's last save waits for the lock instead of dropping it.
TEST(StoppedCopy, APrefIsTracedOnceItIsOnDiskAndTheLastSaveWaitsForTheLock) {
    TempDir dir;
    std::vector<nlohmann::json> prefs;
    const int sink = platform::Trace::AddEventSink([&](std::string_view ev, const nlohmann::json& fields) {
        if (ev == "pref") prefs.push_back(fields);
    });
    LogCapture log;
    {
        platform::FilePreferenceStore store(dir.path);
        platform::GetServices().prefs = &store;
        auto holder = std::make_unique<LockHolder>(dir.path / "prefs.json.lock");
        ASSERT_TRUE(holder->Started());
        EXPECT_FALSE(store.SetInt(Constants::CURRENT_LEVEL_KEY, 2));
        EXPECT_EQ(store.AddInt(Constants::MONEY_AMOUNT_KEY, 5, 0), 5);
        EXPECT_TRUE(prefs.empty()) << prefs[0].dump();
        // Let go from another thread once the last save says it waits.
        std::thread release([&] {
            while (std::none_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                return l.find("Waiting for") != std::string::npos;
            }))
                ::usleep(20 * 1000);
            holder->Stop();
        });
        EXPECT_TRUE(store.FinishSaves());
        release.join();
        platform::GetServices().prefs = nullptr;
    }
    platform::Trace::RemoveSink(sink);
    ASSERT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs[0]["key"], Constants::CURRENT_LEVEL_KEY);
    EXPECT_EQ(prefs[0]["value"], 2);
    EXPECT_EQ(prefs[1]["key"], Constants::MONEY_AMOUNT_KEY);
    EXPECT_EQ(prefs[1]["value"], 5);
    platform::FilePreferenceStore after(dir.path);
    EXPECT_EQ(after.GetInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    EXPECT_EQ(after.GetInt(Constants::MONEY_AMOUNT_KEY, 0), 5);
}

}  // namespace
