// The drawing vocabulary on both sides of the page: the constants module the build writes for the page's
// player, and the player itself, hold to the C++ lists the encoder is built from.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/DrawOps.h"

namespace {

std::vector<std::string> CppOpcodes() {
#define DD_OPCODE_NAME(call, opcode, kind) #opcode,
    return {DD_PAINT_OPCODES(DD_OPCODE_NAME)};
#undef DD_OPCODE_NAME
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every match of the regex's first group, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

}  // namespace

TEST(DrawOps, ThePagesConstantsNumberTheOpcodesOfTheCppListInItsOrder) {
    const std::vector<std::string> names = CppOpcodes();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "an opcode twice";

    const std::string js = ReadFile(DD_BINARY_DIR "/DrawOps.js");
    ASSERT_FALSE(js.empty()) << DD_BINARY_DIR "/DrawOps.js is missing: the build writes it";
    std::vector<std::pair<std::string, int>> page;
    const std::regex entry(R"(\n  ([A-Z0-9_]+): (\d+),)");
    for (auto it = std::sregex_iterator(js.begin(), js.end(), entry); it != std::sregex_iterator(); ++it)
        page.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    std::vector<std::pair<std::string, int>> cpp;
    for (size_t i = 0; i < names.size(); ++i) cpp.emplace_back(names[i], int(i));
    EXPECT_EQ(page, cpp);
}

TEST(DrawOps, ThePagesPlayerReadsEveryOpcodeByNameAndNoneByNumber) {
    const std::vector<std::string> names = CppOpcodes();
    const std::set<std::string> opcodes(names.begin(), names.end());
    const std::string player = ReadFile(DD_SOURCE_DIR "/src/platform/web/WebPainter.js");
    ASSERT_FALSE(player.empty());

    // The names it takes from DD_OP are the opcodes, all of them.
    const std::vector<std::string> taken = Matches(player, R"(const \{([^}]*)\} = DD_OP;)");
    ASSERT_EQ(taken.size(), 1u) << "the player takes its opcodes from DD_OP once";
    const std::vector<std::string> takenNames = Matches(taken[0], R"(([A-Z0-9_]+))");
    EXPECT_EQ(std::set<std::string>(takenNames.begin(), takenNames.end()), opcodes);

    // Each opcode is played, and every case of its switches is an opcode by name.
    std::set<std::string> played;
    for (const std::string& c : Matches(player, R"(case ([A-Za-z0-9_]+):)")) {
        EXPECT_TRUE(opcodes.count(c)) << "case " << c << " is not an opcode of DrawOps.h";
        played.insert(c);
    }
    EXPECT_EQ(played, opcodes);
}
