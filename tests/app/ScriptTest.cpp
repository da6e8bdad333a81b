// The script language and the command line: what parses, and the line named by every error.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Script.h"

using namespace app;

TEST(Script, ParsesEveryCommandAndSkipsComments) {
    std::string error;
    auto s = ParseScript(
        "# demo\n"
        "wait 1.5\n"
        "tap 0.5 0.1   # lower third\n"
        "press 0 1\nmove 0.5 0.5\nrelease 1 0\n"
        "tap-element answer1\n"
        "type Zoé # not a comment\n"
        "key Space\n"
        "screenshot out/menu.png\n"
        "wait-for reveal 30\n"
        "wait-for scene\n"
        "\n"
        "quit\n",
        error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->commands.size(), 12u);
    EXPECT_EQ(s->commands[3].op, ScriptOp::Move);
    EXPECT_FLOAT_EQ(s->commands[3].x, 0.5f);
    s->commands.erase(s->commands.begin() + 3);
    EXPECT_EQ(s->commands[0].seconds, 1.5);
    EXPECT_EQ(s->commands[1].op, ScriptOp::Tap);
    EXPECT_FLOAT_EQ(s->commands[1].y, 0.1f);
    EXPECT_EQ(s->commands[4].text, "answer1");
    EXPECT_EQ(s->commands[5].text, "Zoé # not a comment");
    EXPECT_EQ(s->commands[8].seconds, 30);
    EXPECT_EQ(s->commands[9].seconds, 60);  // the default limit
    EXPECT_EQ(s->commands[10].line, 14);
}

TEST(Script, AcceptsTheGearAndTheTextEditingKeys) {
    for (const char* key : {"G", "Left", "Right", "Home", "End", "Delete", "Ctrl+A", "Ctrl+C", "Ctrl+V",
                            "Ctrl+X", "Shift+Left", "Shift+Right", "Shift+Home", "Shift+End"}) {
        std::string error;
        auto s = ParseScript(std::string("key ") + key + "\n", error);
        ASSERT_TRUE(s) << key << ": " << error;
        EXPECT_EQ(s->commands.at(0).text, key);
    }
}

TEST(Script, ErrorsNameTheLine) {
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"wait\n", "line 1: wait needs"},
        {"wait -1\n", "line 1: wait needs"},
        {"# c\ntap 0.5\n", "line 2: tap needs X Y"},
        {"tap 2 0.5\n", "line 1: tap coordinates must lie in 0..1"},
        {"move 0.5\n", "line 1: move needs X Y"},
        {"tap x y\n", "line 1: tap needs"},
        {"key PageUp\n", "line 1: unknown key 'PageUp'"},
        {"screenshot shot.jpg\n", "line 1: screenshot file must end in .png"},
        {"wait 1\nwait-for\n", "line 2: wait-for needs"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"quit now\n", "line 1: quit takes no arguments"},
        {"type\n", "line 1: type needs some text"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.source, error)) << c.source;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
    }
}

TEST(Options, ParsesTheContractAndRejectsTheRest) {
    const char* ok[] = {"dd", "--headless", "--seed", "7",          "--size", "1080x1920", "--fps",
                        "30", "--trace",    "-",      "--data-dir", "/tmp/x", "--script",  "s.txt"};
    std::string error;
    auto o = ParseOptions(14, ok, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->trace, "-");

    const std::vector<std::vector<const char*>> bad = {{"dd", "--bogus"},     {"dd", "--seed"},
                                                       {"dd", "--seed", "x"}, {"dd", "--size", "540"},
                                                       {"dd", "--fps", "0"},  {"dd", "--size", "9x9"}};
    for (auto& args : bad) {
        EXPECT_FALSE(ParseOptions(int(args.size()), args.data(), error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
}
