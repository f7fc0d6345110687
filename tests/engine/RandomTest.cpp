/*
 * Checks the static random source through its one shared seed: integer draws leave out the upper
 * end, float draws stay within both ends, and seeding again restarts the sequence. Each test seeds
 * first, so its draws don't depend on what ran before.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, IntegerRangesExcludeTheUpperEnd) {
    engine::Random::seed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(engine::Random::range(0, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
    EXPECT_EQ(engine::Random::range(5, 2), 5);
    seen.clear();
    for (int i = 0; i < 2000; ++i) {
        seen.insert(engine::Random::range(-2, 1));
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0}));
}

TEST(Random, FloatRangesIncludeBothEnds) {
    engine::Random::seed(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = engine::Random::range(0.9f, 1.1f);
        ASSERT_GE(v, 0.9f);
        ASSERT_LE(v, 1.1f);
    }
    EXPECT_FLOAT_EQ(engine::Random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    engine::Random::seed(123);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) {
        a.push_back(engine::Random::range(0, 1000));
    }
    engine::Random::seed(123);
    // Drawing the same range in the same order matters, since each draw moves the shared state on.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(engine::Random::range(0, 1000), a[size_t(i)]);
    }
}
