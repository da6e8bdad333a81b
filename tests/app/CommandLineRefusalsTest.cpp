// What the program refuses before or while it runs a script: waits too long to run, scripts that are not
// text files of a sane size, empty option values, a trace it cannot write and a screenshot it cannot
// write. Each is one message and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../platform/TempDir.h"

namespace {

using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

TEST(CommandLineRefusals, EachIsOneMessageAndExitStatusTwo) {
    TempDir dir;
    const auto script = [&](const std::string& name, const std::string& text) {
        WriteText(dir.path / name, text);
        return (dir.path / name).string();
    };
    std::string big(2 * 1024 * 1024, '#');
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"--script " + script("long-wait", "wait 3.6e7\n"), "line 1: wait is longer than one day"},
        {"--script " + script("huge-limit", "wait-for outcome 1e300\n"), "line 1: wait-for limit is longer"},
        {"--script /dev/zero", "larger than 1 MiB"},
        {"--script " + script("big", big), "larger than 1 MiB"},
        {"--script " + dir.path.string(), "it is a folder"},
        {"--script " + script("nul", std::string("wait 1\ntap\0 0.5 0.5\n", 20)), "line 2: a NUL byte"},
        {"--script " + script("nul-word", std::string("bad\x01\0x\n", 7)), "line 1:"},
        {"--script " + script("ok", "wait 0.5\nquit\n") + " --trace /dev/full",
         "cannot write trace file /dev/full"},
        {"--daily 2027-02-30", "--daily: '2027-02-30' is not a date"},
        {"--daily tomorrow", "--daily: 'tomorrow' is not a date"},
        {"--data-dir ''", "--data-dir needs a folder, got ''"},
        {"--script ''", "--script needs a file ('-' reads standard input), got ''"},

    };
    const std::string program = DD_BINARY_DIR "/doodle-derby";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = "env -u DD_QUIET timeout 20 " + program + " --headless --seed 1 " +
                                    c.args + " </dev/null >/dev/null 2>" + (dir.path / "err").string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = ReadText(dir.path / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Bytes of the script are never echoed raw.
        for (char ch : err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << int(ch) << " in " << err;
    }
}

// Options that would do nothing, and a display that does not answer, are refused before any window:
// one line naming the reason (for the display: the program's own other ways to play) and exit 2.
TEST(CommandLineRefusals, OptionsThatDoNothingAndADeadDisplay) {
    TempDir dir;
    int n = 91;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    // libdbus, which SDL's video opens, keeps its globals to the end of the process: not ours to report in
    // a sanitizer build.
    WriteText(dir.path / "lsan.supp", "leak:libdbus-1.so\n");
    const std::string dead = "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY LSAN_OPTIONS=suppressions=" +
                             (dir.path / "lsan.supp").string() + " DISPLAY=:" + std::to_string(n) + " ";
    struct Case {
        std::string env, args, message;
    };
    const Case cases[] = {
        {"", "--script /dev/null", "--script works only with --headless"},
        {"", "--fps=30", "--fps works only with --headless"},
        {"", "--headless --race ''", "--race needs a race code"},
        {dead, "--seed=1", "nothing answers at the display :" + std::to_string(n)},
        {dead, "", "doodle-derby --headless plays a demo race without a window"},
    };
    const std::string program = DD_BINARY_DIR "/doodle-derby";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = c.env + "timeout 20 " + program + " --data-dir " + dir.path.string() +
                                    " " + c.args + " </dev/null >/dev/null 2>" + (dir.path / "err").string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << "not 124: the program never runs on unseen";
        const std::string err = ReadText(dir.path / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find("./play"), std::string::npos) << err;
    }
}

// A screenshot into a FIFO (or anything but a regular file) fails that script line at once, never blocks.
TEST(CommandLineRefusals, AScreenshotIntoAFifoFailsItsLineInsteadOfBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "shot.png").c_str(), 0644), 0);
    WriteText(dir.path / "script", "wait 0.5\nscreenshot " + (dir.path / "shot.png").string() + "\nquit\n");
    const std::string command = "env -u DD_QUIET timeout 20 " + std::string(DD_BINARY_DIR) +
                                "/doodle-derby --headless --seed 1 --size 64x64 --script " +
                                (dir.path / "script").string() + " </dev/null >/dev/null 2>" +
                                (dir.path / "err").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 is the timeout: the screenshot blocked";
    const std::string err = ReadText(dir.path / "err");
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
    EXPECT_NE(err.find("it is a FIFO, not a regular file"), std::string::npos) << err;
}

}  // namespace
