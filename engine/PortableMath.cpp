#include "engine/PortableMath.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace engine::portable {

namespace {

// pi/2 in three parts: the first two have 30 significant bits each, so an
// integer below 2^23 times either is exact, and the third holds the rest.
constexpr double PIO2_1 = 0x1.921fb54p+0;
constexpr double PIO2_2 = 0x1.10b46118p-30;
constexpr double PIO2_3 = 0x1.313198a2e037p-61;
constexpr double TWO_OVER_PI = 0.6366197723675814;
constexpr double PI_D = 3.141592653589793;
constexpr double PI_OVER_2_D = 1.5707963267948966;
constexpr double TWO_PI_D = 6.283185307179586;
// Below this |x| the quadrant count stays well under 2^23.
constexpr double EXACT_REDUCTION_LIMIT = 1.6e6;

// 1/n!, worked out by the compiler (n! is exact in double up to 22!).
constexpr std::array<double, 19> INV_FACTORIAL = [] {
    std::array<double, 19> out{};
    double f = 1.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        f *= n > 1 ? static_cast<double>(n) : 1.0;
        out[n] = 1.0 / f;
    }
    return out;
}();

// Taylor series on |r| <= pi/4 (a little over, after rounding): the first term
// left out is below 1e-19, far under double's own rounding.
double sinKernel(double r) {
    const double z = r * r;
    double p = INV_FACTORIAL[17];
    p = p * z - INV_FACTORIAL[15];
    p = p * z + INV_FACTORIAL[13];
    p = p * z - INV_FACTORIAL[11];
    p = p * z + INV_FACTORIAL[9];
    p = p * z - INV_FACTORIAL[7];
    p = p * z + INV_FACTORIAL[5];
    p = p * z - INV_FACTORIAL[3];
    return r + r * z * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = INV_FACTORIAL[18];
    p = p * z - INV_FACTORIAL[16];
    p = p * z + INV_FACTORIAL[14];
    p = p * z - INV_FACTORIAL[12];
    p = p * z + INV_FACTORIAL[10];
    p = p * z - INV_FACTORIAL[8];
    p = p * z + INV_FACTORIAL[6];
    p = p * z - INV_FACTORIAL[4];
    p = p * z + INV_FACTORIAL[2];
    return 1.0 - z * p;
}

// x = quadrant * pi/2 + r, |r| <= pi/4 (to double's accuracy); the quadrant mod 4.
int reduce(double x, double& r) {
    if (!(std::fabs(x) < EXACT_REDUCTION_LIMIT)) {
        // fmod is exact in every C library: the same bits everywhere, if not the nearest.
        x = std::fmod(x, TWO_PI_D);
    }
    const double k = std::nearbyint(x * TWO_OVER_PI);
    r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    return static_cast<int>(static_cast<std::int64_t>(k) & 3);
}

// atan(i/8) for i = 0..8.
constexpr double ATAN_EIGHTHS[9] = {
    0.0,
    0.12435499454676144,
    0.24497866312686414,
    0.35877067027057225,
    0.4636476090008061,
    0.5585993153435624,
    0.6435011087932844,
    0.7188299996216245,
    0.7853981633974483,
};

// atan(t) for 0 <= t <= 1: atan(c) + atan(u) with c the nearest eighth and
// u = (t - c) / (1 + t c), |u| <= 1/16, where the series is short.
double atanUnit(double t) {
    const int i = static_cast<int>(std::nearbyint(t * 8.0));
    const double c = i / 8.0;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    double p = 1.0 / 15.0;
    p = -p * z + 1.0 / 13.0;
    p = -p * z + 1.0 / 11.0;
    p = -p * z + 1.0 / 9.0;
    p = -p * z + 1.0 / 7.0;
    p = -p * z + 1.0 / 5.0;
    p = -p * z + 1.0 / 3.0;
    return ATAN_EIGHTHS[i] + (u - u * z * p);
}

}  // namespace

float sin(float radians) {
    if (!std::isfinite(radians)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (radians == 0.0f) {
        return radians;  // keeps the sign of zero
    }
    double r = 0;
    switch (reduce(radians, r)) {
        case 0: return static_cast<float>(sinKernel(r));
        case 1: return static_cast<float>(cosKernel(r));
        case 2: return static_cast<float>(-sinKernel(r));
        default: return static_cast<float>(-cosKernel(r));
    }
}

float cos(float radians) {
    if (!std::isfinite(radians)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    double r = 0;
    switch (reduce(radians, r)) {
        case 0: return static_cast<float>(cosKernel(r));
        case 1: return static_cast<float>(-sinKernel(r));
        case 2: return static_cast<float>(-cosKernel(r));
        default: return static_cast<float>(sinKernel(r));
    }
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const bool below = std::signbit(y);
    const bool behind = std::signbit(x);
    const double ay = std::fabs(static_cast<double>(y));
    const double ax = std::fabs(static_cast<double>(x));
    double a = 0;
    if (ay == 0.0) {
        a = behind ? PI_D : 0.0;
    } else if (ax == 0.0) {
        a = PI_OVER_2_D;
    } else if (std::isinf(ay) || std::isinf(ax)) {
        if (std::isinf(ay) && std::isinf(ax)) {
            a = behind ? 3.0 * PI_D / 4.0 : PI_D / 4.0;
        } else if (std::isinf(ay)) {
            a = PI_OVER_2_D;
        } else {
            a = behind ? PI_D : 0.0;
        }
    } else {
        a = ay <= ax ? atanUnit(ay / ax) : PI_OVER_2_D - atanUnit(ax / ay);
        if (behind) {
            a = PI_D - a;
        }
    }
    const float out = static_cast<float>(a);
    return below ? -out : out;
}

float pow10(int exponent) {
    if (exponent > 38) {
        return std::numeric_limits<float>::infinity();
    }
    if (exponent < -46) {
        return 0.0f;
    }
    // 10^n is exact in double up to n = 22; past that each step rounds once more.
    double p = 1.0;
    const int n = exponent < 0 ? -exponent : exponent;
    for (int i = 0; i < n; ++i) {
        p *= 10.0;
    }
    return static_cast<float>(exponent < 0 ? 1.0 / p : p);
}

}  // namespace engine::portable
