#pragma once
// Counters that stop at the edge of the int range instead of wrapping: a
// player with 2,147,483,647 coins who picks up one more keeps that many, never
// a negative balance.

#include <climits>

namespace engine {

constexpr int addSaturating(int a, int b) {
    if (b > 0 && a > INT_MAX - b) {
        return INT_MAX;
    }
    if (b < 0 && a < INT_MIN - b) {
        return INT_MIN;
    }
    return a + b;
}

}  // namespace engine
