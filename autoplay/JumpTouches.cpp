#include "autoplay/JumpTouches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace {

// Press steps 0 to 127 as bits, in two words.
constexpr int PRESS_WORDS = 2;

// Bits [from, from + 64) of a row of words, nothing outside it.
std::uint64_t bitsFrom(const std::uint64_t* row, int words, int from) {
    if (from <= -64 || from >= words * 64) {
        return 0;
    }
    if (from < 0) {
        return row[0] << static_cast<unsigned>(-from);
    }
    const int w = from / 64;
    const int r = from % 64;
    std::uint64_t bits = row[w] >> static_cast<unsigned>(r);
    if (r != 0 && w + 1 < words) {
        bits |= row[w + 1] << static_cast<unsigned>(64 - r);
    }
    return bits;
}

// The first place in a row of heights from low to high whose height is not
// below `h` (std::lower_bound's answer), and the first above it
// (std::upper_bound's), without branches to mispredict.
std::size_t firstNotBelow(const std::vector<float>& row, float h) {
    const float* base = row.data();
    std::size_t n = row.size();
    if (n == 0) {
        return 0;
    }
    while (n > 1) {
        const std::size_t half = n / 2;
        base = base[half - 1] < h ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - row.data()) + (*base < h ? 1 : 0);
}

std::size_t firstAbove(const std::vector<float>& row, float h) {
    const float* base = row.data();
    std::size_t n = row.size();
    if (n == 0) {
        return 0;
    }
    while (n > 1) {
        const std::size_t half = n / 2;
        base = h < base[half - 1] ? base : base + half;
        n -= half;
    }
    return static_cast<std::size_t>(base - row.data()) + (h < *base ? 0 : 1);
}

}  // namespace

bool JumpTouches::setJumps(const std::vector<std::vector<float>>& heights,
                           const std::vector<std::vector<char>>& onGround) {
    _jumps = static_cast<int>(heights.size());
    std::size_t longest = 1;
    struct Height {
        float y;
        int d;
        int i;
    };
    std::vector<Height> row;
    for (std::size_t d = 0; d < heights.size(); ++d) {
        longest = std::max(longest, heights[d].size());
        for (std::size_t i = 0; i < heights[d].size(); ++i) {
            if (std::isnan(heights[d][i])) {
                _heights.clear();
                return false;
            }
            row.push_back({heights[d][i], static_cast<int>(d), static_cast<int>(i)});
        }
    }
    std::sort(row.begin(), row.end(), [](const Height& a, const Height& b) { return a.y < b.y; });

    // A jump's step i is bit span - 1 - i of its words: a step further into
    // the jump is a press further back.
    _words = static_cast<int>((longest + 63) / 64);
    const auto words = static_cast<std::size_t>(_words);
    const std::size_t span = words * 64;
    const std::size_t perPlace = heights.size() * words;
    _heights.resize(row.size());
    _below.assign((row.size() + 1) * perPlace, 0);
    for (std::size_t r = 0; r < row.size(); ++r) {
        _heights[r] = row[r].y;
        const auto before = _below.begin() + static_cast<std::ptrdiff_t>(r * perPlace);
        std::copy_n(before, perPlace, before + static_cast<std::ptrdiff_t>(perPlace));
        const std::size_t bit = span - 1 - static_cast<std::size_t>(row[r].i);
        _below[(r + 1) * perPlace + static_cast<std::size_t>(row[r].d) * words + bit / 64] |= std::uint64_t{1}
                                                                                              << (bit % 64);
    }
    _onGround.assign(perPlace, 0);
    for (std::size_t d = 0; d < onGround.size() && d < heights.size(); ++d) {
        for (std::size_t i = 0; i < onGround[d].size(); ++i) {
            if (onGround[d][i] != 0) {
                const std::size_t bit = span - 1 - i;
                _onGround[d * words + bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        }
    }
    return true;
}

void JumpTouches::firstTouches(const std::vector<Step>& steps, const std::vector<Range>& ranges, int horizon,
                               std::vector<int>& out) {
    const auto jumps = static_cast<std::size_t>(_jumps);
    horizon = std::clamp(horizon, 0, LONGEST_LOOK);
    out.assign(static_cast<std::size_t>(horizon + 2) * jumps, 0);
    if (jumps == 0) {
        return;
    }
    // Every press from 1 to the horizon, for each jump: those whose first touch is still to find.
    std::uint64_t presses[PRESS_WORDS];
    for (int half = 0; half < PRESS_WORDS; ++half) {
        // Bits of presses 1 .. horizon within presses half * 64 .. half * 64 + 63.
        const int first = std::max(1, half * 64) - half * 64;
        const int last = std::min(horizon, half * 64 + 63) - half * 64;
        presses[half] = last < first ? 0
                                     : (last == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1) &
                                           ~((std::uint64_t{1} << first) - 1);
    }
    _open.resize(jumps * PRESS_WORDS);
    for (std::size_t d = 0; d < jumps; ++d) {
        std::copy_n(presses, PRESS_WORDS, _open.begin() + static_cast<std::ptrdiff_t>(d * PRESS_WORDS));
    }
    const auto words = static_cast<std::size_t>(_words);
    const std::size_t perPlace = jumps * words;
    const int span = _words * 64;
    _touching.resize(perPlace);
    std::uint64_t* touching = _touching.data();
    for (const Step& step : steps) {
        bool any = false;  // any step of any jump touches here
        const Range* more = step.count > 1 ? ranges.data() + step.first : nullptr;
        for (int k = 0; k < step.count; ++k) {
            const float lo = more != nullptr ? more[k].lo : step.lo;
            const float hi = more != nullptr ? more[k].hi : step.hi;
            if (_heights.empty() || hi < _heights.front() || lo > _heights.back()) {
                continue;  // above or below every jump
            }
            // The heights h with lo <= h <= hi.
            const std::size_t from = firstNotBelow(_heights, lo);
            const std::size_t to = firstAbove(_heights, hi);
            if (from >= to) {
                continue;  // no jump gets there
            }
            if (!any) {
                std::fill_n(touching, perPlace, 0);
                any = true;
            }
            const std::uint64_t* below = _below.data() + from * perPlace;
            const std::uint64_t* upTo = _below.data() + to * perPlace;
            for (std::size_t w = 0; w < perPlace; ++w) {
                touching[w] |= upTo[w] & ~below[w];
            }
        }
        if (step.mustFly) {
            if (!any) {
                std::fill_n(touching, perPlace, 0);
                any = true;
            }
            for (std::size_t w = 0; w < perPlace; ++w) {
                touching[w] |= _onGround[w];
            }
        }
        if (!any) {
            continue;
        }
        // A jump's step i touches here when pressed at step.step - i: its
        // bit span - 1 - i is press bit step.step - i, `shift` further on.
        const int shift = step.step - span + 1;
        if (words == 1) {
            // Every jump in one word (the common case): the same two shifts for all of them.
            const int from0 = -shift;
            const int from1 = 64 - shift;
            for (std::size_t d = 0; d < jumps; ++d) {
                const std::uint64_t row = touching[d];
                if (row == 0) {
                    continue;
                }
                std::uint64_t* open = _open.data() + d * PRESS_WORDS;
                std::uint64_t hit0 = open[0] & (from0 >= 0 ? row >> static_cast<unsigned>(from0)
                                                           : (from0 > -64 ? row << static_cast<unsigned>(-from0) : 0));
                std::uint64_t hit1 = open[1] & (from1 >= 64 ? 0
                                                : from1 >= 0 ? row >> static_cast<unsigned>(from1)
                                                             : (from1 > -64 ? row << static_cast<unsigned>(-from1) : 0));
                open[0] &= ~hit0;
                open[1] &= ~hit1;
                for (; hit0 != 0; hit0 &= hit0 - 1) {
                    out[static_cast<std::size_t>(std::countr_zero(hit0)) * jumps + d] = step.step;
                }
                for (; hit1 != 0; hit1 &= hit1 - 1) {
                    out[static_cast<std::size_t>(64 + std::countr_zero(hit1)) * jumps + d] = step.step;
                }
            }
            continue;
        }
        for (std::size_t d = 0; d < jumps; ++d) {
            const std::uint64_t* row = touching + d * words;
            std::uint64_t* open = _open.data() + d * PRESS_WORDS;
            for (int half = 0; half < PRESS_WORDS; ++half) {
                std::uint64_t hit = open[half] & bitsFrom(row, _words, half * 64 - shift);
                open[half] &= ~hit;
                for (; hit != 0; hit &= hit - 1) {
                    const auto press = static_cast<std::size_t>(half * 64 + std::countr_zero(hit));
                    out[press * jumps + d] = step.step;
                }
            }
        }
    }
}
