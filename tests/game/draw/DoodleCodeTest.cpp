// Doodle race codes as text: what goes in comes out, the strokes are kept close to what the pen drew, a
// race of three 20 s doodles fits a link, and damaged, foreign or doctored text is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>

#include "game/core/DrawType.h"
#include "game/draw/DoodleCode.h"
#include "game/race/RaceCode.h"

namespace {

using game::Doodle;
using game::DoodleCode;
using game::DoodlePoint;
using game::DoodleStroke;
using Raw = std::vector<std::vector<engine::Vec2>>;

// The base that the round-trip, refusal and cleaning tests start from. It mixes the awkward cases:
// a name with multi-byte characters, strokes touching both ends of the 0 to 255 grid, a stroke of
// a single point, and one doodle with a typed word beside one without.
DoodleCode Sample() {
    DoodleCode code;
    code.seed = 0xC0FFEE11;
    code.name = "Zoë 🦊";
    code.flag = game::FlagType::GERMANY;
    Doodle a;
    a.row = 11;
    a.tenths = 200;
    a.strokes = {{{10, 10}, {250, 12}, {255, 255}}, {{128, 128}}, {{0, 0}, {1, 1}}};
    Doodle b = a;
    b.row = 24;
    b.word = "Zed's cat";
    b.tenths = 1;
    code.doodles = {a, b};
    return code;
}

// A pen sampled 60 times a second for `seconds`, drawing `strokes` loops of the given wobble, in grid units.
Raw PenSamples(unsigned seed, float seconds, int strokes, float wobble) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    Raw raw;
    // Integer division shares out the samples: 20 s gives 1200, so 12 strokes get 100 each and 400
    // strokes get 3. More strokes than samples would leave them all empty.
    const int perStroke = int(seconds * 60.f) / strokes;
    for (int s = 0; s < strokes; ++s) {
        std::vector<engine::Vec2> stroke;
        engine::Vec2 c{40.f + 176.f * u(rng), 40.f + 176.f * u(rng)};
        float r = 10.f + 30.f * u(rng), phase = 6.28f * u(rng);
        for (int i = 0; i < perStroke; ++i) {
            float t = phase + 6.28f * float(i) / float(perStroke) * 1.5f;
            engine::Vec2 p = c + engine::Vec2{std::cos(t), std::sin(t)} * r;
            // The wobble is the full width of the jitter: 60 moves a sample by up to 30 units
            // either way on each axis.
            p += engine::Vec2{u(rng) - 0.5f, u(rng) - 0.5f} * wobble;
            // A centre at 216 with a radius of 40 already reaches 256 before any jitter, so
            // samples are held to the grid.
            stroke.push_back(glm::clamp(p, engine::Vec2{0.f}, engine::Vec2{255.f}));
        }
        raw.push_back(std::move(stroke));
    }
    return raw;
}

// Furthest distance from any raw sample to the kept polylines.
float Stray(const Raw& raw, const std::vector<DoodleStroke>& kept) {
    float worst = 0.f;
    for (size_t s = 0; s < raw.size(); ++s)
        for (engine::Vec2 p : raw[s]) {
            float best = 1e9f;
            const auto& k = kept[s];
            for (size_t i = 0; i < k.size(); ++i) {
                engine::Vec2 a{float(k[i].x), float(k[i].y)};
                // The last point pairs with itself, so a stroke of one point is still measured, as
                // a segment of no length.
                engine::Vec2 b = i + 1 < k.size() ? engine::Vec2{float(k[i + 1].x), float(k[i + 1].y)} : a;
                engine::Vec2 ab = b - a;
                // Projects the sample onto the segment, held to its ends; the test on the length
                // avoids dividing by zero. For p (5, 3) and a segment from (0, 0) to (10, 0), t is
                // 50 / 100 = 0.5 and the distance is 3.
                float t = glm::dot(ab, ab) > 0.f
                              ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f)
                              : 0.f;
                best = std::min(best, glm::length(p - (a + ab * t)));
            }
            worst = std::max(worst, best);
        }
    return worst;
}

TEST(DoodleCode, RoundTripsEveryFieldAndReadsFromALinkOrACommand) {
    DoodleCode code = Sample();
    for (bool reply : {false, true}) {
        // The second pass adds picks to the same code, so both forms are covered. 16383 is the
        // largest number 14 bits hold.
        if (reply) code.picks = {{4, 3, 250}, {0, 0, 16383}};
        std::string text = code.Encode();
        EXPECT_TRUE(DoodleCode::IsDoodleText(text));
        EXPECT_FALSE(DoodleCode::IsDoodleText(game::RaceCode{}.Encode()));
        std::string error;
        for (std::string form :
             {text, "https://example.org/?seed=3#race=" + text, "doodle-derby --race " + text + "\n"}) {
            auto back = DoodleCode::Decode(form, error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(*back, code);
        }
    }
}

TEST(DoodleCode, KeepsStrokesCloseToThePenWithAFewPointsAndThreeLongDoodlesFitALink) {
    struct Case {
        const char* what;
        float wobble;
        int strokes;
        float maxStray;
        bool longTexts;  // the longest name and typed words
    } cases[] = {
        {"typical: a dozen smooth strokes over 20 s, catalogue words", 0.6f, 12, 3.f, false},
        {"worst: 20 s of scribbling in one jittery stroke", 60.f, 1, 1e9f, true},
        {"worst: 20 s of short jittery strokes", 40.f, 400, 1e9f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoodleCode code;
        code.name = c.longTexts ? std::string(32, 'W') : "Zed";
        size_t points = 0;
        for (unsigned i = 0; i < 3; ++i) {
            Raw raw = PenSamples(7 + i, 20.f, c.strokes, c.wobble);
            Doodle d;
            d.row = 3;
            if (c.longTexts) d.word = "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ";
            d.tenths = 200;
            d.strokes = game::FitStrokes(raw, 0.5f);
            ASSERT_FALSE(d.strokes.empty());
            EXPECT_LE(DoodleCode::StrokeBits(d.strokes), DoodleCode::STROKE_BITS);
            // A bound of 1e9 marks the scribbles, where closeness is not asked for: they only have
            // to keep within the bit budget, fit the text length and read back equal.
            if (c.maxStray < 1e8f) {
                EXPECT_LE(Stray(raw, d.strokes), c.maxStray);
                // 1200 is 20 s at 60 samples a second, so a doodle must keep fewer than 300
                // points.
                EXPECT_LT(d.PointCount(), 1200u / 4);  // a 60 Hz pen keeps far fewer points than it sampled
            }
            points += d.PointCount();
            // The move empties `d`, so its points are counted first.
            code.doodles.push_back(std::move(d));
        }
        std::string text = code.Encode();
        std::cout << "[ sizes    ] " << c.what << ": " << text.size() << " characters, " << points
                  << " points\n";
        EXPECT_LE(text.size(), DoodleCode::MAX_TEXT_LENGTH);
        std::string error;
        auto back = DoodleCode::Decode(text, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, code);
    }
}

TEST(DoodleCode, RefusesDamagedForeignAndDoctoredTextWithItsReason) {
    const std::string good = Sample().Encode();
    // Encodes the changed sample afresh, so the text itself is intact and a refusal comes from
    // what it holds, not from damage.
    auto with = [](auto change) {
        DoodleCode c = Sample();
        change(c);
        return c.Encode();
    };
    std::string flipped = good;
    // Picks a letter that differs from the one there, so the text really changes.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // The last character carries two bits past the end of the bytes: only zeros are the code.
    std::string trailing = good;
    // Four characters of six bits fill three bytes exactly, so a length divisible by four would
    // leave no spare bits to set.
    ASSERT_NE(good.size() % 4, 0u);
    // With the spare bits at zero, the next character sets the lowest of them and leaves the bytes
    // as they were. Hence the expected reason is not "damaged".
    trailing.back() = char(trailing.back() + 1);
    struct Case {
        std::string text, reason;
    } cases[] = {
        {"", "empty"},
        {std::string(2001, 'g'), "too long"},
        {good.substr(0, good.size() - 3), "damaged"},
        {flipped, "damaged"},
        {good + "!", "not a race code"},
        {trailing, "not a race code"},
        {with([](DoodleCode& c) { c.doodles[0].strokes.clear(); }), "no doodle race has"},
        {with([](DoodleCode& c) { c.doodles.clear(); }), "no doodle race has"},
        {with([](DoodleCode& c) { c.name = "bad\x01name"; }), ""},  // the writer cleans it: reads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        auto code = DoodleCode::Decode(c.text, error);
        // An empty reason marks text that must read. It needs its own branch, since searching for
        // an empty string succeeds in any message.
        if (c.reason.empty()) {
            ASSERT_TRUE(code) << error;
            EXPECT_EQ(code->name, "badname");
            continue;
        }
        EXPECT_FALSE(code);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(DoodleCode, TypedWordsAreCleanedAsNamesAre) {
    EXPECT_EQ(Doodle::CleanWord("  Zed\x01's\x7f cat \n"), "Zed's cat");
    // A word with nothing printable in it ends up empty, which is how a doodle without a typed
    // word looks.
    EXPECT_EQ(Doodle::CleanWord("\x01\x02 "), "");
    // A catalogue word typed is that kind, never a second button of the same word.
    EXPECT_EQ(Doodle::CatalogueRow("dOG"), int(game::DrawType::DOG));
    EXPECT_EQ(Doodle::CatalogueRow("Dogs"), -1);
    DoodleCode code = Sample();
    // The typed word matches a catalogue one, so it comes back empty and this code does not read
    // back equal to what was encoded.
    code.doodles[1].word = "rabbit";
    std::string error;
    auto back = DoodleCode::Decode(code.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->doodles[1].word, "");
    EXPECT_EQ(Doodle::CleanWord("abcdefghijklmnopqrstu"), "abcdefghijklmnop");
    // The cut at 16 counts characters, not bytes: 17 foxes of four bytes each lose just the last
    // one, and none is split.
    EXPECT_EQ(Doodle::CleanWord("🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊"),
              "🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊🦊");
}

}  // namespace
