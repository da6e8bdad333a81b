// The bots measured over many seeded questions: when they answer, how often right, and their delays;
// and the rule that a bot answers at most once per question.
#include <algorithm>
#include <cmath>

#include "RoundFixture.h"

namespace {

struct BotStats {
    int questions = 0;
    int pickedAt[5] = {};  // by the points the pick was worth
    int rightAt[5] = {};
    int notPicked = 0;
    int extraPicks = 0;  // picks beyond the first in a question
    float minDelay = 1e9f, maxDelay = 0.f;
};

class BotTest : public RoundFixture {
  protected:
    // Plays `n` questions with the bots at the given strengths, in fast mode (tapped right after the
    // start) or at normal speed, and sorts each bot's picks.
    std::array<BotStats, 2> Measure(int strength1, int strength2, int n, bool fastMode) {
        Level().players[1]->botLevel = strength1;
        Level().players[2]->botLevel = strength2;
        Build();
        std::array<BotStats, 2> stats;
        for (int q = 0; q < n; ++q) {
            if (q > 0) ResetQuestion();
            StartQuestion();
            if (fastMode) fast->OnClick();
            const size_t first = traces.size();
            RunUntil([&] { return ended; });
            double dropAt[5] = {};
            int picks[2] = {};
            for (size_t i = first; i < traces.size(); ++i) {
                const auto& t = traces[i];
                if (t["ev"] == "points") dropAt[t["value"].get<int>()] = t["t"].get<double>();
                if (t["ev"] != "pick") continue;
                int bot = t["racer"].get<int>() - 1;
                int points = t["points"].get<int>();
                BotStats& s = stats[size_t(bot)];
                if (picks[bot]++ > 0) {
                    ++s.extraPicks;
                    continue;
                }
                s.pickedAt[points]++;
                if (t["label"] == RightLabel()) s.rightAt[points]++;
                float delay = float(t["t"].get<double>() - dropAt[points]);
                s.minDelay = std::min(s.minDelay, delay);
                s.maxDelay = std::max(s.maxDelay, delay);
            }
            for (int b = 0; b < 2; ++b) {
                stats[size_t(b)].questions++;
                if (picks[b] == 0) stats[size_t(b)].notPicked++;
            }
            traces.clear();
        }
        return stats;
    }

    // Checks the shares against the model for strength p: an answer with chance p after the drops to
    // 3 and 2, always after the drop to 1; right with chance min(1, 1.5 p), always after the drop to 1.
    static void ExpectModel(const BotStats& s, double p) {
        const double n = s.questions;
        const double at[5] = {0, (1 - p) * (1 - p), (1 - p) * p, p, 0};
        auto near = [](double observed, double expected, double count) {
            double sigma = std::sqrt(std::max(expected * (1 - expected), 1e-4) / std::max(count, 1.0));
            EXPECT_NEAR(observed, expected, 4 * sigma + 0.005);
        };
        EXPECT_EQ(s.pickedAt[4], 0) << "no bot picks while the timer shows 4 points";
        EXPECT_EQ(s.pickedAt[0], 0);
        EXPECT_EQ(s.notPicked, 0);
        EXPECT_EQ(s.extraPicks, 0);
        for (int points = 1; points <= 3; ++points) {
            SCOPED_TRACE("picked at " + std::to_string(points));
            near(s.pickedAt[points] / n, at[points], n);
            if (s.pickedAt[points] == 0) continue;
            double right = points == 1 ? 1.0 : std::min(1.0, 1.5 * p);
            near(double(s.rightAt[points]) / s.pickedAt[points], right, s.pickedAt[points]);
        }
    }
};

TEST_F(BotTest, FastModeAnswersFollowTheModelWithShortDelays) {
    auto stats = Measure(50, 70, 1000, true);
    {
        SCOPED_TRACE("strength 50");
        ExpectModel(stats[0], 0.5);
    }
    {
        SCOPED_TRACE("strength 70");
        ExpectModel(stats[1], 0.7);
    }
    // The pick lands on the first frame at or after the delay, which starts the frame the points drop.
    for (const BotStats& s : stats) {
        EXPECT_GE(s.minDelay, 0.1f - 1e-4f);
        EXPECT_LE(s.maxDelay, 0.35f + 2 * DT);
        EXPECT_LT(s.minDelay, 0.12f);
        EXPECT_GT(s.maxDelay, 0.33f);
    }
}

TEST_F(BotTest, StrengthExtremes) {
    auto stats = Measure(100, 1, 300, true);
    EXPECT_EQ(stats[0].pickedAt[3], 300) << "strength 100 answers right after the drop to 3";
    EXPECT_EQ(stats[0].rightAt[3], 300);
    EXPECT_GE(stats[1].pickedAt[1], 285) << "strength 1 nearly always waits for the drop to 1";
    EXPECT_EQ(stats[1].rightAt[1], stats[1].pickedAt[1]);
}

TEST_F(BotTest, NormalSpeedDelaysLieWithinAQuarterToOneAndAHalfSeconds) {
    auto stats = Measure(50, 23, 150, false);
    ExpectModel(stats[0], 0.5);
    for (const BotStats& s : stats) {
        EXPECT_GE(s.minDelay, 0.25f - 1e-4f);
        EXPECT_LE(s.maxDelay, 1.5f + 2 * DT);
        EXPECT_LT(s.minDelay, 0.3f);
        EXPECT_GT(s.maxDelay, 1.45f);
    }
}

// Regression: with a switch to fast mode right after a drop, the next drop can come before the pending
// attempt; the bot then has two attempts in flight but still answers once.
TEST_F(BotTest, AnswersAtMostOncePerQuestion) {
    Level().players[1]->botLevel = 50;
    Level().players[2]->botLevel = 50;
    Build();
    int overlaps = 0, extraPicks = 0;
    for (int q = 0; q < 300; ++q) {
        if (q > 0) ResetQuestion();
        StartQuestion();
        const size_t first = traces.size();
        RunUntil([&] { return timer->GetCurrentPoints() == 3; });
        fast->OnClick();
        // Attempts still waiting when the frame of the drop to 2 begins run after that drop.
        size_t waiting = 0;
        RunUntil([&] {
            if (timer->GetCurrentPoints() == 2) return true;
            waiting = engine::Engine::Get().PendingDelayCount();
            return false;
        });
        if (waiting > 0) ++overlaps;
        RunUntil([&] { return ended; });
        int picks[3] = {};
        for (size_t i = first; i < traces.size(); ++i)
            if (traces[i]["ev"] == "pick") ++picks[traces[i]["racer"].get<int>()];
        extraPicks += std::max(picks[1] - 1, 0) + std::max(picks[2] - 1, 0);
    }
    EXPECT_GT(overlaps, 20) << "too few questions had an attempt in flight at the next drop";
    EXPECT_EQ(extraPicks, 0);
}

TEST_F(BotTest, AttemptAfterTheEndIsDecidedButTheLatePickIsRefused) {
    Level().players[1]->botLevel = 100;
    botsPlay = false;
    Build();
    StartQuestion();
    RunUntil([&] { return ended; });
    bot1->SelectAnswer(timer->GetCurrentPoints());
    EXPECT_TRUE(bot1->HasAnswered());
    EXPECT_TRUE(TracesNamed("pick").empty());
}

TEST_F(BotTest, ResetOnAFreshTimerSchedulesNoAttempt) {
    Build();
    StartQuestion();
    RunUntil([&] { return ended; });
    Run(2.f);
    ResetQuestion();
    EXPECT_FALSE(bot1->HasAnswered());
    Frame();
    EXPECT_EQ(engine::Engine::Get().PendingDelayCount(), 0u);
}

}  // namespace
