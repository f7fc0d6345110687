#pragma once
// The maths functions a run's rules use, computed by the game itself so that
// they give the same bits in every build: the desktop's C library and the
// browser's compute sin, cos, atan2 and pow each their own way, and a replay
// recorded on one must play to the same frames on the other (and on the score
// server that checks it).
//
// Each takes and gives single precision, works in double with fixed
// polynomials and a fixed range reduction, and rounds once at the end, so the
// result is the nearest float but for the rare argument whose true value lies
// within double's error of a half-way point. Only exactly rounded operations
// are used inside (+, -, *, /, conversions); the build keeps the compiler from
// fusing a multiply and an add (-ffp-contract=off), which would change bits.
//
// Drawing may go on using <cmath>: only what the rules read must come from here.

#include <cstdint>
#include <cstring>

namespace engine::portable {

// A float's bits, for telling two results apart exactly (-0 from +0, one NaN
// from another). The page's C++ library has no std::bit_cast.
inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Radians. Exact range reduction for |radians| below 1.6 million (any angle a
// run can build up); beyond that the result is still the same in every build,
// just no longer the nearest float.
float sin(float radians);
float cos(float radians);

// The direction of (x, y) in radians, -pi to pi, with the C library's answers
// for zeros, infinities and NaN (atan2(+0, -1) is pi, atan2(-0, -1) is -pi).
float atan2(float y, float x);

// 10 to the power `exponent`, the nearest float (infinity above 1e38, zero below 1e-45).
float pow10(int exponent);

}  // namespace engine::portable
