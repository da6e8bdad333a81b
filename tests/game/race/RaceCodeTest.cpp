// Race codes as text: what goes in comes out, what a code cannot carry is cut, damaged or foreign text
// is refused with its reason, and the daily race follows the date.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/core/DataState.h"
#include "game/core/Question.h"
#include "game/race/RaceCode.h"
#include "game/race/RaceCodeText.h"
#include "game/race/RaceSession.h"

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
    code.name.assign(31, 'a');
    code.name.append("étail");  // the é straddles the 32-byte limit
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

namespace {

using game::RaceCodeKind;
namespace RaceCodeText = game::RaceCodeText;

// A body of the picks kind with the given bytes after its format byte, framed and checked as the game
// frames its codes.
std::string Framed(uint8_t format, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes(body.size() + 1);
    bytes[0] = format;
    std::copy(body.begin(), body.end(), bytes.begin() + 1);
    return RaceCodeText::Wrap(bytes);
}

// One race has one text: other spellings of the same bytes or of the same race are refused, and so are
// formats this game does not replay.
TEST(RaceCode, OnlyTheCanonicalTextOfAKnownFormatReads) {
    const std::string good = Sample().Encode();
    std::string error;
    ASSERT_TRUE(RaceCode::Decode(good, error)) << error;

    // The last character carries bits past the last byte: setting one gives the same bytes.
    std::string trailing = good;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    ASSERT_NE(good.size() % 4, 0u) << "the sample must end in a partial group";
    trailing.back() = alphabet[alphabet.find(good.back()) | 1];
    ASSERT_NE(trailing, good);

    // The same race with its level written as a two-byte varint (1 as 0x82 0x00), check recomputed.
    const std::string longVarint = Framed(1, {0x01, 0, 0, 0, 0x82, 0x00, 0, 1, 0, 0});
    const std::string shortVarint = Framed(1, {0x01, 0, 0, 0, 0x02, 0, 1, 0, 0});
    ASSERT_TRUE(RaceCode::Decode(shortVarint, error)) << error;

    struct Case {
        std::string text, reason;
    } cases[] = {
        {trailing, "not spelt as the game writes it"},
        {longVarint, "damaged"},
        {Framed(0, {0x01, 0, 0, 0, 0x02, 0, 1, 0, 0}), "made by an older version of the game"},
        {Framed(200, {0x01, 0, 0, 0, 0x02, 0, 1, 0, 0}), "made by a newer version of the game"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(RaceCode::Decode(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
    // Links route a text to its reader by its format.
    auto format = RaceCodeText::PeekFormat("https://example.org/#race=" + good);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->kind, RaceCodeKind::Picks);
    EXPECT_FALSE(RaceCodeText::PeekFormat("!!"));
}

// The binary form is a contract too: a code written today keeps its text.
TEST(RaceCode, TheTextOfACodeStaysAsItWasWritten) {
    RaceCode a;
    a.seed = 20270104u;
    a.level = 7;
    a.start = 13;
    a.name = "Zed";
    a.flag = FlagType::GERMANY;
    a.rounds = {{2, 4, 80}, {1, 3, 400}, {3, 2, 700}};
    EXPECT_EQ(a.Encode(), "ARhMNQEODQMDWmVkAyJQGZADE7wFKwE");
}

// The right button of round `round` of a race from the start of the drawing order.
int Right(int round) {
    game::Question q;
    q.SetCurrentDraw(game::DataState::GetSequence()[size_t(round - 1)]);
    auto answers = q.GetAnswers();
    for (size_t i = 0; i < answers.size(); ++i)
        if (answers[i] == q.currentDraw) return int(i) + 1;
    return 0;
}

// Picks of rounds 1, 2, ...: points > 0 a right pick worth that, 0 no pick, < 0 a wrong pick of -points.
std::vector<RacePick> Picks(std::vector<int> points, int lastFrame = 100) {
    std::vector<RacePick> out;
    for (size_t i = 0; i < points.size(); ++i) {
        int round = int(i) + 1, p = points[i];
        int button = p > 0 ? Right(round) : p < 0 ? Right(round) % 4 + 1 : 0;
        out.push_back({button, p < 0 ? -p : p, i + 1 == points.size() ? lastFrame : 100});
    }
    return out;
}

// Who reached the finish (9 points) first wins, whatever either scored over rounds the other never ran.
TEST(RaceCode, TheFriendLineSaysWhoReachedTheFinishFirst) {
    struct Case {
        std::vector<RacePick> mine, theirs;
        std::string line;
    } cases[] = {
        {Picks({4, 4, 4}), Picks({4, 4, 0, 4}), "You beat Zed by one round"},
        // The slower racer does not win by scoring over more rounds (10 in 4 rounds against 10 in 6).
        {Picks({1, 2, 1, 1, 2, 3}), Picks({4, 1, 1, 4}), "Zed beat you by two rounds"},
        {Picks({3, 3, 3}), Picks({4, 4, 4}), "Zed beat you by three points"},
        {Picks({3, 3, 3}, 90), Picks({3, 3, 3}, 120), "You beat Zed on a quicker pick"},
        {Picks({3, 3, 3}), Picks({3, 3, 3}), "You and Zed tie"},
        // Wrong picks count nothing, whatever they were worth.
        {Picks({-4, -4, -4, 1}), Picks({2, 2, 2, 2, 2}), "Zed beat you"},
        {Picks({4, 4, 4}), Picks({2, 0}), "You beat Zed"},
        // Neither at the finish: the points over the rounds both raced.
        {Picks({4, 0}), Picks({2, 1, 4}), "You beat Zed"},
        {Picks({1, 0, 1}), Picks({2, 0}), "Zed beat you"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::RaceSession::FriendLine(c.mine, c.theirs, 0, "Zed"), c.line) << c.line;
}

}  // namespace
