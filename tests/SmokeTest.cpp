// The build links and the test runner starts.
#include <gtest/gtest.h>

#include "engine/Random.h"

TEST(Random, IntegerRangeExcludesUpperEnd) {
    engine::Random::Seed(1);
    for (int i = 0; i < 1000; ++i) {
        int v = engine::Random::Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
}
