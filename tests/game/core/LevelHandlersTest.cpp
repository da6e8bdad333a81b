// Level setup: loop levels, bot strengths, the racers, the drawn pseudonyms and the name cuts.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "engine/Random.h"
#include "game/core/LevelHandlers.h"
#include "game/core/Utf8.h"

using game::FlagType;
using game::LevelHandlers;

namespace {

using LevelHandlersTest = GameFixture;

// Runs level setup from a saved level number and a seeded generator, then inspects the racers it
// leaves in the shared level. InitializeLevel fills that level anew on each call, while
// GetDataLevel returns the current one and sets one up only if there is none. The bots' names pass
// through the same shortening that the later tests check alone, down to the UTF-8 counting beneath
// it.
TEST_F(LevelHandlersTest, SavedLevelGivesLoopLevelAndBotStrengths) {
    struct Case {
        int32_t saved, loop, first, second;
    };
    // Strengths follow the loop level, so 11 repeats 1 and 30 repeats 10. Loop levels below 1 give
    // both bots strength 1. A saved 0 stays 0 here, although DataState::GetCurrentLoopLevel turns
    // it into 10.
    const Case cases[] = {
        {0, 0, 1, 1},     {1, 1, 28, 23},  {2, 2, 32, 25},   {3, 3, 35, 30},
        {4, 4, 33, 40},   {5, 5, 37, 43},  {6, 6, 48, 50},   {7, 7, 50, 55},
        {8, 8, 49, 55},   {9, 9, 53, 60},  {10, 10, 50, 65}, {11, 1, 28, 23},
        {20, 10, 50, 65}, {25, 5, 37, 43}, {30, 10, 50, 65}, {-3, -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        store.SetInt("CurrentLevel", c.saved);
        // Writing the preference does not touch a level that already exists; setup has to run
        // again to pick it up.
        LevelHandlers::InitializeLevel();
        const game::DataLevel& level = LevelHandlers::GetDataLevel();
        EXPECT_EQ(level.indexLevel, c.loop);
        ASSERT_EQ(level.players.size(), 3u);
        EXPECT_EQ(level.players[1]->botLevel, c.first);
        EXPECT_EQ(level.players[2]->botLevel, c.second);
    }
}

TEST_F(LevelHandlersTest, FreshInstallBuildsThreeRacersInIndexOrder) {
    // There is no InitializeLevel call: asking for the level is enough to build it.
    const game::DataLevel& level = LevelHandlers::GetDataLevel();
    EXPECT_EQ(level.indexLevel, 1);
    ASSERT_EQ(level.players.size(), 3u);
    const FlagType flags[] = {FlagType::UNITED_STATE, FlagType::UNITED_KINGDOM, FlagType::GERMANY};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const game::Player& p = *level.players[i];
        EXPECT_EQ(p.index, i);
        EXPECT_EQ(p.flag, flags[i]);
        EXPECT_EQ(p.isBot, i != 0);
        // Racer 0 is the human player, whose record carries no name; only the bots get one at
        // setup.
        EXPECT_EQ(p.pseudo.has_value(), i != 0);
        EXPECT_EQ(p.totalPoints, 0);
    }
    EXPECT_EQ(level.players[0]->botLevel, 1);
}

// The level object stays the same across setups; its racers are new records each time.
TEST_F(LevelHandlersTest, SetupReplacesRacersButKeepsTheLevel) {
    game::DataLevel& level = LevelHandlers::GetDataLevel();
    // Setup leaves the round index alone, so 4 survives it, while the points vanish with the old
    // racer record. Pointers to racers must not be kept across InitializeLevel.
    level.SetIndexRound(4);
    level.players[0]->SetPoints(3);
    LevelHandlers::InitializeLevel();
    EXPECT_EQ(&LevelHandlers::GetDataLevel(), &level);
    EXPECT_EQ(level.indexRound, 4);
    EXPECT_EQ(level.players[0]->totalPoints, 0);

    // Dropping the level ends the use of the reference above; the next GetDataLevel builds another
    // with its three racers.
    LevelHandlers::SetDataLevel(nullptr);
    EXPECT_EQ(LevelHandlers::GetDataLevel().players.size(), 3u);
}

// The two names come from two draws in 0..69 in order, are cut, logged and traced.
TEST_F(LevelHandlersTest, BotNamesComeFromTwoOrderedDraws) {
    // Level 14 folds to 4, which gives the strengths 33 and 40 expected in the trace.
    store.SetInt("CurrentLevel", 14);
    for (uint64_t seed : {1u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        // The upper bound is excluded, so 70 reaches the last of the seventy names. The two
        // initializers run left to right, which fixes k1 as the first draw.
        int k1 = engine::Random::Range(0, 70), k2 = engine::Random::Range(0, 70);
        std::string name1 = LevelHandlers::ShortenBotName(LevelHandlers::PSEUDOS[k1]);
        std::string name2 = LevelHandlers::ShortenBotName(LevelHandlers::PSEUDOS[k2]);

        // The same seed replays the same numbers, so this holds only while setup draws nothing
        // before the two names. An extra draw there would shift both.
        engine::Random::Seed(seed);
        logLines.clear();
        traces.clear();
        LevelHandlers::InitializeLevel();
        const game::DataLevel& level = LevelHandlers::GetDataLevel();
        EXPECT_EQ(level.players[1]->pseudo, name1);
        EXPECT_EQ(level.players[2]->pseudo, name2);
        EXPECT_EQ(logLines, (std::vector<std::string>{"pseudo1 : " + name1, "pseudo2 : " + name2}));
        auto events = TracesNamed("level");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["loop"], 4);
        EXPECT_EQ(events[0]["bots"], nlohmann::json::array({33, 40}));
        EXPECT_EQ(events[0]["names"], nlohmann::json::array({name1, name2}));
    }
}

TEST_F(LevelHandlersTest, NameCutsCountCharactersNotBytes) {
    struct Case {
        const char* name;
        const char* bot;
        const char* player;
    };
    // Up to 8 characters a name stays whole. Beyond that a bot keeps 5 and the player 4, followed
    // by three dots: the 9 characters of Abcdefghi become Abcde... and Abcd...
    const Case cases[] = {
        {"PredatorDragon", "Preda...", "Pred..."},
        {"ZeroNever", "ZeroN...", "Zero..."},
        {"GtRaptor", "GtRaptor", "GtRaptor"},
        {"Abcdefgh", "Abcdefgh", "Abcdefgh"},
        {"Abcdefghi", "Abcde...", "Abcd..."},
        {"", "", ""},
        // 8 characters in 16 bytes: never cut.
        {"ÉléonÖrä", "ÉléonÖrä", "ÉléonÖrä"},
        {"Zoë🐉Dragon", "Zoë🐉D...", "Zoë🐉..."},
        {"😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀"},
        {"😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀...", "😀😀😀😀..."},
        {"日本語のなまえです", "日本語のな...", "日本語の..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bot = LevelHandlers::ShortenBotName(c.name);
        std::string player = LevelHandlers::ShortenPlayerName(c.name);
        EXPECT_EQ(bot, c.bot);
        EXPECT_EQ(player, c.player);
        // A cut made by bytes could split a character such as the dragon, which takes four, and
        // leave invalid text.
        EXPECT_TRUE(game::Utf8::IsValid(bot));
        EXPECT_TRUE(game::Utf8::IsValid(player));
    }
}

TEST_F(LevelHandlersTest, ListHoldsSeventyNamesOfWhichFortyThreeAreCut) {
    int cut = 0;
    for (std::string_view name : LevelHandlers::PSEUDOS) {
        std::string shown = LevelHandlers::ShortenBotName(name);
        // Either the name had at most 8 characters already, or it is 5 plus three dots, which is 8
        // again.
        EXPECT_LE(game::Utf8::CodePointCount(shown), 8u) << name;
        if (shown != name) ++cut;
    }
    // Depends on the list itself: adding or changing a name of more than 8 characters can alter
    // this number.
    EXPECT_EQ(cut, 43);
}

TEST(Utf8, MalformedTextIsCountedAndCutIntoValidText) {
    struct Case {
        std::string text;
        bool valid;
        size_t count;
    };
    // In the malformed rows each byte that fits no valid sequence counts as one character, so the
    // surrogate half counts 3. The last row has 2 letters, 1 bad byte and 9 letters, 12 in all.
    const Case cases[] = {
        {"abc", true, 3},
        {"é", true, 1},
        {"\xF0\x9F\x90\x89", true, 1},   // U+1F409
        {"\xC3", false, 1},              // truncated two-byte sequence
        {"\xC0\xAF", false, 2},          // overlong '/'
        {"\xED\xA0\x80", false, 3},      // surrogate half
        {"\xF4\x90\x80\x80", false, 4},  // above U+10FFFF
        {"ab\xFF"
         "cdefghijk",
         false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game::Utf8::IsValid(c.text), c.valid);
        EXPECT_EQ(game::Utf8::CodePointCount(c.text), c.count);
        // Most of these texts are too short to be cut, so CutName has to repair bad bytes even
        // when it shortens nothing.
        EXPECT_TRUE(game::Utf8::IsValid(game::CutName(c.text, 8, 5)));
        EXPECT_TRUE(game::Utf8::IsValid(game::Utf8::Sanitize(c.text)));
    }
    // 12 characters exceed 8, so the first five are kept: a, b, the bad byte as U+FFFD, c and d.
    // The literals are split because a hex escape would otherwise take in the following c as
    // another digit.
    EXPECT_EQ(game::CutName("ab\xFF"
                            "cdefghijk",
                            8, 5),
              "ab\xEF\xBF\xBD"
              "cd...");
}

}  // namespace
