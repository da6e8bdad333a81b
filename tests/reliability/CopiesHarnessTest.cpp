// Many copies of the game on one data folder, each a process of its own winning races, while one of them
// is stopped (SIGSTOP) for 0.5 to 8 s at a moment it holds a save's lock, or while copies are killed
// (SIGKILL) at random. Each copy writes a line to a file of its own as soon as the trace acknowledges a
// win's save; at the end the level on disk is 1 + every acknowledged win: nothing acknowledged is lost,
// and with no kill every win is acknowledged.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "game/core/Constants.h"
#include "platform/Trace.h"
#include "platform/store/FilePreferenceStore.h"

namespace {

using game::Constants;
using reliability::GameRun;
using testutil::ReadText;
using testutil::TempDir;

// One copy: wins `races` races. Each time the trace acknowledges a save of the level, a line "ack N" goes to
// `acks` at once (so that a copy killed later still counts it): that save holds every win of this copy so
// far, N of them (wins kept back by a busy lock are saved together). The last line says how many it won.
// Exit 0 when the run's last saves went through.
int WinAndAcknowledge(const std::filesystem::path& data, int copy, int races,
                      const std::filesystem::path& acks) {
    const int fd = ::open(acks.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 11;
    int outcomes = 0;
    const int sink = platform::Trace::AddEventSink([&](std::string_view ev, const nlohmann::json& fields) {
        if (ev == "outcome" && fields.value("win", false)) ++outcomes;
        if (ev == "pref" && fields.value("key", "") == Constants::CURRENT_LEVEL_KEY) {
            const std::string line = "ack " + std::to_string(outcomes) + "\n";
            (void)!::write(fd, line.data(), line.size());
        }
    });
    int won = 0;
    bool finished = false;
    {
        GameRun run(data, 7000 + copy);
        if (!run.Open()) return 10;
        for (int i = 0; i < races; ++i) won += run.PlayRace(true).win ? 1 : 0;
        finished = run.runner->FinishSaves();
    }
    platform::Trace::RemoveSink(sink);
    const std::string last = "won " + std::to_string(won) + "\n";
    (void)!::write(fd, last.data(), last.size());
    ::close(fd);
    return finished && won == races ? 0 : 1;
}

struct Copy {
    pid_t pid = -1;
    std::filesystem::path acks;
    int status = 0;
    bool done = false;
};

struct Counts {
    int acks = 0, won = 0;
};

Counts Read(const std::filesystem::path& acks) {
    Counts c;
    std::istringstream in(ReadText(acks));
    std::string word;
    while (in >> word) {
        if (word == "ack") in >> c.acks;
        if (word == "won") in >> c.won;
    }
    return c;
}

std::vector<Copy> Launch(const std::filesystem::path& dir, int copies, int races) {
    std::vector<Copy> out;
    for (int i = 0; i < copies; ++i) {
        Copy c;
        c.acks = dir / ("acks" + std::to_string(i));
        c.pid = ::fork();
        if (c.pid == 0) ::_exit(WinAndAcknowledge(dir / "data", i, races, c.acks));
        out.push_back(c);
    }
    return out;
}

bool Reap(Copy& c, bool wait) {
    if (c.done) return true;
    if (::waitpid(c.pid, &c.status, wait ? 0 : WNOHANG) != c.pid) return false;
    c.done = true;
    return true;
}

bool AnyRunning(std::vector<Copy>& copies) {
    bool running = false;
    for (auto& c : copies) running = !Reap(c, false) || running;
    return running;
}

// The process that holds the flock of `lock` now, from /proc/locks; -1 when none does.
pid_t LockHolder(const std::filesystem::path& lock) {
    struct stat st {};
    if (::stat(lock.c_str(), &st) != 0) return -1;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string n, kind, advisory, mode, device;
        pid_t pid = -1;
        if (!(in >> n >> kind)) continue;
        if (kind == "->") continue;  // a waiter
        if (!(in >> advisory >> mode >> pid >> device) || kind != "FLOCK" || mode != "WRITE") continue;
        const auto colon = device.rfind(':');
        if (colon != std::string::npos && std::stoull(device.substr(colon + 1)) == st.st_ino) return pid;
    }
    return -1;
}

TEST(CopiesHarness, TwelveCopiesWithOneStoppedWhileItHoldsTheLockLoseNoWin) {
    constexpr int COPIES = 12, RACES = 2;
    for (double stop : {0.5, 2.0, 8.0}) {
        SCOPED_TRACE("stopped " + std::to_string(stop) + " s");
        TempDir dir;
        std::vector<Copy> copies = Launch(dir.path, COPIES, RACES);
        std::set<pid_t> ours;
        for (const auto& c : copies) ours.insert(c.pid);
        // Waits for a moment when one copy holds a lock, stops it there, and lets it go after `stop`.
        bool stopped = false;
        const auto data = dir.path / "data";
        for (int tries = 0; !stopped && tries < 200000 && AnyRunning(copies); ++tries) {
            for (const char* lock : {"prefs.json.lock", "notifications.json.lock"}) {
                const pid_t holder = LockHolder(data / lock);
                if (!ours.count(holder)) continue;
                ::kill(holder, SIGSTOP);
                if (LockHolder(data / lock) != holder) {
                    ::kill(holder, SIGCONT);
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::duration<double>(stop));
                ::kill(holder, SIGCONT);
                stopped = true;
                break;
            }
            if (!stopped) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(stopped) << "no copy was ever seen holding a lock";
        Counts total;
        for (auto& c : copies) {
            Reap(c, true);
            EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << "copy " << c.pid;
            Counts one = Read(c.acks);
            EXPECT_EQ(one.acks, one.won) << ReadText(c.acks);
            total.acks += one.acks;
            total.won += one.won;
        }
        EXPECT_EQ(total.won, COPIES * RACES);
        EXPECT_EQ(total.acks, total.won) << "a win was never acknowledged";
        const int level = platform::FilePreferenceStore(data).GetInt(Constants::CURRENT_LEVEL_KEY, 1);
        EXPECT_EQ(level, 1 + total.acks);
        std::cout << "[ NOTE     ] " << COPIES << " copies, one stopped " << stop
                  << " s holding a lock: " << total.won << " wins, " << total.acks << " acknowledged, level "
                  << level << "\n";
    }
}

TEST(CopiesHarness, CopiesKilledAtRandomNeverLoseAnAcknowledgedWin) {
    std::mt19937 rng(20270104);
    for (int round = 0; round < 4; ++round) {
        const int copiesCount = 8 + int(rng() % 9), races = 4;
        SCOPED_TRACE(std::to_string(copiesCount) + " copies");
        TempDir dir;
        std::vector<Copy> copies = Launch(dir.path, copiesCount, races);
        // A third of the copies are killed, each at a random moment of the first 0.8 s (a copy's four races
        // take about a second here; a slower machine kills them earlier in their runs).
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::pair<int, Copy*>> doomed;
        std::vector<Copy*> order;
        for (auto& c : copies) order.push_back(&c);
        std::shuffle(order.begin(), order.end(), rng);
        for (int i = 0; i < copiesCount / 3; ++i) doomed.push_back({int(rng() % 800), order[i]});
        std::sort(doomed.begin(), doomed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        int kills = 0;
        for (auto& [ms, c] : doomed) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
            if (!Reap(*c, false)) ::kill(c->pid, SIGKILL), ++kills;
        }
        Counts total;
        for (auto& c : copies) {
            Reap(c, true);
            total.acks += Read(c.acks).acks;
        }
        const int level =
            platform::FilePreferenceStore(dir.path / "data").GetInt(Constants::CURRENT_LEVEL_KEY, 1);
        // Every acknowledged win is on disk; a kill between a save and its acknowledgement may leave one
        // more.
        EXPECT_GE(level - 1, total.acks);
        EXPECT_LE(level - 1, total.acks + kills);
        std::cout << "[ NOTE     ] " << copiesCount << " copies, " << kills << " killed: " << total.acks
                  << " acknowledged wins, level " << level << "\n";
    }
}

}  // namespace
