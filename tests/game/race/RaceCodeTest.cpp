// Race codes as text: what goes in comes out, what a code cannot carry is cut, damaged or foreign text
// is refused with its reason, and the daily race follows the date.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/race/RaceCode.h"

namespace {

using game::FlagType;
using game::RaceCode;
using game::RacePick;

// Values chosen to strain the format: a name of 9 UTF-8 bytes with a two-byte and a four-byte
// character, a round of zeros, and a frame of 16383, which is 2^14 - 1.
RaceCode Sample() {
    RaceCode code;
    code.seed = 0xDEADBEEF;
    code.level = 137;
    code.start = 23;
    code.name = "Zoë 🦊";
    code.flag = FlagType::GERMANY;
    code.rounds = {{4, 4, 92}, {0, 0, 0}, {2, 1, 1230}, {3, 3, 16383}};
    return code;
}

TEST(RaceCode, RoundTripsEveryField) {
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    for (int32_t level : {1, 0, -5, 2147483647, -2147483647 - 1}) {
        RaceCode code = Sample();
        code.level = level;
        std::string text = code.Encode();
        EXPECT_LT(text.size(), 60u) << text;
        // Only the URL-safe base64 letters may appear, without padding, so the text fits a link or
        // a command line unescaped.
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        std::string error;
        auto back = RaceCode::Decode(text, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, code);
        // A link or the desktop's command carries the same code.
        EXPECT_EQ(RaceCode::Decode("https://example.org/play/?x=1#race=" + text, error), code);
        EXPECT_EQ(RaceCode::Decode("doodle-derby --race " + text + "\n", error), code);
    }
}

TEST(RaceCode, TheLongestRaceAndNameAreCutToAShortCode) {
    RaceCode code = Sample();
    // The é takes bytes 32 and 33. Cutting at 32 would leave half a character, so it is dropped
    // whole and 31 bytes remain.
    code.name = std::string(31, 'a') + "é" + "tail";  // the é straddles the 32-byte limit
    // Goes past the round limit and the frame limit at once; the pick and its points must come
    // through unchanged.
    code.rounds.assign(40, RacePick{1, 4, 20000});
    std::string text = code.Encode();
    EXPECT_LE(text.size(), 160u);
    std::string error;
    auto back = RaceCode::Decode(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, std::string(31, 'a'));
    ASSERT_EQ(back->rounds.size(), RaceCode::MAX_ROUNDS);
    EXPECT_EQ(back->rounds.back(), (RacePick{1, 4, RaceCode::MAX_FRAME}));
}

TEST(RaceCode, DamagedForeignAndTooLongCodesAreRefusedWithTheirReason) {
    const std::string good = Sample().Encode();
    std::string flipped = good;
    // Swaps in another letter of the same alphabet, whatever stood there, so the text is refused
    // as damaged and not as foreign.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // `Encode` writes impossible values without complaint; it is `Decode` that refuses them, with
    // a reason of their own because the text itself is intact.
    RaceCode impossible = Sample();
    impossible.start = 30;  // past the drawing order
    RaceCode badName = Sample();
    badName.name = "a\nb";

    // The 201 letters A are all legal characters, so that case shows the length being reported
    // ahead of the content.
    struct Case {
        std::string text, reason;
    } cases[] = {
        {"", "empty"},
        {"  \n", "empty"},
        {good + "!", "not a race code"},
        {"Ab cd", "not a race code"},
        {good.substr(0, good.size() - 3), "damaged"},
        {good.substr(0, 5), "damaged"},
        {flipped, "damaged"},
        {good + "AAAA", "damaged"},
        {"SGVsbG8sIHRoaXMgaXMgbm90IGEgcmFjZQ", "damaged"},  // another program's base64url
        {std::string(201, 'A'), "too long"},
        {impossible.Encode(), "values no race has"},
        {badName.Encode(), "values no race has"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RaceCode::Decode(c.text, error)) << c.text;
        // Looks for the reason inside the message, which leaves the wording around it free.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(RaceCode, TheDailyRaceIsTheSameAllDayAndChangesWithTheDate) {
    const RaceCode today = game::DailyRace({2026, 12, 26});
    EXPECT_EQ(game::DailyRace({2026, 12, 26}), today);
    EXPECT_TRUE(today.rounds.empty());
    std::set<uint32_t> seeds;
    std::set<int> starts, levels;
    for (int day = 1; day <= 31; ++day) {
        RaceCode code = game::DailyRace({2027, 1, day});
        seeds.insert(code.seed);
        starts.insert(code.start);
        levels.insert(code.level);
        EXPECT_GE(code.start, 0);
        EXPECT_LT(code.start, 24);
        EXPECT_GE(code.level, 1);
        EXPECT_LE(code.level, 10);
    }
    EXPECT_EQ(seeds.size(), 31u);
    // Seeds must all differ, but 31 days cannot have distinct starts out of 24 or distinct levels
    // out of 10, so for those only a fair spread is asked.
    EXPECT_GT(starts.size(), 10u);
    EXPECT_GT(levels.size(), 5u);
    EXPECT_NE(game::DailyRace({2026, 12, 27}).seed, today.seed);
    EXPECT_EQ((game::RaceDate{2027, 1, 5}).ToText(), "2027-01-05");
}

}  // namespace
