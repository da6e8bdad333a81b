// The script language and the command line: what parses, and the line named by every error.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Script.h"

using namespace app;

// One script runs through the commands, with comment lines, a trailing comment and a blank line
// mixed in. The parser has to drop those from the command list yet still count them as source
// lines.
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
    // Fourteen source lines give twelve commands: the opening comment and the blank line add none.
    ASSERT_EQ(s->commands.size(), 12u);
    EXPECT_EQ(s->commands[3].op, ScriptOp::Move);
    EXPECT_FLOAT_EQ(s->commands[3].x, 0.5f);
    // The move is checked first and then taken out, so every index below is one lower than in the
    // script: release goes from 4 to 3 and quit from 11 to 10. A command added to the script
    // before these shifts them again.
    s->commands.erase(s->commands.begin() + 3);
    EXPECT_EQ(s->commands[0].seconds, 1.5);
    EXPECT_EQ(s->commands[1].op, ScriptOp::Tap);
    EXPECT_FLOAT_EQ(s->commands[1].y, 0.1f);
    EXPECT_EQ(s->commands[4].text, "answer1");
    // Text to type runs to the end of its line, so the # stays part of it, whereas the one after
    // the tap's coordinates starts a comment.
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
        // The key's name is kept as written, modifier included.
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
        {"key Tab\n", "line 1: unknown key 'Tab'"},
        {"screenshot shot.jpg\n", "line 1: screenshot file must end in .png"},
        {"wait 1\nwait-for\n", "line 2: wait-for needs"},
        {"jump 3\n", "line 1: unknown command 'jump'"},
        {"quit now\n", "line 1: quit takes no arguments"},
        {"type\n", "line 1: type needs some text"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.source, error)) << c.source;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the wording after the expected part may change freely, the line number may not.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
    }
}

TEST(Options, ParsesTheContractAndRejectsTheRest) {
    // The count passed to the parser below is written by hand, so it must change with this list.
    // The --headless flag has to stay, since --fps and --script are refused without it.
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

    // An unknown option, a missing value, a value that is no number, a size without a height, a
    // zero rate and a tiny size.
    const std::vector<std::vector<const char*>> bad = {{"dd", "--bogus"},     {"dd", "--seed"},
                                                       {"dd", "--seed", "x"}, {"dd", "--size", "540"},
                                                       {"dd", "--fps", "0"},  {"dd", "--size", "9x9"}};
    for (auto& args : bad) {
        EXPECT_FALSE(ParseOptions(int(args.size()), args.data(), error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
}

// --help names every key the window takes, the controller's buttons too.
TEST(Options, HelpListsEveryKey) {
    const std::string help = UsageText();
    // F and G are searched with a space on both sides, as a bare capital would also be found
    // inside other words.
    for (const char* key :
         {"1 2 3 4", "Space",  "Enter",  " F ",   " G ",   "Escape",    "F11",         "Ctrl+Q",
          "Left",    "Right",  "Home",   "End",   "Shift", "Backspace", "Delete",      "Ctrl+A",
          "Ctrl+C",  "Ctrl+V", "Ctrl+X", "D-pad", "stick", "A taps",    "B goes back", "Start"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

// --name=value reads as --name value; options that would do nothing are refused with the reason.
TEST(Options, TakeValuesAfterAnEqualsSignAndRefuseOptionsThatWouldDoNothing) {
    const char* ok[] = {"dd",       "--headless", "--seed=7",  "--size=390x844",
                        "--fps=30", "--script=-", "--race=ABC"};
    std::string error;
    auto o = ParseOptions(7, ok, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->width, 390);
    // Tells a size given on the command line from the default one; the bare command below leaves
    // it false.
    EXPECT_TRUE(o->sizeAsked);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->race, "ABC");
    const char* plain[] = {"dd"};
    EXPECT_FALSE(ParseOptions(1, plain, error)->sizeAsked);

    // The cases cover options that need --headless, with --trace not standing in for it, and
    // values that are empty or, for the race code, only blanks. A flag given a value and a
    // misspelt name are refused too.
    struct Case {
        std::vector<const char*> args;
        std::string message;
    } cases[] = {
        {{"dd", "--script", "s.txt"}, "--script works only with --headless"},
        {{"dd", "--fps", "30"}, "--fps works only with --headless"},
        {{"dd", "--fps=60", "--trace", "-"}, "--fps works only with --headless"},
        {{"dd", "--headless", "--race", ""}, "--race needs a race code"},
        {{"dd", "--race= \t"}, "--race needs a race code"},
        {{"dd", "--headless", "--script="}, "--script needs a file"},
        {{"dd", "--data-dir", ""}, "--data-dir needs a folder"},
        {{"dd", "--headless=1"}, "option --headless takes no value"},
        {{"dd", "--seed=x"}, "--seed needs a whole number, got 'x'"},
        {{"dd", "--sed=1"}, "unknown option '--sed=1'"},
    };
    for (const auto& c : cases) {
        // The last argument labels a failure.
        SCOPED_TRACE(c.args.back());
        EXPECT_FALSE(ParseOptions(int(c.args.size()), c.args.data(), error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}
