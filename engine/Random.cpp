#include "engine/Random.h"

namespace engine {

namespace {
// xoshiro128**: small, fast and the same on every platform and compiler.
std::uint32_t g_state[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x0badf00du};
std::uint32_t g_effects[4] = {0x85ebca6bu, 0xc2b2ae35u, 0x27d4eb2fu, 0x165667b1u};

std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void fill(std::uint32_t (&state)[4], std::uint64_t& s) {
    const std::uint64_t a = splitmix(s);
    const std::uint64_t b = splitmix(s);
    state[0] = static_cast<std::uint32_t>(a);
    state[1] = static_cast<std::uint32_t>(a >> 32);
    state[2] = static_cast<std::uint32_t>(b);
    state[3] = static_cast<std::uint32_t>(b >> 32);
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        state[0] = 1;
    }
}

std::uint32_t step(std::uint32_t (&state)[4]) {
    const std::uint32_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 11);
    return result;
}

int rangeOf(std::uint32_t draw, int min, int max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the draw unbiased enough for a game and branch-free.
    const std::uint64_t pick = (static_cast<std::uint64_t>(draw) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float unitOf(std::uint32_t draw) {
    // 24 bits over 2^24 - 1 steps, so that both 0 and 1 can come up.
    return static_cast<float>(draw >> 8) / 16777215.0f;
}

float rangeOf(float t, float min, float max) {
    const float r = min + (max - min) * t;
    // Rounding may step just past an end; keep the closed interval closed.
    if (min <= max) {
        return r < min ? min : (r > max ? max : r);
    }
    return r < max ? max : (r > min ? min : r);
}
}  // namespace

void Random::seed(std::uint64_t value) {
    std::uint64_t s = value;
    fill(g_state, s);
    fill(g_effects, s);
}

void Random::seedPlay(std::uint64_t value) {
    std::uint64_t s = value;
    fill(g_state, s);
}

std::uint32_t Random::next() { return step(g_state); }

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    return rangeOf(next(), min, max);
}

int Random::effectsRange(int min, int max) {
    if (max <= min) {
        return min;
    }
    return rangeOf(step(g_effects), min, max);
}

float Random::effectsRange(float min, float max) { return rangeOf(unitOf(step(g_effects)), min, max); }

std::uint64_t Random::drawSeed() {
    const std::uint64_t high = next();
    return (high << 32) | next();
}

float Random::value() { return unitOf(next()); }

float Random::range(float min, float max) { return rangeOf(value(), min, max); }

}  // namespace engine
