#pragma once
// The engine's one random source. It is seeded once per launch (from --seed,
// or from the clock), so a seed and an input script replay a run exactly.
//
// Integer ranges exclude their upper end; float ranges include both ends.

#include <cstdint>

namespace engine {

class Random final {
public:
    static void seed(std::uint64_t value);
    // An integer in [min, max); min when max <= min.
    static int range(int min, int max);
    // A float in [min, max], both ends included.
    static float range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();

private:
    static std::uint32_t next();
};

}  // namespace engine
