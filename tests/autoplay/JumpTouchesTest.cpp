// The built-in player's table of first touches against the plain walk it
// stands for: every press step, every jump, first touch for first touch.
#include "autoplay/JumpTouches.h"
#include "player/BearMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Jumps {
    std::vector<std::vector<float>> heights;
    std::vector<std::vector<char>> onGround;
};

// The bear's jumps from standing, pressed once and again `seconds` steps later (-1: once).
Jumps bearJumps(const std::vector<int>& seconds, const BearMotion::Tuning& tuning) {
    Jumps jumps;
    for (const int second : seconds) {
        BearMotion b;
        std::vector<float> y;
        std::vector<char> ground;
        for (int i = 0; i < 2000; ++i) {
            b.step(i == 0 || i == second, 0, 0.02f, tuning);
            y.push_back(b.y);
            ground.push_back(b.onGround ? 1 : 0);
            if (i > std::max(0, second) && b.onGround) {
                break;
            }
        }
        jumps.heights.push_back(y);
        jumps.onGround.push_back(ground);
    }
    return jumps;
}

// A look ahead: the steps with something to touch, their ranges as the player hands them over.
struct Look {
    std::vector<JumpTouches::Step> steps;
    std::vector<JumpTouches::Range> ranges;

    void add(int step, std::vector<JumpTouches::Range> at, bool mustFly = false) {
        JumpTouches::Step s;
        s.step = step;
        s.mustFly = mustFly;
        s.count = static_cast<int>(at.size());
        if (at.size() == 1) {
            s.lo = at[0].lo;
            s.hi = at[0].hi;
        } else {
            s.first = static_cast<int>(ranges.size());
            ranges.insert(ranges.end(), at.begin(), at.end());
        }
        steps.push_back(s);
    }
};

// The first step each jump pressed at `press` touches, step by step.
int walked(const Jumps& jumps, const Look& look, int press, std::size_t d) {
    const std::vector<float>& y = jumps.heights[d];
    for (const JumpTouches::Step& s : look.steps) {
        if (s.step < press) {
            continue;
        }
        const auto i = static_cast<std::size_t>(s.step - press);
        if (i >= y.size()) {
            break;
        }
        if (s.mustFly && jumps.onGround[d][i] != 0) {
            return s.step;
        }
        for (int k = 0; k < s.count; ++k) {
            const JumpTouches::Range r = s.count == 1 ? JumpTouches::Range{s.lo, s.hi}
                                                      : look.ranges[static_cast<std::size_t>(s.first + k)];
            if (y[i] >= r.lo && y[i] <= r.hi) {
                return s.step;
            }
        }
    }
    return 0;
}

void expectAsWalked(const Jumps& jumps, const Look& look, int horizon, const char* what) {
    JumpTouches table;
    ASSERT_TRUE(table.setJumps(jumps.heights, jumps.onGround));
    std::vector<int> first;
    table.firstTouches(look.steps, look.ranges, horizon, first);
    const std::size_t n = jumps.heights.size();
    for (int press = 1; press <= horizon; ++press) {
        for (std::size_t d = 0; d < n; ++d) {
            ASSERT_EQ(first[static_cast<std::size_t>(press) * n + d], walked(jumps, look, press, d))
                << what << ": pressed at " << press << ", jump " << d;
        }
    }
}

// Random looks: rocks and trees (ranges from under the ground to over the
// highest jump), edges on the very heights the jumps reach, the rolling
// snowball's steps, overlapping and separate ranges.
Look randomLook(std::mt19937& rng, const Jumps& jumps, int horizon) {
    std::uniform_real_distribution<float> height(-0.3f, 1.6f);
    std::uniform_int_distribution<int> pick(0, 99);
    Look look;
    for (int step = 1; step <= horizon; ++step) {
        if (pick(rng) < 55) {
            continue;
        }
        std::vector<JumpTouches::Range> at;
        const int count = pick(rng) % 4;
        for (int k = 0; k < count; ++k) {
            float lo = height(rng);
            float hi = lo + height(rng) * 0.5f;
            if (pick(rng) < 30) {
                // An edge exactly on a height one jump has.
                const auto& y = jumps.heights[static_cast<std::size_t>(pick(rng)) % jumps.heights.size()];
                const float h = y[static_cast<std::size_t>(pick(rng)) % y.size()];
                (pick(rng) < 50 ? lo : hi) = h;
            }
            at.push_back({lo, hi});
        }
        const bool mustFly = pick(rng) < 8;
        if (at.empty() && !mustFly) {
            continue;
        }
        look.add(step, at, mustFly);
    }
    return look;
}

TEST(JumpTouches, EveryPressAndJumpTouchesFirstWhereAWalkDoes) {
    const BearMotion::Tuning tuning;
    std::vector<int> seconds{-1};
    for (int s = 3; s <= 35; s += 2) {
        seconds.push_back(s);
    }
    const Jumps jumps = bearJumps(seconds, tuning);
    std::mt19937 rng(31);
    for (int look = 0; look < 300; ++look) {
        expectAsWalked(jumps, randomLook(rng, jumps, 100), 100, "the bear's jumps");
    }
}

TEST(JumpTouches, RangesEndingOnAnyHeightOfAnyJumpHoldIt) {
    std::vector<int> seconds{-1};
    for (int s = 3; s <= 35; s += 2) {
        seconds.push_back(s);
    }
    const Jumps jumps = bearJumps(seconds, {});
    for (const auto& heights : jumps.heights) {
        for (const float h : heights) {
            for (const JumpTouches::Range r : {JumpTouches::Range{h, h}, JumpTouches::Range{h - 0.01f, h},
                                               JumpTouches::Range{h, h + 0.01f}}) {
                Look look;
                look.add(50, {r});
                expectAsWalked(jumps, look, 100, "a range ending on a jump's height");
            }
        }
    }
}

TEST(JumpTouches, JumpsLongerThanAWordOfSteps) {
    // A floaty bear: jumps of 100 to 300 steps, two to five words of bits each.
    BearMotion::Tuning floaty;
    floaty.gravity = 1.5f;
    const Jumps jumps = bearJumps({-1, 5, 40, 90}, floaty);
    ASSERT_GT(jumps.heights.back().size(), 128U);
    std::mt19937 rng(7);
    for (const int horizon : {1, 63, 64, 100, 127}) {
        for (int look = 0; look < 40; ++look) {
            expectAsWalked(jumps, randomLook(rng, jumps, horizon), horizon, "long jumps");
        }
    }
}

TEST(JumpTouches, RangeEdgesAreInside) {
    const Jumps jumps = bearJumps({-1}, {});
    const float h = jumps.heights[0][5];
    const float above = std::nextafter(h, std::numeric_limits<float>::infinity());
    struct Case {
        const char* what;
        JumpTouches::Range range;
        bool touches;
    };
    const Case cases[] = {
        {"a range of that one height", {h, h}, true},
        {"a range ending on it", {h - 1, h}, true},
        {"a range starting on it", {h, h + 1}, true},
        {"a range just above it", {above, h + 1}, false},
        {"a range with nothing in it", {h + 1, h}, false},
    };
    for (const Case& c : cases) {
        Look look;
        look.add(10, {c.range});
        JumpTouches table;
        ASSERT_TRUE(table.setJumps(jumps.heights, jumps.onGround));
        std::vector<int> first;
        table.firstTouches(look.steps, look.ranges, 100, first);
        // Pressed at step 5, the jump is at its step 5 on step 10.
        EXPECT_EQ(first[5] == 10, c.touches) << c.what;
        EXPECT_EQ(first[5], walked(jumps, look, 5, 0)) << c.what;
    }
}

TEST(JumpTouches, HeightsThatAreNoNumbersAreRefused) {
    Jumps jumps = bearJumps({-1, 7}, {});
    JumpTouches table;
    EXPECT_TRUE(table.setJumps(jumps.heights, jumps.onGround));
    jumps.heights[1][3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(table.setJumps(jumps.heights, jumps.onGround));
}

}  // namespace
