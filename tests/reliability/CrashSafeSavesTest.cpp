// Crash safety of the saves: a writer process (tools/save_stress) saves preferences and reminders in a
// loop and is killed with SIGKILL at random moments, hundreds of times; after each kill both files must
// read back whole, holding either the value before or the value after the save that was interrupted.
// DD_SAVE_KILLS sets the number of kills (default 300, 60 in sanitizer builds, whose writer is several
// times slower; at most 18 s of kills unless set).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "../../tools/SaveStressSequence.h"
#include "../platform/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr int DEFAULT_KILLS = 60;
constexpr unsigned MAX_DELAY_US = 80000;  // after the writer is ready
#else
constexpr int DEFAULT_KILLS = 300;
constexpr unsigned MAX_DELAY_US = 12000;
#endif
using testutil::TempDir;

// One running writer and what it has reported so far.
class Writer {
  public:
    Writer(const std::filesystem::path& tool, const std::filesystem::path& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(tool.c_str(), tool.c_str(), dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        _out = fds[0];
    }
    ~Writer() {
        if (_pid > 0) Kill();
        ::close(_out);
    }

    // Reads what is there within `ms` milliseconds; false at end of output.
    bool Pump(int ms) {
        pollfd p{_out, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        ssize_t n = ::read(_out, buf, sizeof buf);
        if (n <= 0) return false;
        _pending.append(buf, size_t(n));
        for (size_t nl; (nl = _pending.find('\n')) != std::string::npos; _pending.erase(0, nl + 1)) {
            Line(_pending.substr(0, nl));
        }
        return true;
    }
    // Waits for the ready line; false when the writer ended or took longer than `ms`.
    bool WaitReady(int ms) {
        auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!ready && Clock::now() < until)
            if (!Pump(10)) return false;
        return ready;
    }
    // Kills the writer and collects its last words; returns its wait status.
    int Kill() {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        while (Pump(1000)) {
        }
        return status;
    }

    bool ready = false;
    int readyP = -1, readyN = -1;
    int lastP = -1, lastN = -1;  // the last save that returned, -1 for none since the start
    int lines = 0;

  private:
    void Line(const std::string& line) {
        ++lines;
        if (line.rfind("ready ", 0) == 0) {
            ready = std::sscanf(line.c_str(), "ready P%d N%d", &readyP, &readyN) == 2;
        } else if (line[0] == 'P') {
            lastP = std::atoi(line.c_str() + 1);
        } else if (line[0] == 'N') {
            lastN = std::atoi(line.c_str() + 1);
        }
    }

    pid_t _pid = -1;
    int _out = -1;
    std::string _pending;
};

// The save number a file holds now (0 when it does not exist), or nothing when it is not whole.
template <class Parse>
std::optional<int> IndexOnDisk(const std::filesystem::path& file, Parse parse, std::string& why) {
    if (!std::filesystem::exists(file)) return 0;
    std::string text = testutil::ReadText(file);
    return parse(text, why);
}

std::optional<int> PrefsOnDisk(const std::filesystem::path& dir, std::string& why) {
    return IndexOnDisk(
        dir / "prefs.json",
        [](const std::string& text, std::string& why) -> std::optional<int> {
            platform::FilePreferenceStore::Entries entries;
            std::vector<std::string> skipped;
            if (!platform::FilePreferenceStore::Parse(text, entries, why, skipped)) return std::nullopt;
            if (!skipped.empty()) return why = skipped.front(), std::nullopt;
            auto k = savestress::PrefsIndex(entries);
            if (!k) why = "entries from no single save";
            return k;
        },
        why);
}

std::optional<int> NotesOnDisk(const std::filesystem::path& dir, std::string& why) {
    return IndexOnDisk(
        dir / "notifications.json",
        [](const std::string& text, std::string& why) -> std::optional<int> {
            platform::FileNotificationCenter::State state;
            std::vector<std::string> skipped;
            if (!platform::FileNotificationCenter::Parse(text, state, why, skipped)) return std::nullopt;
            if (!skipped.empty()) return why = skipped.front(), std::nullopt;
            auto u = savestress::NotificationsIndex(state);
            if (!u) why = "reminders from no single save";
            return u;
        },
        why);
}

// True for the names a save may leave in the folder: the two files, their lock files and temporaries.
bool ExpectedName(const std::string& name, int& temporaries) {
    for (std::string file : {"prefs.json", "notifications.json"})
        if (name == file || name == file + ".lock") return true;
    for (std::string base : {"prefs.json.tmp-", "notifications.json.tmp-"}) {
        if (name.size() == base.size() + 6 && name.rfind(base, 0) == 0) return ++temporaries, true;
    }
    return false;
}

TEST(CrashSafeSaves, KilledWriterLeavesWholeFilesWithTheOldOrTheNewValue) {
    const std::filesystem::path tool = std::filesystem::path(DD_BINARY_DIR) / "save_stress";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
    const char* env = std::getenv("DD_SAVE_KILLS");
    const int target = env ? std::max(1, std::atoi(env)) : DEFAULT_KILLS;
    // Kills go on until the target is reached and one of them landed inside a save: bounded by a count,
    // not by time, so that a loaded machine takes longer but never checks less.
    const int maxKills = target * 20;

    TempDir dir;
    std::mt19937 rng(20261);
    int knownP = 0, knownN = 0;
    int kills = 0, duringStart = 0, midSave = 0, newerThanReported = 0, saves = 0;
    while ((kills < target || midSave == 0) && kills < maxKills) {
        Writer writer(tool, dir.path);
        // Most kills land among the saves; one in eight during start-up, when the files are read and
        // the leftovers of the previous kill are cleared.
        if (rng() % 8 == 0) {
            ++duringStart;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % (MAX_DELAY_US * 5 / 2)));
        } else {
            ASSERT_TRUE(writer.WaitReady(20000)) << "kill " << kills << ": the writer did not start";
            auto until = Clock::now() + std::chrono::microseconds(rng() % MAX_DELAY_US);
            while (Clock::now() < until) writer.Pump(0);
        }
        int status = writer.Kill();
        ++kills;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << kills << ": the writer ended by itself with status " << WEXITSTATUS(status)
            << " (3: it found a damaged or mixed file, 4: a save was refused)";
        if (writer.ready) {
            ASSERT_EQ(writer.readyP, knownP) << "kill " << kills;
            ASSERT_EQ(writer.readyN, knownN) << "kill " << kills;
        }
        const int lastP = writer.lastP >= 0 ? writer.lastP : knownP;
        const int lastN = writer.lastN >= 0 ? writer.lastN : knownN;
        saves += (lastP - knownP) + (lastN - knownN);

        std::string why;
        std::optional<int> p = PrefsOnDisk(dir.path, why);
        ASSERT_TRUE(p) << "kill " << kills << ": prefs.json is not whole: " << why;
        std::optional<int> n = NotesOnDisk(dir.path, why);
        ASSERT_TRUE(n) << "kill " << kills << ": notifications.json is not whole: " << why;
        // Before or after the save in progress: the last one reported, or the next.
        ASSERT_TRUE(*p == lastP || *p == lastP + 1)
            << "kill " << kills << ": prefs hold save " << *p << ", the writer reported " << lastP;
        ASSERT_TRUE(*n == lastN || *n == lastN + 1)
            << "kill " << kills << ": reminders hold save " << *n << ", the writer reported " << lastN;
        newerThanReported += (*p != lastP) + (*n != lastN);
        knownP = *p;
        knownN = *n;

        int temporaries = 0;
        for (const auto& name : testutil::FileNames(dir.path))
            ASSERT_TRUE(ExpectedName(name, temporaries)) << "kill " << kills << ": unexpected file " << name;
        midSave += temporaries > 0;
    }
    EXPECT_GT(midSave, 0) << "no kill landed inside a save in " << kills << " kills";

    // A normal start afterwards reads both files without a word and clears the leftovers.
    testutil::LogCapture log;
    {
        platform::FilePreferenceStore prefs(dir.path);
        platform::FileNotificationCenter notes(dir.path);
        EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), (knownP + 1) / 2);
        EXPECT_EQ(prefs.GetString("PlayerPseudo", "P0"), "P" + std::to_string(knownP / 2));
        EXPECT_EQ(int(notes.Pending().size()), knownN % 4);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    int temporaries = 0;
    for (const auto& name : testutil::FileNames(dir.path)) EXPECT_TRUE(ExpectedName(name, temporaries));
    EXPECT_EQ(temporaries, 0);
    std::cout << "[ NOTE     ] " << kills << " kills (" << duringStart << " during start-up), " << saves
              << " saves, " << midSave << " kills left a save half-written, " << newerThanReported
              << " found a save finished but not yet reported\n";
}

}  // namespace
