// The shared generator's range rules.
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"

using engine::Random;

TEST(Random, RangesFollowTheirEndRules) {
    Random::Seed(42);
    std::set<int> ints;
    // Both start at the wrong end of 0..1, so the first draw replaces each of them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        ints.insert(Random::Range(0, 3));
        float f = Random::Range(0.25f, 1.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 1.5f);
        float u = Random::Value();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));  // the upper end is never drawn
    // With 20000 draws the chance that none falls below 0.001 is about e^-20, and the fixed seed
    // repeats the same run.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(7.f, 7.f), 7.f);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(9);
    int a = Random::Range(0, 1000000);
    float b = Random::Value();
    Random::Seed(9);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}
