// The game's own sin, cos, atan2 and powers of ten: the nearest float, the C
// library's answers at the edges, and no play-path source calling the C
// library's versions, whose last bits differ between the desktop and the
// browser.
#include "engine/PortableMath.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace pm = engine::portable;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

std::uint32_t bitsOf(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float fromBits(std::uint32_t b) {
    float f = 0;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// `got` is the nearest float to the exact value, which `precise` (a double
// within a few of its own last bits of it) stands for: either the same float,
// or `precise` lies so near the half-way point between the two floats that a
// double cannot tell which side the exact value is on.
::testing::AssertionResult nearest(float got, double precise) {
    const float want = static_cast<float>(precise);
    if (bitsOf(got) == bitsOf(want)) {
        return ::testing::AssertionSuccess();
    }
    const double halfway = (static_cast<double>(got) + static_cast<double>(want)) / 2.0;
    if (std::fabs(precise - halfway) <= std::fabs(precise) * 0x1p-48) {
        return ::testing::AssertionSuccess();
    }
    char text[160];
    std::snprintf(text, sizeof text, "got %a, the nearest float is %a (%.17g)", double(got), double(want), precise);
    return ::testing::AssertionFailure() << text;
}

// Floats spread over [from, to] by their bit patterns, both signs.
std::vector<float> sweep(float from, float to, std::uint32_t stride) {
    std::vector<float> out;
    for (std::uint32_t b = bitsOf(from); b <= bitsOf(to); b += stride) {
        out.push_back(fromBits(b));
        out.push_back(-fromBits(b));
    }
    return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether `code` calls one of `names` (or its float form, sinf) from the C
// library: std::sin( or a bare sin(; portable::sin(, a member's .sin( or ->sin( are not.
template <std::size_t N>
bool callsCLibrary(const std::string& code, const char* (&names)[N]) {
    for (const char* name : names) {
        const std::string n = name;
        for (std::size_t at = code.find(n); at != std::string::npos; at = code.find(n, at + 1)) {
            std::size_t end = at + n.size();
            if (end < code.size() && code[end] == 'f') {
                ++end;
            }
            while (end < code.size() && code[end] == ' ') {
                ++end;
            }
            if (end >= code.size() || code[end] != '(' || (at > 0 && isWordChar(code[at - 1]))) {
                continue;
            }
            const bool qualifiedStd = at >= 5 && code.compare(at - 5, 5, "std::") == 0;
            const char before = at > 0 ? code[at - 1] : ' ';
            if (qualifiedStd || (before != ':' && before != '.' && before != '>')) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(PortableMath, SinAndCosAreTheNearestFloat) {
    // Tiny angles, the ball's turns, and the many turns a long run builds up.
    for (const float x : sweep(1e-6f, 1.5e6f, 4099)) {
        ASSERT_TRUE(nearest(pm::sin(x), std::sin(static_cast<double>(x)))) << "sin(" << x << ")";
        ASSERT_TRUE(nearest(pm::cos(x), std::cos(static_cast<double>(x)))) << "cos(" << x << ")";
    }
}

TEST(PortableMath, Atan2IsTheNearestFloat) {
    const std::vector<float> xs = sweep(1e-4f, 1e4f, 1048573);
    for (const float y : sweep(1e-4f, 1e4f, 524287)) {
        for (const float x : xs) {
            ASSERT_TRUE(nearest(pm::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))))
                << "atan2(" << y << ", " << x << ")";
        }
    }
}

TEST(PortableMath, EdgesAnswerAsTheCLibraryDoes) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    const float pi = 3.1415927f;
    const float halfPi = 1.5707964f;
    const Case cases[] = {
        {"sin(+0)", pm::sin(0.0f), 0.0f},
        {"sin(-0)", pm::sin(-0.0f), -0.0f},
        {"cos(-0)", pm::cos(-0.0f), 1.0f},
        {"sin(pi)", pm::sin(pi), -8.742278e-08f},
        {"cos(pi)", pm::cos(pi), -1.0f},
        {"sin(pi/2)", pm::sin(halfPi), 1.0f},
        {"cos(pi/2)", pm::cos(halfPi), -4.371139e-08f},
        {"atan2(+0, +1)", pm::atan2(0.0f, 1.0f), 0.0f},
        {"atan2(-0, +1)", pm::atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(+0, -1)", pm::atan2(0.0f, -1.0f), pi},
        {"atan2(-0, -1)", pm::atan2(-0.0f, -1.0f), -pi},
        {"atan2(+0, -0)", pm::atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -0)", pm::atan2(-0.0f, -0.0f), -pi},
        {"atan2(+0, +0)", pm::atan2(0.0f, 0.0f), 0.0f},
        {"atan2(1, 0)", pm::atan2(1.0f, 0.0f), halfPi},
        {"atan2(-1, -0)", pm::atan2(-1.0f, -0.0f), -halfPi},
        {"atan2(1, 1)", pm::atan2(1.0f, 1.0f), 0.7853982f},
        {"atan2(-1, -1)", pm::atan2(-1.0f, -1.0f), -2.3561945f},
        {"atan2(inf, inf)", pm::atan2(INF, INF), 0.7853982f},
        {"atan2(inf, -inf)", pm::atan2(INF, -INF), 2.3561945f},
        {"atan2(-inf, 5)", pm::atan2(-INF, 5.0f), -halfPi},
        {"atan2(5, inf)", pm::atan2(5.0f, INF), 0.0f},
        {"atan2(5, -inf)", pm::atan2(5.0f, -INF), pi},
        {"atan2(-5, -inf)", pm::atan2(-5.0f, -INF), -pi},
        {"atan2(tiny, 1)", pm::atan2(1e-30f, 1.0f), 1e-30f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOf(c.got), bitsOf(c.want)) << c.what << ": " << c.got << ", not " << c.want;
    }
    EXPECT_TRUE(std::isnan(pm::sin(INF)));
    EXPECT_TRUE(std::isnan(pm::cos(-INF)));
    EXPECT_TRUE(std::isnan(pm::sin(std::nanf(""))));
    EXPECT_TRUE(std::isnan(pm::atan2(std::nanf(""), 1.0f)));
    EXPECT_TRUE(std::isnan(pm::atan2(1.0f, std::nanf(""))));
    // Far beyond any run: not the nearest float, but a value in range, the same every time.
    EXPECT_LE(std::fabs(pm::sin(3e38f)), 1.0f);
    EXPECT_EQ(bitsOf(pm::sin(3e38f)), bitsOf(pm::sin(3e38f)));
}

TEST(PortableMath, PowersOfTenAreTheNearestFloat) {
    for (int e = -50; e <= 40; ++e) {
        const std::string text = "1e" + std::to_string(e);
        // The C library reads a decimal number to the nearest float in every build.
        const float want = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(bitsOf(pm::pow10(e)), bitsOf(want)) << text;
    }
}

// The rules of a run call none of the C library's transcendental functions:
// their last bits differ between the desktop's library and the browser's, and
// a replay must play the same on both. Drawing may call them; the few files
// that only draw are named here.
TEST(PortableMath, ThePlayPathCallsNoCLibraryTranscendental) {
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    const char* folders[] = {"engine", "game", "player", "obstacles", "autoplay", "ui", "progress", "replay",
                             "audio", "services", "scores", "content"};
    // Only what is drawn or heard: never read back by the rules.
    const char* drawingOnly[] = {"engine/platform/", "game/GentleSnow.cpp", "engine/PortableMath."};
    const char* names[] = {"sin",  "cos",   "tan",   "asin",  "acos",  "atan", "atan2",  "sinh",
                           "cosh", "tanh",  "exp",   "exp2",  "expm1", "log",  "log2",   "log10",
                           "log1p", "pow",  "cbrt",  "hypot", "erf",   "erfc", "tgamma", "lgamma"};
    std::vector<std::string> found;
    for (const char* folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") {
                continue;
            }
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            bool skip = false;
            for (const char* d : drawingOnly) {
                skip = skip || rel.rfind(d, 0) == 0;
            }
            if (skip) {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::string code = line.substr(0, line.find("//"));
                if (callsCLibrary(code, names)) {
                    found.push_back(rel + ":" + std::to_string(number) + ": " + line);
                }
            }
        }
    }
    std::string list;
    for (const std::string& f : found) {
        list += "\n  " + f;
    }
    EXPECT_TRUE(found.empty()) << "use engine/PortableMath.h on the play path:" << list;
}
