#include "game/Utils.h"

#include "engine/PortableMath.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

using engine::Vec2;

namespace {

// Negative places round to the left of the point: with -2, 1234.5678 is 12.345678 hundreds, which
// rounds to 12 and comes back as 1200.
TEST(Utils, RoundToDecimalPlaceSendsHalvesToEven) {
    struct Case {
        float num;
        int decimals;
        float expected;
    };
    const Case cases[] = {
        {2.46f, 2, 2.46f},
        {0.125f, 2, 0.12f},   // exactly 12.5 hundredths: down to the even 12
        {0.375f, 2, 0.38f},   // 37.5 goes up to the even 38
        {-0.125f, 2, -0.12f},
        {2.5f, 0, 2.0f},
        {3.5f, 0, 4.0f},
        {-2.5f, 0, -2.0f},
        {-3.5f, 0, -4.0f},
        {2.4f, 0, 2.0f},
        {2.6f, 0, 3.0f},
        {2.675f, 2, 2.68f},   // the float product is 267.5 exactly, so it is a half
        {1.005f, 2, 1.0f},    // likewise 100.5, down to 100
        {1234.5678f, -2, 1200.0f},
        {0.0f, 3, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::roundToDecimalPlace(c.num, c.decimals), c.expected)
            << c.num << " to " << c.decimals << " places";
    }
}

TEST(Utils, RoundToDecimalPlaceSurvivesHugeScales) {
    // Past the range of an int the value stays a float; nothing traps.
    EXPECT_EQ(Utils::roundToDecimalPlace(3.0e9f, 0), 3.0e9f);
    // 1e60 is far beyond the largest float, about 3.4e38, so the scale overflows to infinity. NaN
    // compares unequal even to itself, so isnan is needed here rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Utils::roundToDecimalPlace(1.0f, 60)));
}

TEST(Utils, VaryPitchCoversTheHundredthsFromNinetyToOneOhNine) {
    engine::Random::seed(7);
    std::set<float> seen;
    // With twenty possible values, 4000 draws make it practically certain that each one turns up,
    // so a missing value means the range has changed.
    for (int i = 0; i < 4000; ++i) {
        seen.insert(Utils::varyPitch());
    }
    std::set<float> expected;
    // The sets are compared exactly, so the expected pitches are built with float arithmetic
    // rather than typed as decimals. r = -10 gives 0.90 and the last, r = 9, gives 1.09.
    for (int r = -10; r < 10; ++r) {
        expected.insert(1.0f + static_cast<float>(r) * 0.01f);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.count(0.9f), 1u);
    EXPECT_EQ(seen.count(1.1f), 0u) << "1.10 never comes up";
}

// Beyond the landing distance the step is cur + (target - cur) * ease: from -2 towards 2 at 0.1 it
// covers 0.4 of the 4 units and gives -1.6. Without the landing rule the value would keep creeping
// closer by ever smaller steps.
TEST(Utils, EaseFloatToLandsWithinATenth) {
    struct Case {
        float cur;
        float target;
        float ease;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.05f, 0.5f, 0.05f},    // within 0.1: lands at once
        {0.0f, 0.099f, 0.5f, 0.099f},
        {0.0f, -0.099f, 0.5f, -0.099f},
        {0.0f, 0.1f, 0.5f, 0.05f},     // 0.1f is a hair above the double 0.1: still eased
        {0.0f, 1.0f, 0.5f, 0.5f},
        {1.0f, 0.0f, 0.25f, 0.75f},
        {-2.0f, 2.0f, 0.1f, -1.6f},
        {3.0f, 3.0f, 0.5f, 3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Utils::easeFloatTo(c.cur, c.target, c.ease), c.expected)
            << c.cur << " towards " << c.target;
    }
}

// The landing distance scales with ease, at ease * 0.1 per axis, so 0.5 gives 0.05. One far axis
// keeps both easing: with y still 2 away, x moves from 0 to 0.02 although its 0.04 gap alone would
// have landed.
TEST(Utils, EaseToLandsWhenBothAxesAreClose) {
    struct Case {
        Vec2 pos;
        Vec2 target;
        float ease;
        Vec2 expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.04f, -0.04f}, 0.5f, {0.04f, -0.04f}},  // both within 0.05
        {{0.0f, 0.0f}, {0.04f, 2.0f}, 0.5f, {0.02f, 1.0f}},      // one far: both eased
        {{0.0f, 0.0f}, {2.0f, 0.04f}, 0.5f, {1.0f, 0.02f}},
        {{1.0f, 1.0f}, {1.2f, 1.0f}, 0.5f, {1.1f, 1.0f}},        // 0.2 is beyond ease * 0.1
        {{-4.0f, 2.0f}, {0.0f, 0.0f}, 0.25f, {-3.0f, 1.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 got = Utils::easeTo(c.pos, c.target, c.ease);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

TEST(Utils, ClampKeepsValuesInRange) {
    struct Case {
        float value;
        float min;
        float max;
        float expected;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f},
        {-1.0f, 0.0f, 10.0f, 0.0f},
        {11.0f, 0.0f, 10.0f, 10.0f},
        {0.0f, 0.0f, 10.0f, 0.0f},
        {10.0f, 0.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::clamp(c.value, c.min, c.max), c.expected) << c.value;
    }
}

// Scaling keeps the direction: (6, 8) has length 10, so a limit of 5 halves both parts to (3, 4).
// The zero vectors guard against dividing by a zero length, since a NaN would fail the comparison,
// and they must stay zero even when the limit is negative.
TEST(Utils, ClampVector2ShortensOnlyWhatIsTooLong) {
    struct Case {
        float dx;
        float dy;
        float max;
        Vec2 expected;
    };
    const Case cases[] = {
        {3.0f, 4.0f, 10.0f, {3.0f, 4.0f}},
        {6.0f, 8.0f, 5.0f, {3.0f, 4.0f}},
        {-6.0f, -8.0f, 5.0f, {-3.0f, -4.0f}},
        {3.0f, 4.0f, 5.0f, {3.0f, 4.0f}},  // exactly at the limit
        {0.0f, 0.0f, 5.0f, {0.0f, 0.0f}},
        {0.0f, 0.0f, -5.0f, {0.0f, 0.0f}},
        {0.0f, 0.0f, 0.5f, {0.0f, 0.0f}},
        {0.0f, 20.0f, 2.0f, {0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 got = Utils::clampVector2(c.dx, c.dy, c.max);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.dx << "," << c.dy << " max " << c.max;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.dx << "," << c.dy << " max " << c.max;
    }
}

// Elsewhere in an ordinary range the result is (value - min) / (max - min), with no clamping at
// the top: 15 in 0..10 gives 1.5. Only a value equal to min gets the special result, such as 1 /
// (6 - 2) = 0.25 for 2 in 2..6.
TEST(Utils, NormIsNeverZeroAtTheMinimum) {
    struct Case {
        float value;
        float min;
        float max;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 10.0f, 0.1f},   // 1 / (max - min), not 0
        {2.0f, 2.0f, 6.0f, 0.25f},
        {5.0f, 0.0f, 10.0f, 0.5f},
        {10.0f, 0.0f, 10.0f, 1.0f},
        {3.0f, 3.0f, 1.0f, 0.5f},    // min above max: nudged to min - 1
        {15.0f, 0.0f, 10.0f, 1.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Utils::norm(c.value, c.min, c.max), c.expected) << c.value;
    }
}

TEST(Utils, DistanceAndTouchingCircles) {
    EXPECT_FLOAT_EQ(Utils::distance({1.0f, 1.0f}, {4.0f, 5.0f}), 5.0f);
    EXPECT_FLOAT_EQ(Utils::distance({4.0f, 5.0f}, {1.0f, 1.0f}), 5.0f);
    EXPECT_EQ(Utils::distance({2.0f, 2.0f}, {2.0f, 2.0f}), 0.0f);

    struct Case {
        float rb;
        bool expected;
    };
    // Touching counts as intersecting: 1 + 4 equals the distance of 5 and passes, while 1 + 3.9
    // falls short.
    const Case cases[] = {{4.0f, true}, {3.9f, false}, {10.0f, true}};  // centres 5 apart, ra = 1
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::circleIntersect({0.0f, 0.0f}, 1.0f, {3.0f, 4.0f}, c.rb), c.expected) << c.rb;
    }
}

TEST(Utils, AnglesBetweenPoints) {
    struct Case {
        Vec2 to;
        float degrees;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, 0.0f}, {{0.0f, 1.0f}, 90.0f}, {{-1.0f, 0.0f}, 180.0f},
        {{0.0f, -1.0f}, -90.0f}, {{1.0f, 1.0f}, 45.0f},
    };
    // A start point away from the origin catches an angle taken from the target's own coordinates
    // instead of from the difference between the points.
    const Vec2 from{2.0f, 3.0f};
    for (const Case& c : cases) {
        const Vec2 to{from.x + c.to.x, from.y + c.to.y};
        EXPECT_FLOAT_EQ(Utils::degrees(from, to), c.degrees);
        EXPECT_FLOAT_EQ(Utils::rads(from, to), c.degrees / 180.0f * Utils::PI);
    }
}

TEST(Utils, AngleConversionsUseTheSinglePrecisionPi) {
    EXPECT_EQ(Utils::PI, 3.1415927f);
    EXPECT_EQ(Utils::degreesToRads(180.0f), 3.1415927f);
    EXPECT_EQ(Utils::radsToDegrees(3.1415927f), 180.0f);
    EXPECT_FLOAT_EQ(Utils::degreesToRads(90.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(Utils::radsToDegrees(Utils::degreesToRads(37.0f)), 37.0f);
    // The argument is a radius, not a diameter: 1 gives two pi, and 0.5 gives pi.
    EXPECT_EQ(Utils::circumference(1.0f), 6.2831855f);
    EXPECT_FLOAT_EQ(Utils::circumference(0.5f), 3.1415927f);
}

TEST(Utils, RandomPosOrNegIsPlusOrMinusOneEvenly) {
    engine::Random::seed(11);
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) {
        ++counts[Utils::randomPosOrNeg()];
    }
    // This has to come before the lookups below, because operator[] on a map inserts missing keys.
    // A fair split gives about 5000 each with a standard deviation of 50, so 4500 leaves ample
    // room.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_GT(counts[-1], 4500);
    EXPECT_GT(counts[1], 4500);
}

TEST(Utils, RandomDistributionReturnsEveryValueInclusive) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{-2, 2}, {1, 10}, {0, 0}, {5, 6}};
    engine::Random::seed(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            seen.insert(Utils::randomDistribution(c.min, c.max, 1));
        }
        std::set<int> expected;
        for (int v = c.min; v <= c.max; ++v) {
            expected.insert(v);
        }
        EXPECT_EQ(seen, expected) << c.min << ".." << c.max;
    }
}

TEST(Utils, RandomDistributionBunchesTowardsTheMiddle) {
    engine::Random::seed(5);
    std::map<int, int> once;
    std::map<int, int> often;
    for (int i = 0; i < 20000; ++i) {
        ++once[Utils::randomDistribution(0, 10, 1)];
        ++often[Utils::randomDistribution(0, 10, 4)];
    }
    for (const auto& [value, count] : often) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 10);
    }
    // One draw gives each value about 1/11 of the time. An average of four truncates to 0 only for
    // sums of 0 to 3, and is 10 only when all four are 10: 36 of 14641 combinations, or about 49
    // in 20000, against about 3636 for single draws at the two ends.
    EXPECT_GT(often[5], 2 * once[5]);
    EXPECT_LT(often[0] + often[10], (once[0] + once[10]) / 10);
}

TEST(Utils, RandomDistributionTruncatesTowardZero) {
    // Two draws from -1..0 average -0.5 half the time, which truncates to 0; only
    // two draws of -1 give -1.
    engine::Random::seed(9);
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) {
        ++counts[Utils::randomDistribution(-1, 0, 2)];
    }
    // The expected split is about 3000 to 1000, so asking for a factor of two leaves slack.
    // Rounding down instead would turn the -0.5 averages into -1 and reverse the balance.
    EXPECT_GT(counts[0], 2 * counts[-1]);
}

TEST(Utils, RandomDistributionWithoutIterationsIsZeroAndDrawsNothing) {
    engine::Random::seed(21);
    const float firstDraw = engine::Random::value();
    // Zero lies outside 3..9, so it cannot be a lucky draw. Reseeding before the call and finding
    // the seed's first value still next in line shows that the generator did not advance.
    for (const int iterations : {0, -1, -50}) {
        engine::Random::seed(21);
        EXPECT_EQ(Utils::randomDistribution(3, 9, iterations), 0);
        const float nextDraw = engine::Random::value();
        EXPECT_EQ(nextDraw, firstDraw) << "drew with " << iterations << " iterations";
    }
}

TEST(Utils, RandomPointsStayInsideTheirShapes) {
    engine::Random::seed(13);
    const Vec2 center{1.0f, -2.0f};
    for (int i = 0; i < 2000; ++i) {
        const Vec2 donut = Utils::randomPointWithinDonut(center, 0.5f, 1.5f);
        const float r = Utils::distance(center, donut);
        EXPECT_GE(r, 0.5f - 1e-5f);
        EXPECT_LE(r, 1.5f + 1e-5f);

        // The spread is split evenly about the start angle: 90 with a spread of 60 runs from 60 to
        // 120. The small tolerances absorb rounding from the trigonometry and from adding the
        // centre.
        const Vec2 cone = Utils::randomPointWithinCone(center, 1.0f, 2.0f, 90.0f, 60.0f);
        const float angle = Utils::degrees(center, cone);
        EXPECT_GE(angle, 60.0f - 1e-3f) << "the cone is centred on its start angle";
        EXPECT_LE(angle, 120.0f + 1e-3f);

        const Vec2 ellipse = Utils::randomPointWithinEllipse(center, 3.0f, 1.0f);
        // Dividing each offset by its semi-axis turns the ellipse into a unit circle; the vertical
        // one is 1, so dy needs no division.
        const float dx = (ellipse.x - center.x) / 3.0f;
        const float dy = ellipse.y - center.y;
        EXPECT_LE(dx * dx + dy * dy, 1.0f + 1e-5f);
    }
}

TEST(Utils, RandomPointsDrawRadiusBeforeAngle) {
    // A seeded run replays only if every helper draws in the same order.
    for (const std::uint64_t seed : {1u, 2u, 99u}) {
        engine::Random::seed(seed);
        const float r = engine::Random::range(0.5f, 1.5f);
        const float theta = engine::Random::range(0.0f, 6.2831855f);
        engine::Random::seed(seed);
        const Vec2 donut = Utils::randomPointWithinDonut({0.0f, 0.0f}, 0.5f, 1.5f);
        EXPECT_EQ(donut.x, r * engine::portable::cos(theta));
        EXPECT_EQ(donut.y, r * engine::portable::sin(theta));

        engine::Random::seed(seed);
        const float coneR = engine::Random::range(1.0f, 2.0f);
        const float t = engine::Random::range(0.0f, 40.0f);
        const float coneTheta = (t - 20.0f + 30.0f) * 0.017453292f;
        engine::Random::seed(seed);
        const Vec2 cone = Utils::randomPointWithinCone({0.0f, 0.0f}, 1.0f, 2.0f, 30.0f, 40.0f);
        EXPECT_EQ(cone.x, coneR * engine::portable::cos(coneTheta));
        EXPECT_EQ(cone.y, coneR * engine::portable::sin(coneTheta));

        engine::Random::seed(seed);
        const float rx = engine::Random::range(0.0f, 3.0f);
        const float ry = engine::Random::range(0.0f, 1.0f);
        const float ellipseTheta = engine::Random::range(0.0f, 6.2831855f);
        engine::Random::seed(seed);
        const Vec2 ellipse = Utils::randomPointWithinEllipse({0.0f, 0.0f}, 3.0f, 1.0f);
        EXPECT_EQ(ellipse.x, rx * engine::portable::cos(ellipseTheta));
        EXPECT_EQ(ellipse.y, ry * engine::portable::sin(ellipseTheta));
    }
}

}  // namespace
