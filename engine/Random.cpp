#include "engine/Random.h"

namespace engine {

namespace {
// xoshiro128**: small, fast and the same on every platform and compiler.
std::uint32_t g_state[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x0badf00du};

std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::seed(std::uint64_t value) {
    std::uint64_t s = value;
    const std::uint64_t a = splitmix(s);
    const std::uint64_t b = splitmix(s);
    g_state[0] = static_cast<std::uint32_t>(a);
    g_state[1] = static_cast<std::uint32_t>(a >> 32);
    g_state[2] = static_cast<std::uint32_t>(b);
    g_state[3] = static_cast<std::uint32_t>(b >> 32);
    if ((g_state[0] | g_state[1] | g_state[2] | g_state[3]) == 0) {
        g_state[0] = 1;
    }
}

std::uint32_t Random::next() {
    const std::uint32_t result = rotl(g_state[1] * 5, 7) * 9;
    const std::uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = rotl(g_state[3], 11);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the draw unbiased enough for a game and branch-free.
    const std::uint64_t pick = (static_cast<std::uint64_t>(next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps, so that both 0 and 1 can come up.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
    const float t = value();
    const float r = min + (max - min) * t;
    // Rounding may step just past an end; keep the closed interval closed.
    if (min <= max) {
        return r < min ? min : (r > max ? max : r);
    }
    return r < max ? max : (r > min ? min : r);
}

}  // namespace engine
