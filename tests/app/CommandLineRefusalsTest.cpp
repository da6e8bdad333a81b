// What the program refuses before or while it runs a script: waits too long to run, scripts that are not
// text files of a sane size, empty option values, a trace it cannot write and a screenshot it cannot
// write. Each is one message and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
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
        {"--data-dir ''", "--data-dir needs a value that is not empty"},
        {"--script ''", "--script needs a value that is not empty"},

    };
    const std::string program = std::string(DD_BINARY_DIR) + "/doodle-derby";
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
