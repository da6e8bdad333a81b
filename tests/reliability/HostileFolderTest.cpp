// A data folder holding what no copy of the game wrote there: FIFOs, sockets, folders, symbolic and hard
// links in place of the saves and their locks. The real program neither hangs nor writes outside the folder,
// and says what it refused; listing the reminders changes nothing on disk.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "../platform/TempDir.h"

namespace {

using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

// What one run left behind: RunProgram fills it, and the tests print err beside a failed check, so
// the program's own log explains the failure.
struct Outcome {
    int status = -1;  // exit status, -1 when it did not exit by itself
    std::string err;
};

// Runs the program with `args` (and the log on standard error), stopped after 20 s.
Outcome RunProgram(const std::filesystem::path& work, const std::string& args) {
    // DD_QUIET is removed from the child's environment only, so a value set for the test run
    // cannot reach the program.
    std::string command = "env -u DD_QUIET timeout 20 ";
    command += DD_BINARY_DIR;
    // A shell splits this line, so args and work must hold no spaces or shell characters.
    command +=
        "/doodle-derby " + args + " </dev/null >" + (work / "out").string() + " 2>" + (work / "err").string();
    int status = std::system(command.c_str());
    Outcome o;
    // std::system returns a wait status, not an exit code. timeout exits with 124 when it had to
    // stop the program, so a hang leaves status at -1 and fails the checks for 0.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 124) o.status = WEXITSTATUS(status);
    o.err = ReadText(work / "err");
    return o;
}

// Every file under `dir` with its contents (links by their target).
std::map<std::string, std::string> Listing(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    // The iterator would throw on a missing folder; here that gives an empty map.
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const auto name = e.path().lexically_relative(dir).string();
        // Links are tested first because is_regular_file follows them: a link to a file would
        // otherwise be listed by its target's contents. FIFOs and sockets fall to the last branch
        // and are never opened, since reading a FIFO with no writer would block the test.
        if (e.is_symlink())
            out[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            out[name] = ReadText(e.path());
        else
            out[name] = "(special)";
    }
    return out;
}

// Overlapping matches count too, because the search resumes one character on: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(HostileFolder, FifosAndLinksInTheDataFolderAreRefusedWithoutHangingOrWritingOutside) {
    using Setup =
        std::function<void(const std::filesystem::path& data, const std::filesystem::path& outside)>;
    // A failed ASSERT inside these lambdas returns from the lambda only; the failure is recorded,
    // but the case still runs on.
    auto fifo = [](const char* name) -> Setup {
        return [name](auto& data, auto&) { ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0); };
    };
    // The target need not exist. With "made.lock" the link dangles, so a program that created its
    // lock through it would add a file to the outside listing.
    auto link = [](const char* name, const char* target) -> Setup {
        return [name, target](auto& data, auto& outside) {
            std::filesystem::create_symlink(outside / target, data / name);
        };
    };
    // Unlike a symbolic link, this needs an existing target on the same file system, which holds
    // as both folders sit in one TempDir.
    auto hardLink = [](const char* name, const char* target) -> Setup {
        return [name, target](auto& data, auto& outside) {
            std::filesystem::create_hard_link(outside / target, data / name);
        };
    };
    auto folder = [](const char* name) -> Setup {
        return [name](auto& data, auto&) { std::filesystem::create_directory(data / name); };
    };
    auto socket = [](const char* name) -> Setup {
        return [name](auto& data, auto&) {
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const std::string path = (data / name).string();
            // Strictly less, so that the zeroed addr keeps a terminating null after the copied
            // path.
            ASSERT_LT(path.size(), sizeof addr.sun_path);
            std::copy(path.begin(), path.end(), addr.sun_path);
            // bind creates the socket's entry in the folder, and it stays there after the
            // descriptor is closed.
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            ::close(fd);
        };
    };
    struct Case {
        const char* name;
        Setup setup;
        const char* named;                        // the file the log line names
        // Used by the cases that give only three values.
        const char* said = "not a regular file";  // what the line says of it
    };
    // The last case names no file: no refusal is expected in the log, yet the outside file sharing
    // its contents must still be unchanged.
    const std::vector<Case> cases = {
        {"prefs.json as a FIFO", fifo("prefs.json"), "prefs.json"},
        {"notifications.json as a FIFO", fifo("notifications.json"), "notifications.json"},
        {"analytics.jsonl as a FIFO", fifo("analytics.jsonl"), "analytics.jsonl"},
        {"analytics.jsonl linked outside", link("analytics.jsonl", "log.txt"), "analytics.jsonl"},
        {"prefs.json linked outside", link("prefs.json", "prefs.json"), "prefs.json"},
        {"prefs.json.lock linked to a new file outside", link("prefs.json.lock", "made.lock"),
         "prefs.json.lock"},
        {"notifications.json.lock as a FIFO", fifo("notifications.json.lock"), "notifications.json.lock"},
        {"prefs.json.lock as a folder", folder("prefs.json.lock"), "prefs.json.lock", "was a folder"},
        {"prefs.json.lock as a socket", socket("prefs.json.lock"), "prefs.json.lock", "was a socket"},
        {"analytics.jsonl as a socket", socket("analytics.jsonl"), "analytics.jsonl", "it is a socket"},
        {"prefs.json as a socket", socket("prefs.json"), "prefs.json", "it is a socket, not a regular file"},
        {"analytics.jsonl hard-linked outside", hardLink("analytics.jsonl", "log.txt"), "analytics.jsonl",
         "linked from another place too"},
        {"prefs.json hard-linked outside", hardLink("prefs.json", "prefs.json"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto data = dir.path / "data", outside = dir.path / "outside";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(outside);
        WriteText(outside / "log.txt", "not the game's\n");
        WriteText(outside / "prefs.json", R"({"version":1,"entries":{"CurrentLevel":{"int":7}}})");
        c.setup(data, outside);
        // Taken after the setup, so that any difference comes from the program's runs.
        const auto before = Listing(outside);
        WriteText(dir.path / "script",
                  "wait 2.5\ntap-element pseudoField\ntype Z\nkey Enter\ntap 0.5 0.15\nwait-for question "
                  "10\nwait 1\nquit\n");

        Outcome play = RunProgram(dir.path, "--headless --seed 3 --data-dir " + data.string() + " --script " +
                                                (dir.path / "script").string());
        EXPECT_EQ(play.status, 0) << play.err;
        if (*c.named) {
            EXPECT_GE(Count(play.err, "/data/" + std::string(c.named)), 1u) << play.err;
            EXPECT_GE(Count(play.err, c.said), 1u) << play.err;
        }
        // Guards against a message that already ends in this phrase having it appended again.
        EXPECT_EQ(Count(play.err, "not a regular file, not a regular file"), 0u) << play.err;
        Outcome list = RunProgram(dir.path, "--notifications --data-dir " + data.string());
        EXPECT_EQ(list.status, 0) << list.err;
        // Checked after both runs; a file added, removed or altered outside makes the maps differ.
        EXPECT_EQ(Listing(outside), before);
    }
}

TEST(HostileFolder, ListingRemindersChangesNothingOnDisk) {
    TempDir dir;
    // A missing folder stays missing.
    Outcome missing = RunProgram(dir.path, "--notifications --data-dir " + (dir.path / "none").string());
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "none"));

    // A damaged file stays where it is, and no lock file appears.
    const auto data = dir.path / "data";
    std::filesystem::create_directories(data);
    // The JSON breaks off inside the array, so it cannot be parsed.
    WriteText(data / "notifications.json", "{\"version\": 1, \"pending\": [");
    const auto before = Listing(data);
    Outcome damaged = RunProgram(dir.path, "--notifications --data-dir " + data.string());
    EXPECT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_EQ(ReadText(dir.path / "out"), "No pending reminders.\n");
    // Exactly one mention, so the damage is reported but not repeated.
    EXPECT_EQ(Count(damaged.err, "notifications.json"), 1u) << damaged.err;
    // Names are compared as well as contents, so a renamed file or a new lock would show.
    EXPECT_EQ(Listing(data), before);
}

}  // namespace
